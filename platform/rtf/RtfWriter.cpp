// Writes a rich-text document as RTF 1.x for the item's memo.
#include "RtfWriter.h"

#include "CodePage.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstddef>
#include <map>
#include <string_view>
#include <vector>

namespace rt {

namespace {

struct FontKey {
    std::string name;
    int charset = 0;

    friend bool operator==(const FontKey&, const FontKey&) = default;
};

int halfPoints(double sizePoints)
{
    if (!(sizePoints >= 0.5)) {
        return 1;
    }
    return static_cast<int>(std::lround(std::min(sizePoints, 1638.0) * 2));
}

void appendNumber(std::string& out, long long value)
{
    out += std::to_string(value);
}

// Which ASCII characters read back as themselves when written as bytes in a font's character set.
using PlainAscii = std::bitset<128>;

// Escapes UTF-8 text for RTF. In a font table a ';' would end the name, so it is written as \'3b there. An ASCII
// character that the font's code page reads as something else is written as \u.
void appendText(std::string& out, std::string_view text, bool inFontTable, const PlainAscii& plain)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t c = decodeUtf8(text, pos);
        if (c >= 0x20 && c < 0x80 && !plain[c]) {
            out += "\\u";
            appendNumber(out, static_cast<long long>(c));
            out += '?';
        } else if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == ';' && inFontTable) {
            out += "\\'3b";
        } else if (c == '\t') {
            out += "\\tab ";
        } else if (c == '\n' || c == 0x2028) {
            out += "\\line ";
        } else if (c < 0x20) {
            // Control characters are not text a reader can show.
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c <= 0xFFFF) {
            out += "\\u";
            appendNumber(out, static_cast<std::int16_t>(static_cast<std::uint16_t>(c)));
            out += '?';
        } else {
            const char32_t v = c - 0x10000;
            out += "\\u";
            appendNumber(out, static_cast<std::int16_t>(static_cast<std::uint16_t>(0xD800 + (v >> 10))));
            out += "?\\u";
            appendNumber(out, static_cast<std::int16_t>(static_cast<std::uint16_t>(0xDC00 + (v & 0x3FF))));
            out += '?';
        }
    }
}

std::string bulletLabel(BulletStyle style, int number)
{
    return style == BulletStyle::Bullet ? std::string("\\u8226?") : ListLabel(style, number);
}

std::string_view numberingWord(BulletStyle style)
{
    switch (style) {
    case BulletStyle::LowerLetter:
        return "\\pnlcltr";
    case BulletStyle::UpperLetter:
        return "\\pnucltr";
    case BulletStyle::LowerRoman:
        return "\\pnlcrm";
    case BulletStyle::UpperRoman:
        return "\\pnucrm";
    default:
        return "\\pndec";
    }
}

class Writer {
public:
    explicit Writer(const RichDocument& document) : document_(document) {}

    std::string write()
    {
        collectTables();
        out_ = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
        for (std::size_t i = 0; i < fonts_.size(); ++i) {
            out_ += "{\\f";
            appendNumber(out_, static_cast<long long>(i));
            out_ += "\\fnil\\fcharset";
            appendNumber(out_, fonts_[i].charset);
            out_ += ' ';
            appendText(out_, fonts_[i].name, true, plainAscii(fonts_[i].charset));
            out_ += ";}";
        }
        out_ += "}\n{\\colortbl ;";
        for (const RichColor& color : colors_) {
            out_ += "\\red";
            appendNumber(out_, color.red);
            out_ += "\\green";
            appendNumber(out_, color.green);
            out_ += "\\blue";
            appendNumber(out_, color.blue);
            out_ += ';';
        }
        out_ += "}\n";
        int number = 0;
        BulletStyle previousStyle = BulletStyle::None;
        for (const RichParagraph& paragraph : document_.paragraphs) {
            number = paragraph.bullet == previousStyle ? number + 1 : 1;
            previousStyle = paragraph.bullet;
            writeParagraph(paragraph, number);
        }
        out_ += "}";
        return std::move(out_);
    }

private:
    void collectTables()
    {
        for (const RichParagraph& paragraph : document_.paragraphs) {
            for (const RichRun& run : paragraph.runs) {
                fontIndex(run.format);
                for (const auto& color : {run.format.color, run.format.highlight}) {
                    if (color && std::find(colors_.begin(), colors_.end(), *color) == colors_.end()) {
                        colors_.push_back(*color);
                    }
                }
            }
        }
        if (fonts_.empty()) {
            fontIndex(RichCharFormat{});
        }
    }

    int fontIndex(const RichCharFormat& format)
    {
        const FontKey key{format.fontName, format.charset};
        auto found = std::find(fonts_.begin(), fonts_.end(), key);
        if (found == fonts_.end()) {
            fonts_.push_back(key);
            return static_cast<int>(fonts_.size() - 1);
        }
        return static_cast<int>(found - fonts_.begin());
    }

    int colorIndex(const std::optional<RichColor>& color) const
    {
        if (!color) {
            return 0;
        }
        return static_cast<int>(std::find(colors_.begin(), colors_.end(), *color) - colors_.begin()) + 1;
    }

    void word(std::string_view name, long long value)
    {
        out_ += name;
        appendNumber(out_, value);
    }

    void writeParagraph(const RichParagraph& paragraph, int number)
    {
        out_ += "\\pard";
        switch (paragraph.alignment) {
        case ParagraphAlignment::Center:
            out_ += "\\qc";
            break;
        case ParagraphAlignment::Right:
            out_ += "\\qr";
            break;
        case ParagraphAlignment::Justify:
            out_ += "\\qj";
            break;
        case ParagraphAlignment::Left:
            break;
        }
        if (paragraph.leftIndent != 0) {
            word("\\li", paragraph.leftIndent);
        }
        if (paragraph.firstLineIndent != 0) {
            word("\\fi", paragraph.firstLineIndent);
        }
        if (paragraph.rightIndent != 0) {
            word("\\ri", paragraph.rightIndent);
        }
        for (const int tab : paragraph.tabStops) {
            word("\\tx", tab);
        }
        if (paragraph.spaceBefore != 0) {
            word("\\sb", paragraph.spaceBefore);
        }
        if (paragraph.spaceAfter != 0) {
            word("\\sa", paragraph.spaceAfter);
        }
        if (paragraph.bullet != BulletStyle::None) {
            out_ += "{\\pntext ";
            out_ += bulletLabel(paragraph.bullet, number);
            out_ += "\\tab}{\\*\\pn";
            if (paragraph.bullet == BulletStyle::Bullet) {
                out_ += "\\pnlvlblt\\pnindent0{\\pntxtb\\u8226?}}";
            } else {
                out_ += "\\pnlvlbody";
                out_ += numberingWord(paragraph.bullet);
                out_ += "\\pnstart1\\pnindent0{\\pntxta .}}";
            }
        }
        // A control word needs a blank before text; after the bullet groups' closing brace a blank would be text.
        bool needsDelimiter = paragraph.bullet == BulletStyle::None;
        for (const RichRun& run : paragraph.runs) {
            if (run.text.empty()) {
                continue;
            }
            if (writeFormatChange(run.format) || needsDelimiter) {
                out_ += ' ';
            }
            needsDelimiter = false;
            appendText(out_, run.text, false, plainAscii(run.format.charset));
        }
        out_ += "\\par\n";
    }

    // Only what differs from the previous run is written; the reader starts from \plain.
    bool writeFormatChange(const RichCharFormat& format)
    {
        const std::size_t before = out_.size();
        const int font = fontIndex(format);
        const int size = halfPoints(format.sizePoints);
        const int color = colorIndex(format.color);
        const int highlight = colorIndex(format.highlight);
        if (font != current_.font) {
            word("\\f", font);
        }
        if (size != current_.size) {
            word("\\fs", size);
        }
        if (format.bold != current_.bold) {
            out_ += format.bold ? "\\b" : "\\b0";
        }
        if (format.italic != current_.italic) {
            out_ += format.italic ? "\\i" : "\\i0";
        }
        if (format.underline != current_.underline) {
            out_ += format.underline ? "\\ul" : "\\ulnone";
        }
        if (color != current_.color) {
            word("\\cf", color);
        }
        if (highlight != current_.highlight) {
            word("\\highlight", highlight);
        }
        current_ = {font, size, format.bold, format.italic, format.underline, color, highlight};
        return out_.size() != before;
    }

    struct Written {
        int font = 0;
        int size = 24;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        int color = 0;
        int highlight = 0;
    };

    const PlainAscii& plainAscii(int charset)
    {
        const int codePage = charsetCodePage(charset);
        auto found = plainAscii_.find(codePage);
        if (found == plainAscii_.end()) {
            PlainAscii plain;
            for (std::size_t value = 0x20; value < plain.size(); ++value) {
                const char byte = static_cast<char>(value);
                std::string text;
                // The document is written in code page 1252, which is what a charset without its own gives.
                decoder_.decode(codePage != 0 ? codePage : 1252, std::string_view(&byte, 1), text);
                plain[value] = text.size() == 1 && text[0] == byte;
            }
            found = plainAscii_.emplace(codePage, plain).first;
        }
        return found->second;
    }

    const RichDocument& document_;
    CodePageDecoder decoder_;
    std::map<int, PlainAscii> plainAscii_;
    std::vector<FontKey> fonts_;
    std::vector<RichColor> colors_;
    Written current_;
    std::string out_;
};

} // namespace

std::string WriteRtf(const RichDocument& document)
{
    return Writer(document).write();
}

} // namespace rt

// Reads an item body, RTF or plain text, into a rich-text document, tolerating whatever the memo holds.
#include "RtfReader.h"

#include "CodePage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace rt {

namespace {

// Deeper groups share the innermost kept state, so hostile nesting costs neither stack nor much memory.
constexpr std::size_t kMaxDepth = 256;
// As many as word processors keep; more would only make every group copy slower.
constexpr std::size_t kMaxTabStops = 64;
constexpr int kMaxUnicodeSkip = 16;
constexpr int kMaxHalfPoints = 3276;

// Lists and list overrides define the numbering that paragraphs name with \\ls; section levels the older
// paragraph numbering that \\pnlvlN names.
enum class Destination { Body, FontTable, ColorTable, Numbering, SectionNumbering, Lists, ListOverrides, Skip };

struct CharState {
    int font = -1; // -1: the document's default font
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int color = 0;
    int highlight = 0;
};

struct GroupState {
    Destination destination = Destination::Body;
    CharState chars;
    RichParagraph paragraph; // formatting only; the runs are collected by the reader
    int listOverride = 0;    // \\ls: 0 none
    int listLevel = 0;       // \\ilvl
    int unicodeSkip = 1;
};

// A piece of a font-table entry's name: bytes still to decode, or text that \\u gave.
struct NameSegment {
    bool bytes = false;
    std::string text;
};

struct FontEntry {
    std::string name;
    int charset = 0;
};

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (isDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Destinations whose text is not part of what the user reads.
bool isSkippedDestination(std::string_view word)
{
    static constexpr std::string_view kSkipped[] = {
        "annotation",
        "atnauthor",
        "atnid",
        "author",
        "bkmkend",
        "bkmkstart",
        "buptim",
        "comment",
        "creatim",
        "datastore",
        "do",
        "doccomm",
        "falt",
        "fldinst",
        "filetbl",
        "footer",
        "footerf",
        "footerl",
        "footerr",
        "footnote",
        "generator",
        "header",
        "headerf",
        "headerl",
        "headerr",
        "info",
        "keywords",
        "listtable",
        "listoverridetable",
        "listtext",
        "nonshppict",
        "objdata",
        "operator",
        "panose",
        "pict",
        "pntext",
        "printim",
        "private",
        "revtbl",
        "revtim",
        "rsidtbl",
        "stylesheet",
        "subject",
        "tc",
        "template",
        "themedata",
        "title",
        "txe",
        "xe",
        "xmlnstbl",
    };
    return std::find(std::begin(kSkipped), std::end(kSkipped), word) != std::end(kSkipped);
}

std::optional<char32_t> specialCharacter(std::string_view word)
{
    static constexpr std::pair<std::string_view, char32_t> kSpecial[] = {
        {"tab", '\t'},      {"cell", '\t'},      {"nestcell", '\t'},    {"line", 0x2028},      {"emdash", 0x2014},
        {"endash", 0x2013}, {"emspace", 0x2003}, {"enspace", 0x2002},   {"qmspace", 0x2005},   {"bullet", 0x2022},
        {"lquote", 0x2018}, {"rquote", 0x2019},  {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"zwj", 0x200D},
        {"zwnj", 0x200C},   {"zwbo", 0x200B},    {"ltrmark", 0x200E},   {"rtlmark", 0x200F},
    };
    for (const auto& [name, character] : kSpecial) {
        if (name == word) {
            return character;
        }
    }
    return std::nullopt;
}

class Reader {
public:
    explicit Reader(std::string_view input) : input_(input) { stack_.emplace_back(); }

    RichDocument read()
    {
        while (pos_ < input_.size()) {
            const char c = input_[pos_];
            if (c == '{') {
                ++pos_;
                openGroup();
            } else if (c == '}') {
                ++pos_;
                closeGroup();
            } else if (c == '\\') {
                controlSequence();
            } else if (c == '\r' || c == '\n') {
                ++pos_;
            } else {
                ++pos_;
                atGroupStart_ = false;
                starSeen_ = false;
                if (consumeSkippedCharacter()) {
                    continue;
                }
                textByte(c, true);
            }
        }
        endParagraph(state(), false);
        return std::move(document_);
    }

private:
    GroupState& state() { return stack_.back(); }
    const GroupState& state() const { return stack_.back(); }

    void openGroup()
    {
        flush();
        pendingSkip_ = 0;
        starSeen_ = false;
        if (stack_.size() >= kMaxDepth) {
            ++overflowDepth_;
            atGroupStart_ = false; // the group shares its parent's state, so it must not become a destination
            return;
        }
        stack_.push_back(stack_.back());
        atGroupStart_ = true;
    }

    void closeGroup()
    {
        flush();
        pendingSkip_ = 0;
        starSeen_ = false;
        atGroupStart_ = false;
        if (overflowDepth_ > 0) {
            --overflowDepth_;
            return;
        }
        if (stack_.size() <= 1) {
            return; // a closing brace too many
        }
        GroupState closing = std::move(stack_.back());
        stack_.pop_back();
        GroupState& parent = stack_.back();
        if (closing.destination == Destination::FontTable) {
            commitFont();
        }
        if (closing.destination == Destination::ColorTable && parent.destination != Destination::ColorTable) {
            colorComponentSeen_ = false;
        }
        if (closing.destination == Destination::Numbering && parent.destination != Destination::Numbering) {
            if (const BulletStyle style = numberingStyle(); style != BulletStyle::None) {
                parent.paragraph.bullet = style;
            }
        }
        if (closing.destination == Destination::SectionNumbering &&
            parent.destination != Destination::SectionNumbering) {
            if (const BulletStyle style = numberingStyle(); style != BulletStyle::None) {
                sectionLevels_[sectionLevel_] = style;
            }
        }
        if (stack_.size() == 1) {
            // The document's group ended: its last paragraph keeps the formatting it had inside.
            endParagraph(closing, false);
        }
    }

    // After \uN the reader skips the N characters that stand in for it in readers without Unicode.
    bool consumeSkippedCharacter()
    {
        if (pendingSkip_ <= 0) {
            return false;
        }
        --pendingSkip_;
        return true;
    }

    void controlSequence()
    {
        ++pos_;
        if (pos_ >= input_.size()) {
            return;
        }
        const char c = input_[pos_];
        if (isLetter(c)) {
            controlWord();
            return;
        }
        ++pos_;
        if (c != '*') {
            atGroupStart_ = false;
        }
        if (c == '\'') {
            int value = 0;
            int digits = 0;
            while (digits < 2 && pos_ < input_.size() && hexValue(input_[pos_]) >= 0) {
                value = value * 16 + hexValue(input_[pos_]);
                ++pos_;
                ++digits;
            }
            if (consumeSkippedCharacter() || digits == 0) {
                return;
            }
            textByte(static_cast<char>(value), false);
            return;
        }
        if (consumeSkippedCharacter()) {
            return;
        }
        switch (c) {
        case '\\':
        case '{':
        case '}':
            textByte(c, false);
            break;
        case '~':
            character(0x00A0);
            break;
        case '_':
            character(0x2011);
            break;
        case '*':
            // Only "{\*\word" marks a destination; the group-start flag stays for the word that follows.
            starSeen_ = atGroupStart_;
            return;
        case '\r':
        case '\n':
            paragraphMark();
            break;
        case '\t':
            character('\t');
            break;
        default:
            break; // optional hyphens, index marks and unknown symbols show nothing
        }
        starSeen_ = false;
        atGroupStart_ = false;
    }

    void controlWord()
    {
        const std::size_t start = pos_;
        while (pos_ < input_.size() && isLetter(input_[pos_])) {
            ++pos_;
        }
        const std::string_view word = input_.substr(start, pos_ - start);
        bool hasParameter = false;
        bool negative = false;
        std::int64_t value = 0;
        if (pos_ + 1 < input_.size() && input_[pos_] == '-' && isDigit(input_[pos_ + 1])) {
            negative = true;
            ++pos_;
        }
        while (pos_ < input_.size() && isDigit(input_[pos_])) {
            hasParameter = true;
            value = std::min<std::int64_t>(value * 10 + (input_[pos_] - '0'), INT32_MAX);
            ++pos_;
        }
        if (pos_ < input_.size() && input_[pos_] == ' ') {
            ++pos_;
        }
        const int parameter = static_cast<int>(negative ? -value : value);
        if (word == "bin") {
            // Binary data is skipped whole, wherever it stands, so its bytes are never read as markup.
            const std::size_t length = hasParameter && parameter > 0 ? static_cast<std::size_t>(parameter) : 0;
            pos_ += std::min(length, input_.size() - pos_);
            consumeSkippedCharacter();
            starSeen_ = false;
            atGroupStart_ = false;
            return;
        }
        if (consumeSkippedCharacter()) {
            starSeen_ = false;
            atGroupStart_ = false;
            return;
        }
        const bool starred = starSeen_;
        const bool groupStart = atGroupStart_;
        starSeen_ = false;
        atGroupStart_ = false;
        flush();
        handleWord(word, hasParameter, parameter, starred, groupStart);
    }

    // Destination words count only at the start of a group: anywhere else they would swallow the rest of the
    // group's text.
    void handleWord(std::string_view word, bool hasParameter, int parameter, bool starred, bool groupStart)
    {
        GroupState& s = state();
        if (s.destination == Destination::Skip) {
            return;
        }
        if (groupStart && (word == "pn" || word == "pnseclvl")) {
            const Destination numbering = word == "pn" ? Destination::Numbering : Destination::SectionNumbering;
            if (s.destination != numbering) {
                s.destination = numbering;
                numberingBullet_ = false;
                numberingBody_ = false;
                numberingLevel_ = 0;
                numberingType_ = BulletStyle::None;
                sectionLevel_ = std::clamp(parameter, 0, 9);
            }
            return;
        }
        if (groupStart && (word == "listtable" || word == "listoverridetable")) {
            s.destination = word == "listtable" ? Destination::Lists : Destination::ListOverrides;
            return;
        }
        if (starred || (groupStart && isSkippedDestination(word))) {
            s.destination = Destination::Skip;
            return;
        }
        const bool on = !hasParameter || parameter != 0;
        switch (s.destination) {
        case Destination::FontTable:
            fontTableWord(word, parameter);
            return;
        case Destination::ColorTable:
            colorTableWord(word, parameter);
            return;
        case Destination::Numbering:
        case Destination::SectionNumbering:
            numberingWord(word, parameter);
            return;
        case Destination::Lists:
            listWord(word, parameter, groupStart);
            return;
        case Destination::ListOverrides:
            listOverrideWord(word, parameter, groupStart);
            return;
        case Destination::Skip:
            return;
        case Destination::Body:
            break;
        }
        CharState& chars = s.chars;
        RichParagraph& paragraph = s.paragraph;
        if (groupStart && word == "fonttbl") {
            s.destination = Destination::FontTable;
            fontEntryOpen_ = false;
        } else if (groupStart && word == "colortbl") {
            s.destination = Destination::ColorTable;
            colorComponentSeen_ = false;
        } else if (word == "ansi") {
            documentCodePage_ = 1252;
        } else if (word == "mac") {
            documentCodePage_ = 10000;
        } else if (word == "pc") {
            documentCodePage_ = 437;
        } else if (word == "pca") {
            documentCodePage_ = 850;
        } else if (word == "ansicpg") {
            documentCodePage_ = parameter > 0 ? parameter : 1252;
        } else if (word == "deff") {
            defaultFont_ = parameter;
        } else if (word == "f") {
            chars.font = parameter;
        } else if (word == "fs") {
            if (parameter > 0) {
                chars.halfPoints = std::min(parameter, kMaxHalfPoints);
            }
        } else if (word == "b") {
            chars.bold = on;
        } else if (word == "i") {
            chars.italic = on;
        } else if (word == "ulnone") {
            chars.underline = false;
        } else if (word.starts_with("ul") && word != "ulc") {
            chars.underline = on;
        } else if (word == "cf") {
            chars.color = parameter;
        } else if (word == "highlight" || word == "cb" || word == "chcbpat") {
            chars.highlight = parameter;
        } else if (word == "plain") {
            chars = CharState{};
        } else if (word == "pard") {
            paragraph = RichParagraph{};
            s.listOverride = 0;
            s.listLevel = 0;
        } else if (word == "ql") {
            paragraph.alignment = ParagraphAlignment::Left;
        } else if (word == "qc") {
            paragraph.alignment = ParagraphAlignment::Center;
        } else if (word == "qr") {
            paragraph.alignment = ParagraphAlignment::Right;
        } else if (word == "qj") {
            paragraph.alignment = ParagraphAlignment::Justify;
        } else if (word == "li") {
            paragraph.leftIndent = parameter;
        } else if (word == "fi") {
            paragraph.firstLineIndent = parameter;
        } else if (word == "ri") {
            paragraph.rightIndent = parameter;
        } else if (word == "tx") {
            if (paragraph.tabStops.size() < kMaxTabStops) {
                paragraph.tabStops.push_back(parameter);
            }
        } else if (word == "sb") {
            paragraph.spaceBefore = std::max(parameter, 0);
        } else if (word == "sa") {
            paragraph.spaceAfter = std::max(parameter, 0);
        } else if (word == "ls") {
            s.listOverride = std::max(parameter, 0);
        } else if (word == "ilvl") {
            s.listLevel = std::clamp(parameter, 0, 8);
        } else if (word == "uc") {
            s.unicodeSkip = std::clamp(parameter, 0, kMaxUnicodeSkip);
        } else if (word == "u") {
            unicodeCharacter(parameter);
            pendingSkip_ = s.unicodeSkip;
        } else if (word == "par" || word == "sect" || word == "row") {
            paragraphMark();
        } else if (const auto special = specialCharacter(word)) {
            character(*special);
        }
    }

    void fontTableWord(std::string_view word, int parameter)
    {
        if (word == "f") {
            commitFont();
            fontEntryOpen_ = true;
            fontNumber_ = parameter;
            fontCharset_ = 0;
            fontName_.clear();
        } else if (word == "fcharset") {
            fontCharset_ = parameter;
        } else if (word == "u") {
            unicodeCharacter(parameter);
            pendingSkip_ = state().unicodeSkip;
        }
    }

    void commitFont()
    {
        flush();
        if (!fontEntryOpen_) {
            return;
        }
        // The name's bytes are decoded only now, with the entry's own character set, which may come after them.
        std::string name;
        for (const NameSegment& segment : fontName_) {
            std::string text;
            if (segment.bytes) {
                decoder_.decode(codePageOf(fontCharset_), segment.text, text);
            } else {
                text = segment.text;
            }
            for (const char c : text) {
                // A font name is a single line of text.
                if (static_cast<unsigned char>(c) >= 0x20) {
                    name += c;
                }
            }
        }
        const auto first = name.find_first_not_of(' ');
        const auto last = name.find_last_not_of(' ');
        fonts_[fontNumber_] = {first == std::string::npos ? std::string() : name.substr(first, last - first + 1),
                               fontCharset_};
        fontEntryOpen_ = false;
    }

    void colorTableWord(std::string_view word, int parameter)
    {
        const auto component = static_cast<std::uint8_t>(std::clamp(parameter, 0, 255));
        if (word == "red") {
            color_.red = component;
        } else if (word == "green") {
            color_.green = component;
        } else if (word == "blue") {
            color_.blue = component;
        } else {
            return;
        }
        colorComponentSeen_ = true;
    }

    // Word processors number lists by list-level number formats: 0 decimal, 1 and 2 upper and lower Roman,
    // 3 and 4 upper and lower letters, 23 a bullet, 255 no label; the many other counting styles count in digits.
    static BulletStyle levelStyle(int format)
    {
        switch (format) {
        case 1:
            return BulletStyle::UpperRoman;
        case 2:
            return BulletStyle::LowerRoman;
        case 3:
            return BulletStyle::UpperLetter;
        case 4:
            return BulletStyle::LowerLetter;
        case 23:
            return BulletStyle::Bullet;
        case 255:
            return BulletStyle::None;
        default:
            return BulletStyle::Arabic;
        }
    }

    void listWord(std::string_view word, int parameter, bool groupStart)
    {
        if (groupStart && word == "list") {
            listDraft_.clear();
            listDraftId_.reset();
        } else if (groupStart && word == "listlevel") {
            if (listDraft_.size() < 9) {
                listDraft_.push_back(BulletStyle::Arabic);
            }
        } else if (word == "levelnfc" || word == "levelnfcn") {
            if (!listDraft_.empty()) {
                listDraft_.back() = levelStyle(parameter);
            }
        } else if (word == "listid") {
            listDraftId_ = parameter;
        } else {
            return;
        }
        if (listDraftId_) {
            lists_[*listDraftId_] = listDraft_;
        }
    }

    void listOverrideWord(std::string_view word, int parameter, bool groupStart)
    {
        if (groupStart && word == "listoverride") {
            overrideListId_ = 0;
        } else if (word == "listid") {
            overrideListId_ = parameter;
        } else if (word == "ls") {
            overrides_[parameter] = overrideListId_;
        }
    }

    // The style a \\ls paragraph shows: its list's level, or a bullet when the document defines no such list.
    BulletStyle listStyle(int override, int level) const
    {
        const auto found = overrides_.find(override);
        if (found == overrides_.end()) {
            return BulletStyle::Bullet;
        }
        const auto list = lists_.find(found->second);
        if (list == lists_.end() || list->second.empty()) {
            return BulletStyle::Bullet;
        }
        const std::vector<BulletStyle>& levels = list->second;
        return levels[std::min(static_cast<std::size_t>(level), levels.size() - 1)];
    }

    void numberingWord(std::string_view word, int parameter)
    {
        if (word == "pnlvl") {
            numberingLevel_ = std::clamp(parameter, 0, 9);
        } else if (word == "pnlvlblt") {
            numberingBullet_ = true;
        } else if (word == "pnlvlbody") {
            numberingBody_ = true;
        } else if (word == "pndec") {
            numberingType_ = BulletStyle::Arabic;
        } else if (word == "pnlcltr") {
            numberingType_ = BulletStyle::LowerLetter;
        } else if (word == "pnucltr") {
            numberingType_ = BulletStyle::UpperLetter;
        } else if (word == "pnlcrm") {
            numberingType_ = BulletStyle::LowerRoman;
        } else if (word == "pnucrm") {
            numberingType_ = BulletStyle::UpperRoman;
        }
    }

    BulletStyle numberingStyle() const
    {
        if (numberingBullet_) {
            return BulletStyle::Bullet;
        }
        if (numberingType_ != BulletStyle::None) {
            return numberingType_;
        }
        if (numberingLevel_ > 0) {
            // A paragraph of an outline names its section's level and takes that level's style.
            const auto found = sectionLevels_.find(numberingLevel_);
            return found != sectionLevels_.end() ? found->second : BulletStyle::Arabic;
        }
        return numberingBody_ ? BulletStyle::Arabic : BulletStyle::None;
    }

    // Text bytes wait until the next markup so that multi-byte code pages see whole characters.
    void textByte(char c, bool raw)
    {
        GroupState& s = state();
        switch (s.destination) {
        case Destination::Body:
            break;
        case Destination::FontTable:
            if (raw && c == ';') {
                commitFont();
            } else if (fontEntryOpen_) {
                emitLoneSurrogate();
                if (fontName_.empty() || !fontName_.back().bytes) {
                    fontName_.push_back({true, {}});
                }
                fontName_.back().text += c;
            }
            return;
        case Destination::ColorTable:
            if (c == ';') {
                colors_.push_back(colorComponentSeen_ ? std::optional<RichColor>(color_) : std::nullopt);
                color_ = {};
                colorComponentSeen_ = false;
            }
            return;
        case Destination::Numbering:
        case Destination::SectionNumbering:
        case Destination::Lists:
        case Destination::ListOverrides:
        case Destination::Skip:
            return;
        }
        const int codePage = currentCodePage();
        if (!pendingBytes_.empty() && codePage != pendingCodePage_) {
            flush();
        }
        pendingCodePage_ = codePage;
        pendingBytes_ += c;
    }

    int currentCodePage() const
    {
        const FontEntry* font = findFont(state().chars.font);
        return codePageOf(font != nullptr ? font->charset : 0);
    }

    int codePageOf(int charset) const
    {
        const int codePage = charsetCodePage(charset);
        return codePage != 0 ? codePage : documentCodePage_;
    }

    const FontEntry* findFont(int number) const
    {
        const auto found = fonts_.find(number < 0 ? defaultFont_ : number);
        return found == fonts_.end() ? nullptr : &found->second;
    }

    void unicodeCharacter(int parameter)
    {
        const auto unit = static_cast<char32_t>(static_cast<std::uint16_t>(parameter));
        if (unit >= 0xDC00 && unit <= 0xDFFF && highSurrogate_ != 0) {
            const char32_t combined = 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (unit - 0xDC00);
            highSurrogate_ = 0;
            character(combined);
        } else if (unit >= 0xD800 && unit <= 0xDBFF) {
            flush();
            emitLoneSurrogate();
            highSurrogate_ = unit;
        } else {
            character(unit);
        }
    }

    void character(char32_t codePoint)
    {
        flush();
        std::string text;
        appendUtf8(text, codePoint);
        emit(text);
    }

    // A high surrogate waits for its low half across the fallback characters and markup between them; anything
    // else shown first makes it a lone surrogate.
    void emitLoneSurrogate()
    {
        if (highSurrogate_ != 0) {
            highSurrogate_ = 0;
            emit("\xEF\xBF\xBD");
        }
    }

    void flush()
    {
        if (pendingBytes_.empty()) {
            return;
        }
        std::string text;
        decoder_.decode(pendingCodePage_, pendingBytes_, text);
        pendingBytes_.clear();
        emit(text);
    }

    // Control characters other than tab are not text a user can read, so they never reach the document.
    void emit(std::string_view text)
    {
        emitLoneSurrogate();
        std::string clean;
        clean.reserve(text.size());
        for (const char c : text) {
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') {
                clean += c;
            }
        }
        if (clean.empty()) {
            return;
        }
        GroupState& s = state();
        if (s.destination == Destination::FontTable) {
            if (fontName_.empty() || fontName_.back().bytes) {
                fontName_.push_back({false, {}});
            }
            fontName_.back().text += clean;
            return;
        }
        if (s.destination != Destination::Body) {
            return;
        }
        const RichCharFormat format = resolve(s.chars);
        if (!runs_.empty() && runs_.back().format == format) {
            runs_.back().text += clean;
        } else {
            runs_.push_back({format, std::move(clean)});
        }
    }

    RichCharFormat resolve(const CharState& chars) const
    {
        RichCharFormat format;
        if (const FontEntry* font = findFont(chars.font)) {
            format.fontName = font->name;
            format.charset = font->charset;
        }
        format.sizePoints = chars.halfPoints / 2.0;
        format.bold = chars.bold;
        format.italic = chars.italic;
        format.underline = chars.underline;
        format.color = tableColor(chars.color);
        format.highlight = tableColor(chars.highlight);
        return format;
    }

    std::optional<RichColor> tableColor(int index) const
    {
        if (index <= 0 || static_cast<std::size_t>(index) >= colors_.size()) {
            return std::nullopt;
        }
        return colors_[static_cast<std::size_t>(index)];
    }

    void paragraphMark()
    {
        if (state().destination != Destination::Body) {
            return;
        }
        flush();
        endParagraph(state(), true);
    }

    void endParagraph(const GroupState& formatting, bool marked)
    {
        flush();
        emitLoneSurrogate();
        if (!marked && runs_.empty()) {
            return;
        }
        RichParagraph paragraph = formatting.paragraph;
        if (formatting.listOverride > 0) {
            paragraph.bullet = listStyle(formatting.listOverride, formatting.listLevel);
        }
        paragraph.runs = std::move(runs_);
        runs_.clear();
        document_.paragraphs.push_back(std::move(paragraph));
    }

    std::string_view input_;
    std::size_t pos_ = 0;
    std::vector<GroupState> stack_;
    std::size_t overflowDepth_ = 0;
    int pendingSkip_ = 0;
    bool starSeen_ = false;
    bool atGroupStart_ = false;

    int documentCodePage_ = 1252;
    int defaultFont_ = 0;
    std::map<int, FontEntry> fonts_;
    bool fontEntryOpen_ = false;
    int fontNumber_ = 0;
    int fontCharset_ = 0;
    std::vector<NameSegment> fontName_;

    std::vector<std::optional<RichColor>> colors_;
    RichColor color_;
    bool colorComponentSeen_ = false;

    bool numberingBullet_ = false;
    bool numberingBody_ = false;
    int numberingLevel_ = 0;
    BulletStyle numberingType_ = BulletStyle::None;
    int sectionLevel_ = 0;
    std::map<int, BulletStyle> sectionLevels_;

    std::vector<BulletStyle> listDraft_;
    std::optional<int> listDraftId_;
    std::map<int, std::vector<BulletStyle>> lists_; // by \\listid: the style of each level
    int overrideListId_ = 0;
    std::map<int, int> overrides_; // \\ls number to \\listid

    CodePageDecoder decoder_;
    std::string pendingBytes_;
    int pendingCodePage_ = 1252;
    char32_t highSurrogate_ = 0;

    std::vector<RichRun> runs_;
    RichDocument document_;
};

RichDocument readPlainText(std::string_view body)
{
    std::string text;
    if (isValidUtf8(body)) {
        text.assign(body);
    } else {
        decodeWindows1252(body, text);
    }
    RichDocument document;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            end = text.size();
        }
        RichParagraph paragraph;
        std::string line;
        for (const char c : std::string_view(text).substr(start, end - start)) {
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') {
                line += c;
            }
        }
        if (!line.empty()) {
            paragraph.runs.push_back({RichCharFormat{}, std::move(line)});
        }
        document.paragraphs.push_back(std::move(paragraph));
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') {
            ++end;
        }
        start = end + 1;
    }
    return document;
}

} // namespace

RichDocument ReadRtf(std::string_view body)
{
    while (!body.empty() && body.back() == '\0') {
        body.remove_suffix(1);
    }
    if (!body.starts_with("{\\rtf")) {
        return readPlainText(body);
    }
    return Reader(body).read();
}

std::string ReadableText(const RichDocument& document)
{
    std::string text;
    for (std::size_t i = 0; i < document.paragraphs.size(); ++i) {
        if (i > 0) {
            text += '\n';
        }
        for (const RichRun& run : document.paragraphs[i].runs) {
            std::size_t pos = 0;
            while (pos < run.text.size()) {
                const std::size_t found = run.text.find("\xE2\x80\xA8", pos);
                if (found == std::string::npos) {
                    text.append(run.text, pos);
                    break;
                }
                text.append(run.text, pos, found - pos);
                text += '\n';
                pos = found + 3;
            }
        }
    }
    return text;
}

std::string ReadableText(std::string_view body)
{
    return ReadableText(ReadRtf(body));
}

} // namespace rt

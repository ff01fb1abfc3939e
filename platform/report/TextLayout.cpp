// Word wrapping for the report engine's text boxes.
#include "TextLayout.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace rt {

namespace {

bool isGap(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A stretch of one font that is either all gap or all word.
struct Piece {
    std::string text;
    const ReportFont* font = nullptr;
    int width = 0;
    bool gap = false;
};

using Word = std::vector<Piece>; // a word may change font in its middle

struct Token {
    bool gap = false;
    Word pieces;
};

std::vector<Token> tokenize(const ReportParagraph& paragraph, const TextMeasure& measure)
{
    std::vector<Token> tokens;
    for (const ReportRun& run : paragraph.runs) {
        std::string_view rest = run.text;
        while (!rest.empty()) {
            bool gap = isGap(rest.front());
            std::size_t length = 1;
            while (length < rest.size() && isGap(rest[length]) == gap) {
                ++length;
            }
            // A stretch of blanks, tabs or line ends prints as one blank.
            std::string text = gap ? std::string(1, ' ') : std::string(rest.substr(0, length));
            rest.remove_prefix(length);
            Piece piece{text, &run.font, measure.textWidth(text, run.font), gap};
            if (tokens.empty() || tokens.back().gap != gap) {
                tokens.push_back(Token{gap, {}});
            }
            tokens.back().pieces.push_back(std::move(piece));
        }
    }
    return tokens;
}

int widthOf(const Word& pieces)
{
    int width = 0;
    for (const Piece& piece : pieces) {
        width += piece.width;
    }
    return width;
}

std::size_t utf8Length(unsigned char lead)
{
    if (lead >= 0xF0) {
        return 4;
    }
    if (lead >= 0xE0) {
        return 3;
    }
    if (lead >= 0xC0) {
        return 2;
    }
    return 1;
}

class LineBuilder {
public:
    LineBuilder(int width, const ReportParagraph& paragraph, const ReportFont& emptyFont, const TextMeasure& measure,
                std::vector<TextLine>& lines)
        : width_(width), paragraph_(paragraph), emptyFont_(emptyFont), measure_(measure), lines_(lines)
    {
    }

    void addWord(Word word)
    {
        int wordWidth = widthOf(word);
        if (used_ + pendingGapWidth() + wordWidth <= width_) {
            place(std::move(word));
            return;
        }
        if (!line_.empty()) {
            endLine(false);
        }
        if (wordWidth <= width_) {
            place(std::move(word));
            return;
        }
        breakWord(word);
    }

    void addGap(Word gap)
    {
        if (!line_.empty()) {
            pendingGap_ = std::move(gap);
        }
    }

    void finishParagraph() { endLine(true); }

private:
    int pendingGapWidth() const { return line_.empty() ? 0 : widthOf(pendingGap_); }

    void place(Word word)
    {
        if (!line_.empty()) {
            for (Piece& piece : pendingGap_) {
                used_ += piece.width;
                line_.push_back(std::move(piece));
            }
        }
        pendingGap_.clear();
        for (Piece& piece : word) {
            used_ += piece.width;
            line_.push_back(std::move(piece));
        }
    }

    // Fills lines with as many characters as fit, at least one each so a too narrow box still progresses.
    void breakWord(const Word& word)
    {
        for (const Piece& piece : word) {
            std::string_view rest = piece.text;
            while (!rest.empty()) {
                std::size_t take = 0;
                int takenWidth = 0;
                while (take < rest.size()) {
                    std::size_t next = std::min(rest.size(), take + utf8Length(rest[take]));
                    int nextWidth = measure_.textWidth(rest.substr(0, next), *piece.font);
                    if (used_ + nextWidth > width_ && (take > 0 || !line_.empty())) {
                        break;
                    }
                    take = next;
                    takenWidth = nextWidth;
                }
                if (take == 0) {
                    endLine(false);
                    continue;
                }
                line_.push_back(Piece{std::string(rest.substr(0, take)), piece.font, takenWidth, false});
                used_ += takenWidth;
                rest.remove_prefix(take);
                if (!rest.empty()) {
                    endLine(false);
                }
            }
        }
    }

    void endLine(bool lastOfParagraph)
    {
        TextLine line;
        for (const Piece& piece : line_) {
            line.height = std::max(line.height, measure_.lineHeight(*piece.font));
        }
        if (line_.empty()) {
            const ReportFont& font = paragraph_.runs.empty() ? emptyFont_ : paragraph_.runs.front().font;
            line.height = measure_.lineHeight(font);
        }

        int spare = std::max(0, width_ - used_);
        bool justify = paragraph_.alignment == ReportAlignment::Justify && !lastOfParagraph;
        int x = 0;
        if (paragraph_.alignment == ReportAlignment::Center) {
            x = spare / 2;
        } else if (paragraph_.alignment == ReportAlignment::Right) {
            x = spare;
        }
        int gaps = justify ? static_cast<int>(std::count_if(line_.begin(), line_.end(),
                                                            [](const Piece& piece) { return piece.gap; }))
                           : 0;
        int gapIndex = 0;
        bool startNew = true;
        for (const Piece& piece : line_) {
            if (justify && piece.gap) {
                // Spread the spare width over the gaps so the line ends exactly at the right edge.
                x += piece.width + spare * (gapIndex + 1) / gaps - spare * gapIndex / gaps;
                ++gapIndex;
                startNew = true;
                continue;
            }
            if (startNew || line.items.back().font != *piece.font) {
                int fontHeight = measure_.lineHeight(*piece.font);
                line.items.push_back(PageItem{PageItem::Kind::Text,
                                              ReportRect{x, line.height - fontHeight, 0, fontHeight},
                                              {},
                                              *piece.font,
                                              0,
                                              0});
                startNew = false;
            }
            line.items.back().text += piece.text;
            line.items.back().rect.width += piece.width;
            x += piece.width;
        }
        lines_.push_back(std::move(line));
        line_.clear();
        pendingGap_.clear();
        used_ = 0;
    }

    int width_;
    const ReportParagraph& paragraph_;
    const ReportFont& emptyFont_;
    const TextMeasure& measure_;
    std::vector<TextLine>& lines_;
    std::vector<Piece> line_;
    Word pendingGap_;
    int used_ = 0;
};

} // namespace

std::vector<TextLine> layoutText(const ReportText& text, int width, const ReportFont& emptyFont,
                                 const TextMeasure& measure)
{
    std::vector<TextLine> lines;
    for (const ReportParagraph& paragraph : text.paragraphs) {
        LineBuilder builder(width, paragraph, emptyFont, measure, lines);
        for (Token& token : tokenize(paragraph, measure)) {
            if (token.gap) {
                builder.addGap(std::move(token.pieces));
            } else {
                builder.addWord(std::move(token.pieces));
            }
        }
        builder.finishParagraph();
    }
    return lines;
}

} // namespace rt

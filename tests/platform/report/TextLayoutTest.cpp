// Word wrapping of rich text: where lines break, how runs and alignments place text on a line.
#include "platform/report/TextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rt::ReportAlignment;
using rt::ReportFont;
using rt::ReportParagraph;
using rt::ReportRun;
using rt::ReportText;
using rt::TextLine;

// At 8 points the simple measure gives 56 per character and 133 per line.
constexpr int charWidth = 56;
constexpr int lineHeight = 133;

const rt::SimpleTextMeasure measure;

ReportFont boldFont()
{
    ReportFont font;
    font.bold = true;
    return font;
}

ReportText paragraphOf(std::vector<ReportRun> runs, ReportAlignment alignment = ReportAlignment::Left)
{
    return ReportText{{ReportParagraph{alignment, std::move(runs)}}};
}

std::vector<std::string> lineTexts(const std::vector<TextLine>& lines)
{
    std::vector<std::string> texts;
    for (const TextLine& line : lines) {
        std::string text;
        for (const rt::PageItem& item : line.items) {
            text += item.text;
        }
        texts.push_back(text);
    }
    return texts;
}

TEST(TextLayout, linesBreakAtWordGapsAndNothingIsLost)
{
    struct Row {
        const char* text;
        int widthInChars;
        std::vector<std::string> lines;
    };
    const Row rows[] = {
        {"aaaa bbbb cccc", 10, {"aaaa bbbb", "cccc"}},
        {"exactlyten", 10, {"exactlyten"}},
        {"ab  \t\ncd", 10, {"ab cd"}},
        {"  leading and trailing  ", 30, {"leading and trailing"}},
        {"aaaa  bbbbbbbbbb", 10, {"aaaa", "bbbbbbbbbb"}},
        {"aaaaaaaaaaaaaaa", 10, {"aaaaaaaaaa", "aaaaa"}},
        {"ab cdefghijklmn", 10, {"ab", "cdefghijkl", "mn"}},
        {"\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4 \xC3\xA4\xC3\xA4",
         5,
         {"\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4", "\xC3\xA4\xC3\xA4"}},
        {"\xC3\xA4\xC3\xA4\xC3\xA4", 2, {"\xC3\xA4\xC3\xA4", "\xC3\xA4"}},
        {"abc", 0, {"a", "b", "c"}},
    };
    for (const Row& row : rows) {
        auto lines = rt::layoutText(paragraphOf({{row.text, {}}}), row.widthInChars * charWidth, {}, measure);
        EXPECT_EQ(lineTexts(lines), row.lines) << row.text;
        for (const TextLine& line : lines) {
            EXPECT_EQ(line.height, lineHeight) << row.text;
        }
    }
}

TEST(TextLayout, everyParagraphStartsANewLineAndAnEmptyOneKeepsItsHeight)
{
    ReportFont large;
    large.points = 16;
    ReportText text{{ReportParagraph{ReportAlignment::Left, {{"one", {}}}}, ReportParagraph{},
                     ReportParagraph{ReportAlignment::Left, {{"two", {}}}}}};

    auto lines = rt::layoutText(text, 1000, large, measure);

    EXPECT_EQ(lineTexts(lines), (std::vector<std::string>{"one", "", "two"}));
    EXPECT_EQ(lines[1].height, 267);
    EXPECT_TRUE(lines[1].items.empty());
}

TEST(TextLayout, runsOfOtherFontsBecomeItemsOfTheirOwnOnACommonBottom)
{
    ReportFont large;
    large.points = 16;
    auto lines = rt::layoutText(paragraphOf({{"bo", {}}, {"ld text", boldFont()}, {" big", large}}), 5000, {}, measure);

    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].height, 267);
    const auto& items = lines[0].items;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].text, "bo");
    EXPECT_EQ(items[0].rect, (rt::ReportRect{0, 267 - lineHeight, 2 * charWidth, lineHeight}));
    EXPECT_EQ(items[1].text, "ld text");
    EXPECT_TRUE(items[1].font.bold);
    EXPECT_EQ(items[1].rect, (rt::ReportRect{2 * charWidth, 267 - lineHeight, 7 * charWidth, lineHeight}));
    EXPECT_EQ(items[2].text, " big");
    EXPECT_EQ(items[2].rect, (rt::ReportRect{9 * charWidth, 0, 4 * 111, 267}));
}

TEST(TextLayout, alignmentPlacesTheLineInTheWidth)
{
    struct Row {
        ReportAlignment alignment;
        int x;
    };
    const int width = 20 * charWidth;
    const int textWidth = 6 * charWidth;
    const Row rows[] = {
        {ReportAlignment::Left, 0},
        {ReportAlignment::Center, (width - textWidth) / 2},
        {ReportAlignment::Right, width - textWidth},
        {ReportAlignment::Justify, 0}, // a paragraph's last line is not stretched
    };
    for (const Row& row : rows) {
        auto lines = rt::layoutText(paragraphOf({{"abc de", {}}}, row.alignment), width, {}, measure);
        ASSERT_EQ(lines.size(), 1u);
        ASSERT_EQ(lines[0].items.size(), 1u);
        EXPECT_EQ(lines[0].items[0].rect.x, row.x) << static_cast<int>(row.alignment);
    }
}

TEST(TextLayout, justifiedLineSpreadsItsGapsToReachTheRightEdge)
{
    const int width = 12 * charWidth;
    auto lines =
        rt::layoutText(paragraphOf({{"aa bb cc dddddddddd", {}}}, ReportAlignment::Justify), width, {}, measure);

    ASSERT_EQ(lines.size(), 2u);
    const auto& words = lines[0].items;
    ASSERT_EQ(words.size(), 3u);
    // 8 characters on a 12-character line: the 4 spare characters go half into each of the two gaps.
    EXPECT_EQ(words[0].rect.x, 0);
    EXPECT_EQ(words[1].rect.x, 5 * charWidth);
    EXPECT_EQ(words[2].rect.x, 10 * charWidth);
    EXPECT_EQ(words[2].rect.x + words[2].rect.width, width);
    EXPECT_EQ(lines[1].items[0].rect.x, 0);
}

} // namespace

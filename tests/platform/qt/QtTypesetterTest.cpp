// Report bodies set by Qt's text layout: the paragraph model the editor shows, placed word by word.
#include "platform/qt/QtTypesetter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using rt::PageItem;
using rt::RichCharFormat;
using rt::RichParagraph;

constexpr int Width = 6000; // thousandths of an inch

RichParagraph paragraph(const std::string& text, RichCharFormat format = {})
{
    RichParagraph made;
    made.runs.push_back({format, text});
    return made;
}

struct PlacedLine {
    int top = 0;
    std::vector<PageItem> items; // on the body, from its top
};

std::vector<PlacedLine> set(const rt::RichDocument& body)
{
    const rt::qt::QtTypesetter typesetter;
    std::vector<PlacedLine> placed;
    int top = 0;
    for (const rt::TextLine& line : typesetter.setBody(body, Width)) {
        PlacedLine current{top, line.items};
        for (PageItem& item : current.items) {
            item.rect.y += top;
        }
        placed.push_back(current);
        top += line.height;
    }
    return placed;
}

int rightEdge(const PageItem& item)
{
    return item.rect.x + item.rect.width;
}

std::string longText()
{
    std::string text;
    for (int i = 0; i < 60; ++i) {
        text += (i ? " " : "") + std::string(i % 3 ? "word" : "longer");
    }
    return text;
}

TEST(QtTypesetter, alignmentIndentsAndTabs_placeTheWordsAsTheEditorDoes)
{
    struct Row {
        const char* name;
        RichParagraph paragraph;
        int firstX;    // where the first line's first word starts; -1: not checked
        int lineRight; // where every line but the last ends; -1: not checked
    };
    RichParagraph justified = paragraph(longText());
    justified.alignment = rt::ParagraphAlignment::Justify;
    RichParagraph right = paragraph(longText());
    right.alignment = rt::ParagraphAlignment::Right;
    RichParagraph indented = paragraph(longText());
    indented.leftIndent = 1440; // 1000 thousandths
    indented.firstLineIndent = 720;
    indented.rightIndent = 1440;
    RichParagraph tabbed = paragraph("a\tafter");
    tabbed.tabStops = {2880}; // 2000 thousandths
    const Row rows[] = {
        {"justified", justified, 0, Width},
        {"right", right, -1, Width},
        {"indented", indented, 1500, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<PlacedLine> lines = set(rt::RichDocument{{row.paragraph}});
        ASSERT_GT(lines.size(), 2U);
        if (row.firstX >= 0) {
            EXPECT_NEAR(lines.front().items.front().rect.x, row.firstX, 2);
        }
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
            const PageItem& last =
                *std::max_element(lines[i].items.begin(), lines[i].items.end(),
                                  [](const PageItem& a, const PageItem& b) { return rightEdge(a) < rightEdge(b); });
            if (row.lineRight >= 0) {
                EXPECT_NEAR(rightEdge(last), row.lineRight, 3) << "line " << i;
            }
            EXPECT_LE(rightEdge(last), Width - row.paragraph.rightIndent * 1000 / 1440 + 2) << "line " << i;
        }
        if (row.name == std::string("indented")) {
            EXPECT_NEAR(lines[1].items.front().rect.x, 1000, 2) << "the lines after the first";
        }
    }

    const std::vector<PlacedLine> tab = set(rt::RichDocument{{tabbed}});
    ASSERT_EQ(tab.size(), 1U);
    ASSERT_EQ(tab[0].items.size(), 2U);
    EXPECT_NEAR(tab[0].items[1].rect.x, 2000, 2) << "the word after the tab starts at the stop";
}

TEST(QtTypesetter, listsSpacingLooksAndScripts_neverOverlap)
{
    RichCharFormat big;
    big.fontName = "Courier New";
    big.sizePoints = 14;
    RichCharFormat marked;
    marked.bold = true;
    marked.highlight = rt::RichColor{255, 255, 0};
    RichParagraph mixed;
    mixed.runs = {{RichCharFormat{}, "plain "},
                  {marked, "marked"},
                  {RichCharFormat{}, " then "},
                  {big, "monospace"},
                  {RichCharFormat{}, " Caf\xC3\xA9 \xCE\xB1\xCE\xB2\xCE\xB3 \xE4\xB8\xAD\xE6\x96\x87 end"}};
    mixed.spaceBefore = 1440; // an inch: 1000 thousandths
    RichParagraph one = paragraph("one");
    one.bullet = rt::BulletStyle::Arabic;
    RichParagraph two = paragraph("two");
    two.bullet = rt::BulletStyle::Arabic;
    RichParagraph dot = paragraph("dot");
    dot.bullet = rt::BulletStyle::Bullet;
    const std::vector<PlacedLine> lines = set(rt::RichDocument{{one, two, dot, mixed}});
    ASSERT_EQ(lines.size(), 4U);

    std::vector<std::string> texts;
    std::vector<PageItem> all;
    for (const PlacedLine& line : lines) {
        for (const PageItem& item : line.items) {
            texts.push_back(item.text);
            all.push_back(item);
        }
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"1.", "one", "2.", "two", "\xE2\x80\xA2", "dot", "plain", "marked",
                                               "then", "monospace", "Caf\xC3\xA9", "\xCE\xB1\xCE\xB2\xCE\xB3",
                                               "\xE4\xB8\xAD\xE6\x96\x87", "end"}));
    EXPECT_LT(rightEdge(lines[0].items[0]), lines[0].items[1].rect.x) << "the number stands left of its text";
    EXPECT_GE(lines[3].top - lines[2].top, 1000) << "the space before the paragraph";
    for (std::size_t i = 0; i < all.size(); ++i) {
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            const rt::ReportRect& a = all[i].rect;
            const rt::ReportRect& b = all[j].rect;
            const bool overlap =
                a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
            EXPECT_FALSE(overlap) << all[i].text << " and " << all[j].text;
        }
    }
    const auto markedItem =
        std::find_if(all.begin(), all.end(), [](const PageItem& item) { return item.text == "marked"; });
    ASSERT_NE(markedItem, all.end());
    EXPECT_TRUE(markedItem->font.bold);
    EXPECT_EQ(markedItem->font.highlight, 0xFFFF00U);
    const auto mono =
        std::find_if(all.begin(), all.end(), [](const PageItem& item) { return item.text == "monospace"; });
    ASSERT_NE(mono, all.end());
    EXPECT_EQ(mono->font.name, "Courier New") << "the name the body keeps";
    EXPECT_EQ(mono->font.points, 14);
}

} // namespace

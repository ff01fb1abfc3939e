// Tests of list formats: reading columns, groups and drop-list entries, and writing formats back.
#include "platform/runtime/ListFormat.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace rt {
namespace {

constexpr const char* BrowseFormat =
    "23R(2)|FM~ID~L(0)@n-14@#1#210L(2)|FM~Subject~@s75@#2#248L(2)|FM~Item File Name~@s99@#3#1111L(2)|F~Keywords~"
    "@s235@/#4#1020R(55)|P~Item~@s255@#5#";

struct ExpectedColumn {
    int width;
    Justify justify;
    int indent;
    std::string header;
    Justify headerJustify;
    int headerIndent;
    std::string picture;
    int field;
    int tipField;
    bool resizable;
    bool fixed;
    bool lineBreak;
};

TEST(ListFormat, browseFormat_readsFiveColumnsAndWritesTheSameText)
{
    ParsedListFormat parsed = parseListFormat(BrowseFormat);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    const std::vector<ExpectedColumn> expected = {
        {23, Justify::Right, 2, "ID", Justify::Left, 0, "n-14", 1, 0, true, true, false},
        {210, Justify::Left, 2, "Subject", Justify::Left, 2, "s75", 2, 0, true, true, false},
        {248, Justify::Left, 2, "Item File Name", Justify::Left, 2, "s99", 3, 0, true, true, false},
        {1111, Justify::Left, 2, "Keywords", Justify::Left, 2, "s235", 4, 0, false, true, true},
        {1020, Justify::Right, 55, "Item", Justify::Right, 55, "s255", 5, 6, false, false, false},
    };
    ASSERT_EQ(parsed.format.columns.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("column " + std::to_string(i + 1));
        const ListColumn& column = parsed.format.columns[i];
        const ExpectedColumn& want = expected[i];
        EXPECT_EQ(column.width, want.width);
        EXPECT_EQ(column.justify, want.justify);
        EXPECT_EQ(column.indent.value_or(-1), want.indent);
        EXPECT_EQ(column.header, want.header);
        EXPECT_EQ(column.effectiveHeaderJustify(), want.headerJustify);
        EXPECT_EQ(column.effectiveHeaderIndent(), want.headerIndent);
        EXPECT_EQ(column.pictureText, want.picture);
        EXPECT_EQ(column.field, want.field);
        EXPECT_EQ(column.tipField, want.tipField);
        EXPECT_EQ(column.resizable(), want.resizable);
        EXPECT_EQ(column.fixed(), want.fixed);
        EXPECT_EQ(column.lineBreak, want.lineBreak);
        EXPECT_FALSE(column.hasIcon());
        EXPECT_EQ(column.groupDepth, 0);
    }
    EXPECT_EQ(parsed.format.columns[0].picture.kind(), Picture::Kind::Number);
    EXPECT_EQ(parsed.format.columns[4].picture.width(), 255u);
    EXPECT_TRUE(parsed.format.hasHeaders());
    EXPECT_EQ(parsed.format.text(), BrowseFormat);
}

TEST(ListFormat, dropListFormats_readIconsTreeAndPictures)
{
    struct Case {
        const char* text;
        Justify justify;
        const char* picture;
        bool icon;
        bool tree;
        int iconField;
    };
    const Case cases[] = {
        {"20L(2)I@S32@", Justify::Left, "S32", true, false, 2},
        {"20R(2)@N2@", Justify::Right, "N2", false, false, 0},
        {"20L(2)@S32@?", Justify::Left, "S32", false, true, 0},
        {"20L(2)J@S10@", Justify::Left, "S10", true, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ParsedListFormat parsed = parseListFormat(c.text);
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        ASSERT_EQ(parsed.format.columns.size(), 1u);
        const ListColumn& column = parsed.format.columns[0];
        EXPECT_EQ(column.width, 20);
        EXPECT_EQ(column.justify, c.justify);
        EXPECT_EQ(column.indent, 2);
        EXPECT_EQ(column.pictureText, c.picture);
        EXPECT_NE(column.picture.kind(), Picture::Kind::None);
        EXPECT_EQ(column.hasIcon(), c.icon);
        EXPECT_EQ(column.tree(), c.tree);
        EXPECT_EQ(column.field, 1);
        EXPECT_EQ(column.iconField, c.iconField);
        EXPECT_FALSE(parsed.format.hasHeaders());
        EXPECT_EQ(parsed.format.text(), c.text);
    }
}

TEST(ListFormat, columnsWithoutFieldNumber_followThePreviousColumnsLastField)
{
    // Column 1 takes field 1 and its tip 2; column 2 field 3 and its icon 4; column 3 names field 9; column
    // 4 follows with 10, its icon 11 and its tip 12; column 5 then 13.
    ParsedListFormat parsed = parseListFormat("10L|P@s5@10LI@s5@10L@s5@#9#10L|JP10C");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    std::vector<std::vector<int>> fields;
    for (const ListColumn& column : parsed.format.columns) {
        fields.push_back({column.field, column.iconField, column.tipField});
    }
    EXPECT_EQ(fields, (std::vector<std::vector<int>>{{1, 0, 2}, {3, 4, 0}, {9, 0, 0}, {10, 11, 12}, {13, 0, 0}}));
}

TEST(ListFormat, columnGroups_keepTheirColumnsHeadersAndDepth)
{
    const std::string text = "[20L~Name~30L~Phone~]|M~Contact~L(1)[[10C~a~]~Inner~10R~b~]~Outer~40L~Notes~";
    ParsedListFormat parsed = parseListFormat(text);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    const ListFormat& format = parsed.format;
    ASSERT_EQ(format.columns.size(), 5u);
    std::vector<int> depths;
    for (const ListColumn& column : format.columns) {
        depths.push_back(column.groupDepth);
    }
    EXPECT_EQ(depths, (std::vector<int>{1, 1, 2, 1, 0}));

    ASSERT_EQ(format.groups.size(), 3u);
    struct ExpectedGroup {
        int first;
        int count;
        int depth;
        std::string header;
    };
    const ExpectedGroup expected[] = {{0, 2, 1, "Contact"}, {2, 2, 1, "Outer"}, {2, 1, 2, "Inner"}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("group " + std::to_string(i + 1));
        EXPECT_EQ(format.groups[i].firstColumn, expected[i].first);
        EXPECT_EQ(format.groups[i].columnCount, expected[i].count);
        EXPECT_EQ(format.groups[i].depth, expected[i].depth);
        EXPECT_EQ(format.groups[i].header, expected[i].header);
    }
    EXPECT_TRUE(format.groups[0].hasModifier('m'));
    EXPECT_EQ(format.groups[0].headerJustify, Justify::Left);
    EXPECT_EQ(format.groups[0].headerIndent, 1);
    EXPECT_EQ(format.text(), text);
}

TEST(ListFormat, unknownModifiersAndColumnStyles_areKeptAsWritten)
{
    const std::string text = "20L|MQ(3)%Z(4)_Y~H~C(2)@s5@";
    ParsedListFormat parsed = parseListFormat(text);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    const ListColumn& column = parsed.format.columns.at(0);
    EXPECT_EQ(column.modifiers, (std::vector<std::string>{"M", "Q(3)", "%", "Z(4)", "_", "Y"}));
    EXPECT_EQ(column.style, 4);
    EXPECT_TRUE(column.underline());
    EXPECT_TRUE(column.cellStyles());
    EXPECT_EQ(column.effectiveHeaderJustify(), Justify::Center);
    EXPECT_EQ(column.effectiveHeaderIndent(), 2);
    EXPECT_EQ(parsed.format.text(), text);
}

TEST(ListFormat, writtenFormat_carriesChangedHeadersWidthsIndentsAndStyles)
{
    ParsedListFormat parsed = parseListFormat("30L(2)|M@s10@#2#40R|M~Old~@s10@");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    ListColumn& first = parsed.format.columns[0];
    ListColumn& second = parsed.format.columns[1];
    first.header = "New";
    first.addHeaderPart();
    first.setStyle(3);
    first.width = 35;
    second.header = "Old[+]";
    second.setHeaderPlacement(Justify::Right, 1);
    second.setStyle(2);
    EXPECT_EQ(parsed.format.text(), "35L(2)|MZ(3)~New~@s10@#2#40R|MZ(2)~Old[+]~R(1)@s10@");

    ParsedListFormat again = parseListFormat(parsed.format.text());
    ASSERT_TRUE(again.ok()) << again.error;
    EXPECT_EQ(again.format.columns[0].style, 3);
    EXPECT_EQ(again.format.columns[1].header, "Old[+]");
    EXPECT_EQ(again.format.columns[1].effectiveHeaderIndent(), 1);
}

TEST(ListFormat, malformedFormats_keepTheColumnsBeforeTheFaultAndSayWhere)
{
    struct Case {
        std::string text;
        std::size_t columnsKept;
        std::string errorPart;
    };
    const Case cases[] = {
        {"L(2)", 0, "width"},
        {"20", 0, "justification"},
        {"20X", 0, "justification"},
        {"20L(2", 0, "parentheses"},
        {"20L()", 0, "parentheses"},
        {"20L~abc", 0, "header is not closed"},
        {"20L@s5", 0, "picture is not closed"},
        {"20L@zz@", 0, "picture \"zz\""},
        {"20L#x#", 0, "queue field"},
        {"20L#0#", 0, "queue field"},
        {"20L#2##3#", 0, "second queue field"},
        {"20L~a~~b~", 0, "second header"},
        {"20L@s1@@s2@", 0, "second picture"},
        {"20L|Z", 0, "column style"},
        {"99999L", 0, "width"},
        {"10L(99999)", 0, "parentheses"},
        {"10L|M20", 1, "was expected at position 8; not read: \"20\""},
        {"10L]", 1, "\"]\" without"},
        {"[10L20R", 2, "\"[\" without its \"]\" at position 8"},
        {"10L)", 0, "out of place"},
        {"[10L]@s5@", 1, "after a column group"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ParsedListFormat parsed = parseListFormat(c.text);
        EXPECT_FALSE(parsed.ok());
        EXPECT_NE(parsed.error.find(c.errorPart), std::string::npos) << parsed.error;
        EXPECT_EQ(parsed.format.columns.size(), c.columnsKept);
        // What was kept writes back as a format that reads without fault.
        ParsedListFormat kept = parseListFormat(parsed.format.text());
        EXPECT_TRUE(kept.ok()) << kept.error;
        EXPECT_EQ(kept.format.columns.size(), c.columnsKept);
    }
}

TEST(ListFormat, emptyAndBlankFormats_haveNoColumnsAndNoFault)
{
    for (const char* text : {"", "   "}) {
        ParsedListFormat parsed = parseListFormat(text);
        EXPECT_TRUE(parsed.ok()) << parsed.error;
        EXPECT_TRUE(parsed.format.columns.empty());
        EXPECT_FALSE(parsed.format.hasHeaders());
    }
}

// Texts built from the format's own characters, mostly malformed: reading never fails hard, and what it
// keeps writes back as a text that reads whole and writes back unchanged.
TEST(ListFormat, arbitraryTexts_readWithoutHarmAndWriteBackStably)
{
    const std::string alphabet = "0123456789LRCD()|~@#/[]MFPIJ?Zsn-_ x";
    std::mt19937 random(20240611);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length(0, 40);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        for (int n = length(random); n > 0; --n) {
            text += alphabet[pick(random)];
        }
        ParsedListFormat parsed = parseListFormat(text);
        std::string written = parsed.format.text();
        ParsedListFormat again = parseListFormat(written);
        ASSERT_TRUE(again.ok()) << "from \"" << text << "\" wrote \"" << written << "\": " << again.error;
        ASSERT_EQ(again.format.text(), written) << "from \"" << text << "\"";
        ASSERT_EQ(again.format.columns.size(), parsed.format.columns.size()) << "from \"" << text << "\"";
    }
}

TEST(ListFormat, dropListEntries_separateTextsValuesAndIcons)
{
    struct Case {
        const char* from;
        bool withIcons;
        std::vector<std::string> texts;
        std::vector<std::string> values;
        std::vector<int> icons;
    };
    const Case cases[] = {
        {"", false, {}, {}, {}},
        {"8|9|10", false, {"8", "9", "10"}, {"", "", ""}, {0, 0, 0}},
        {"Bullets|#1|Arabic numbers|#2|Lower letters|#3",
         false,
         {"Bullets", "Arabic numbers", "Lower letters"},
         {"1", "2", "3"},
         {0, 0, 0}},
        {"Black|1|Maroon|2|Automatic|0", true, {"Black", "Maroon", "Automatic"}, {"", "", ""}, {1, 2, 0}},
        {"Red|10|#r|Blue|13", true, {"Red", "Blue"}, {"r", ""}, {10, 13}},
        {"a||b", false, {"a", "", "b"}, {"", "", ""}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        std::vector<ListEntry> entries = parseListEntries(c.from, c.withIcons);
        std::vector<std::string> texts;
        std::vector<std::string> values;
        std::vector<int> icons;
        for (const ListEntry& entry : entries) {
            texts.push_back(entry.text);
            values.push_back(entry.value);
            icons.push_back(entry.icon);
        }
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(icons, c.icons);
    }
}

} // namespace
} // namespace rt

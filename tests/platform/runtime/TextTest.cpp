// Text operations: cuts, padding comparison, case folding beyond ASCII, searching, numbers.
#include "platform/runtime/Text.h"

#include "platform/runtime/Utf8.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using namespace std::string_literals;

TEST(Text, clipRemovesOnlyTrailingBlanks)
{
    EXPECT_EQ(rt::CLIP("  ab c   "), "  ab c");
    EXPECT_EQ(rt::CLIP("   "), "");
    EXPECT_EQ(rt::CLIP("tab\t"), "tab\t");
    EXPECT_EQ(rt::LEN("ab  "), 4u);
}

TEST(Text, trimBlanksRemovesOnlyTheSpacesAround)
{
    EXPECT_EQ(rt::trimBlanks("  ab c   "), "ab c");
    EXPECT_EQ(rt::trimBlanks("   "), "");
    EXPECT_EQ(rt::trimBlanks("\tab\t"), "\tab\t");
}

struct CutCase {
    std::string text;
    std::size_t count;
    std::string left;
};

TEST(Text, leftNeverSplitsACharacter)
{
    const CutCase cases[] = {
        {"hello", 3, "hel"},
        {"hello", 10, "hello"},
        {"a\xC3\xA4"s, 2, "a"},                           // "aä": the second byte of ä would be cut
        {"a\xC3\xA4"s, 3, "a\xC3\xA4"},                   // room for the whole ä
        {"\xE2\x82\xAC\xE2\x82\xAC"s, 4, "\xE2\x82\xAC"}, // "€€" cut inside the second euro
        {"\xF0\x9F\x98\x80x", 3, ""},                     // a four-byte character does not fit
        {"\xFF\xFE\xFD", 2, "\xFF\xFE"},                  // bytes that are not UTF-8 are cut one by one
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rt::LEFT(c.text, c.count), c.left) << c.text << " / " << c.count;
    }
}

TEST(Text, subTakesPositionsFromOne)
{
    struct Row {
        std::int64_t start, length;
        std::string expected;
    };
    const Row rows[] = {
        {1, 3, "abc"}, {3, 2, "cd"}, {5, 10, "ef"}, {7, 1, ""}, {0, 2, "a"}, {-1, 3, "a"}, {2, 0, ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(rt::SUB("abcdef", row.start, row.length), row.expected) << row.start << "," << row.length;
    }
    EXPECT_EQ(rt::SUB("x\xC3\xA4y"s, 2, 1), "") << "half of ä is never returned";
    EXPECT_EQ(rt::SUB("x\xC3\xA4y"s, 2, 2), "\xC3\xA4");
}

TEST(Text, blankPaddedComparison)
{
    EXPECT_TRUE(rt::textEquals("abc", "abc   "));
    EXPECT_TRUE(rt::textEquals("   ", ""));
    EXPECT_TRUE(rt::textEquals("", ""));
    EXPECT_FALSE(rt::textEquals(" abc", "abc"));
    EXPECT_FALSE(rt::textEquals("abc", "ABC"));
    EXPECT_LT(rt::compareBlankPadded("ab", "ab!"), 0) << "the padding blank sorts before '!'";
    EXPECT_LT(rt::compareBlankPadded("ab\x01", "ab"), 0) << "a control byte sorts before the padding blank";
}

TEST(Text, collationIgnoresCaseThenComparesBytes)
{
    EXPECT_LT(rt::collateTexts("apple", "Banana"), 0);
    EXPECT_GT(rt::collateTexts("Zebra", "apple"), 0);
    EXPECT_LT(rt::collateTexts("ABC", "abc"), 0) << "equal without case, then byte order decides";
    EXPECT_EQ(rt::collateTexts("abc  ", "abc"), 0);
    EXPECT_LT(rt::collateTexts("\xC3\xA4pfel"s, "\xC3\x84RMEL"s), 0) << "äpfel before ÄRMEL";
}

TEST(Text, upperFoldsAsciiAndSameLengthLetters)
{
    const std::pair<std::string, std::string> cases[] = {
        {"abc xyz 123", "ABC XYZ 123"},
        {"\xC3\xA4\xC3\xB6\xC3\xBC", "\xC3\x84\xC3\x96\xC3\x9C"}, // äöü -> ÄÖÜ
        {"\xD0\xB6\xD0\xBA", "\xD0\x96\xD0\x9A"},                 // Cyrillic жк -> ЖК
        {"\xCE\xB1\xCF\x89", "\xCE\x91\xCE\xA9"},                 // Greek αω -> ΑΩ
        {"\xC3\x9F", "\xC3\x9F"},                                 // ß has no single upper-case form
        {"\xC8\xBF", "\xC8\xBF"},                                 // ȿ upper-cases to a three-byte letter: kept
        {"\xC3", "\xC3"},                                         // a cut sequence stays as it is
        {"\x00\x61\xFF"s, "\x00\x41\xFF"s},                       // binary bytes stay, the a folds
    };
    for (const auto& [text, upper] : cases) {
        EXPECT_EQ(rt::UPPER(text), upper);
        EXPECT_EQ(rt::UPPER(text).size(), text.size());
    }
}

// Long texts go through the block-wise fold; single characters and short runs through the character loop.
// Both must give the same bytes, wherever blocks, sequences and stray bytes fall.
TEST(Text, upperOfALongTextEqualsUpperOfItsCharactersOneByOne)
{
    const std::string pieces[] = {"a",
                                  "Z",
                                  "q",
                                  " ",
                                  "\t",
                                  "0",
                                  "\x7F",
                                  "\xC3\xA4",
                                  "\xC3\x84",
                                  "\xCE\xB1",
                                  "\xCF\x82",
                                  "\xE6\x9D\xB1",
                                  "\xEF\xBD\x81",
                                  "\xF0\x90\x90\xA8",
                                  "\xC3",
                                  "\xFF",
                                  "\x80",
                                  std::string(1, '\0'),
                                  "lorem ipsum dolor sit amet, "};
    std::mt19937 random(3);
    for (int round = 0; round < 300; ++round) {
        std::string text;
        const int count = static_cast<int>(random() % 80);
        for (int n = 0; n < count; ++n) {
            text += pieces[random() % std::size(pieces)];
        }
        std::string whole = text;
        rt::utf8UpperInPlace(whole);
        // The same text folded a byte run at a time: each ASCII byte alone, each run of other bytes alone.
        std::string pieceWise = text;
        for (std::size_t pos = 0; pos < pieceWise.size();) {
            std::size_t end = pos + 1;
            if (static_cast<unsigned char>(pieceWise[pos]) >= 0x80) {
                while (end < pieceWise.size() && static_cast<unsigned char>(pieceWise[end]) >= 0x80) {
                    ++end;
                }
            }
            rt::utf8UpperInPlace(pieceWise.data() + pos, end - pos);
            pos = end;
        }
        ASSERT_EQ(whole, pieceWise) << "round " << round;
    }
}

TEST(Text, findAsciiUpperFindsWhatFindingInTheUpperCasedTextFinds)
{
    const std::string pieces[] = {
        "a",    "B",    "k",  "K",  " ",  "e", "E",  "\xC3\xA4",           "\xCE\xB1",    "\xE6\x9D\xB1",
        "\xFF", "\xC3", "ke", "KE", "kk", "q", "Qz", std::string(1, '\0'), "lorem ipsum "};
    std::mt19937 random(9);
    int found = 0;
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        for (int n = static_cast<int>(random() % 60); n > 0; --n) {
            text += pieces[random() % std::size(pieces)];
        }
        std::string needle;
        for (int n = 1 + static_cast<int>(random() % 4); n > 0; --n) {
            needle += "AEKQZ "[random() % 6];
        }
        std::string upper = text;
        rt::utf8UpperInPlace(upper);
        const std::size_t expected = upper.find(needle);
        ASSERT_EQ(rt::findAsciiUpper(text, needle), expected) << "round " << round << " needle " << needle;
        found += expected != std::string::npos ? 1 : 0;
    }
    EXPECT_GT(found, 200);
}

TEST(Text, instringWithStartAndStep)
{
    struct Row {
        std::string needle, text;
        std::int64_t step, start;
        std::size_t expected;
    };
    const Row rows[] = {
        {"cat", "concatenate", 1, 1, 4}, {"cat", "concatenate", 1, 5, 0}, {"ab", "xxabab", 1, 4, 5},
        {"ab", "xabab", 2, 1, 0}, // positions 1, 3, 5 only
        {"ab", "xabab", 2, 2, 2}, // positions 2, 4
        {"ab", "abxab", 3, 1, 1},        {"b", "abc", 1, 3, 0},           {"", "abc", 1, 1, 0},
        {"abcd", "abc", 1, 1, 0},        {"a", "abc", 0, 1, 0},           {"a", "abc", 1, 0, 0},
        {"A\0B"s, "xxA\0B"s, 1, 1, 3},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(rt::INSTRING(row.needle, row.text, row.step, row.start), row.expected)
            << row.needle << " in " << row.text << " step " << row.step << " start " << row.start;
    }
    std::string longText(70000, 'x');
    longText.replace(65000, 4, "NEED");
    EXPECT_EQ(rt::INSTRING("NEED", longText), 65001u);
}

TEST(Text, numericAndConversions)
{
    struct Row {
        std::string text;
        bool numeric;
        std::int64_t integer;
    };
    const Row rows[] = {
        {"42", true, 42},   {" -7 ", true, -7},
        {"+3", true, 3},    {"3.9", true, 3},
        {"-3.9", true, -3}, {".5", true, 0},
        {"5.", true, 5},    {"?", false, 0},
        {"", false, 0},     {"   ", false, 0},
        {"1e3", false, 0},  {"12abc", false, 0},
        {"- 1", false, 0},  {"9223372036854775807", true, INT64_MAX},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(rt::NUMERIC(row.text), row.numeric) << row.text;
        EXPECT_EQ(rt::textToInteger(row.text), row.integer) << row.text;
    }
    EXPECT_DOUBLE_EQ(rt::textToReal("2.25"), 2.25);
    EXPECT_EQ(rt::numberToText(std::int64_t{-1522}), "-1522");
    EXPECT_EQ(rt::numberToText(2.5), "2.5");
    EXPECT_EQ(rt::numberToText(3.0), "3");
    EXPECT_EQ(rt::textToReal(rt::numberToText(0.1)), 0.1);
}

TEST(Text, truthValueIsNotBlank)
{
    EXPECT_TRUE(rt::textIsTrue("1"));
    EXPECT_TRUE(rt::textIsTrue("0")) << "any non-blank text is true";
    EXPECT_FALSE(rt::textIsTrue(""));
    EXPECT_FALSE(rt::textIsTrue("   "));
}

} // namespace

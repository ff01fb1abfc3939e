// Display pictures: parsing, screen text in both kinds, typed text taken back, and the round trip.
#include "platform/runtime/Picture.h"

#include "platform/runtime/Text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;
using Kind = rt::Picture::Kind;

const std::string aUmlaut = "\xC3\xA4";  // ä, two bytes
const std::string euro = "\xE2\x82\xAC"; // €, three bytes

rt::Picture picture(std::string_view text)
{
    std::optional<rt::Picture> parsed = rt::Picture::parse(text);
    EXPECT_TRUE(parsed.has_value()) << "picture " << text;
    return parsed.value_or(rt::Picture{});
}

TEST(Picture, parseAcceptsBothCasesWithOrWithoutAtSigns)
{
    struct Row {
        std::string text;
        Kind kind;
        std::size_t width, decimals;
    };
    const Row rows[] = {
        {"", Kind::None, 0, 0},         {"s254", Kind::String, 254, 0},
        {"s9", Kind::String, 9, 0},     {"@s75@", Kind::String, 75, 0},
        {"@S32@", Kind::String, 32, 0}, {"S10", Kind::String, 10, 0},
        {"n-14", Kind::Number, 14, 0},  {"@n-14@", Kind::Number, 14, 0},
        {"@N2@", Kind::Number, 2, 0},   {"N-14", Kind::Number, 14, 0},
        {"n10.2", Kind::Number, 10, 2}, {"@N-7.3@", Kind::Number, 7, 3},
        {"n5.0", Kind::Number, 5, 0},   {"s65535", Kind::String, rt::Picture::maxWidth, 0},
    };
    for (const auto& row : rows) {
        std::optional<rt::Picture> parsed = rt::Picture::parse(row.text);
        ASSERT_TRUE(parsed.has_value()) << row.text;
        EXPECT_EQ(parsed->kind(), row.kind) << row.text;
        EXPECT_EQ(parsed->width(), row.width) << row.text;
        EXPECT_EQ(parsed->decimals(), row.decimals) << row.text;
    }
}

TEST(Picture, parseRefusesWhatIsNotAPicture)
{
    const std::string refused[] = {
        "s",       "s0",     "n",    "n-",   "n-0", "x5",   "s-5",    "s5.2",   "n10.",
        "n10.2.1", "n10.-2", "@s75", "s75@", "@@",  "@",    "@@s5@@", " s75",   "s75 ",
        "s7a",     "n 14",   "ns5",  "s+5",  "sn5", "n3.2", "n1.1",   "s65536", "s99999999999999999999999",
    };
    for (const auto& text : refused) {
        EXPECT_FALSE(rt::Picture::parse(text).has_value()) << text;
    }
}

TEST(Picture, defaultPictureShowsAndTakesValuesUnchanged)
{
    const rt::Picture none = picture("");
    const std::string value = "  any " + euro + " text, " + std::string(300, 'x') + "  ";
    EXPECT_EQ(none.show(value), value);
    const rt::Picture::Taken taken = none.take(value);
    EXPECT_TRUE(taken.ok());
    EXPECT_EQ(taken.value, value);
}

TEST(Picture, stringCutsAtCharacterBoundaryInBothDirections)
{
    struct Row {
        std::string picture;
        std::string value;
        std::string expected;
    };
    const Row rows[] = {
        {"s3", "abcdef", "abc"},
        {"s3", "ab", "ab"}, // no padding
        {"s3", "", ""},
        {"s3", "ab   ", "ab "},                     // blanks are kept up to the width
        {"s2", "a" + aUmlaut, "a"},                 // the ä would be split
        {"s3", "a" + aUmlaut + "b", "a" + aUmlaut}, // exactly room for the ä
        {"s2", euro + "uro", ""},                   // nothing before the euro
        {"s4", "a" + euro + "b", "a" + euro},       // the euro ends on the width
        {"s5", "a" + euro + aUmlaut, "a" + euro},   // the ä would start on the width
        {"@S10@", "0123456789" + aUmlaut, "0123456789"},
    };
    for (const auto& row : rows) {
        const rt::Picture cut = picture(row.picture);
        EXPECT_EQ(cut.show(row.value), row.expected) << row.picture << " " << row.value;
        const rt::Picture::Taken taken = cut.take(row.value);
        EXPECT_TRUE(taken.ok());
        EXPECT_EQ(taken.value, row.expected) << row.picture << " " << row.value;
    }
}

struct NumberRow {
    std::string picture;
    std::string value;
    std::string shown; // before right-justification
};

TEST(Picture, numberIsRoundedAndRightJustified)
{
    const NumberRow rows[] = {
        {"n-14", "42", "42"},
        {"n-14", "-42", "-42"},
        {"n14", "-42", "-42"}, // a picture without '-' still shows the sign
        {"n-14", "+7", "7"},
        {"n-14", " 007 ", "7"},
        {"n-14", "12.5", "13"},
        {"n-14", "-12.5", "-13"},
        {"n-14", "12.49", "12"},
        {"n-14", ".5", "1"},
        {"n-14", "-0.4", "0"},
        {"n-14", "5.", "5"},
        {"n-14", "12345678901234", "12345678901234"},
        {"n-14", "-1234567890123", "-1234567890123"},
        {"n20", "12345678901234567891", "12345678901234567891"}, // beyond what a double holds exactly
        {"n10.2", "1.5", "1.50"},
        {"n10.2", "0", "0.00"},
        {"n10.2", "2.675", "2.68"},
        {"n10.2", "-0.005", "-0.01"},
        {"n10.2", "-0.001", "0.00"},
        {"n10.2", "9.999", "10.00"},
        {"n10.2", "-99.995", "-100.00"},
    };
    for (const auto& row : rows) {
        const rt::Picture number = picture(row.picture);
        const std::string expected = std::string(number.width() - row.shown.size(), ' ') + row.shown;
        EXPECT_EQ(number.show(row.value), expected) << row.picture << " " << row.value;
    }
}

TEST(Picture, numberThatIsNotANumberShowsAsZero)
{
    const rt::Picture number = picture("n4");
    for (const std::string value : {"", "   ", "abc", "12a", "1e5", "-"}) {
        EXPECT_EQ(number.show(value), "   0") << value;
    }
}

TEST(Picture, numberThatDoesNotFitShowsHashes)
{
    const NumberRow rows[] = {
        {"n-14", "123456789012345", ""},
        {"n-14", "-12345678901234", ""},  // the sign does not fit: never shown as positive
        {"n-14", "99999999999999.5", ""}, // fits only before rounding
        {"n2", "-10", ""},
        {"n1", "-5", ""},
        {"n2", "99.5", ""},
        {"n6.2", "1000", ""},
        {"@N2@", "100", ""},
    };
    for (const auto& row : rows) {
        const rt::Picture number = picture(row.picture);
        EXPECT_EQ(number.show(row.value), std::string(number.width(), '#')) << row.picture << " " << row.value;
    }
}

TEST(Picture, numberTakesTypedTextAsDecimalText)
{
    struct Row {
        std::string picture;
        std::string typed;
        std::string value;
    };
    const Row rows[] = {
        {"n-14", "42", "42"},       {"n-14", "  42 ", "42"},      {"n-14", "", "0"},       {"n-14", "   ", "0"},
        {"n-14", "+42", "42"},      {"n-14", "-42", "-42"},       {"n-14", "007", "7"},    {"n-14", "-0", "0"},
        {"n-14", "12.5", "13"},     {"n-14", "-12.5", "-13"},     {"n-14", "12.4", "12"},  {"n-14", "-0.4", "0"},
        {"n-14", ".5", "1"},        {"n-14", "5.", "5"},          {"n10.2", "1.5", "1.5"}, {"n10.2", "2.50", "2.5"},
        {"n10.2", "1.239", "1.24"}, {"n10.2", "-0.005", "-0.01"}, {"n10.2", "0.004", "0"}, {"n10.2", "9.995", "10"},
        {"n10.2", "-3", "-3"},      {"n10.2", "0.10", "0.1"},
    };
    for (const auto& row : rows) {
        const rt::Picture::Taken taken = picture(row.picture).take(row.typed);
        EXPECT_TRUE(taken.ok()) << row.picture << " '" << row.typed << "': " << taken.error;
        EXPECT_EQ(taken.value, row.value) << row.picture << " '" << row.typed << "'";
    }
}

TEST(Picture, numberRefusesTextThatIsNotANumber)
{
    struct Row {
        std::string typed;
        std::string error;
    };
    const Row rows[] = {
        {"12a", "\"12a\" is not a number."},     {" 12a  ", "\"12a\" is not a number."},
        {"1e5", "\"1e5\" is not a number."},     {"1,000", "\"1,000\" is not a number."},
        {"--1", "\"--1\" is not a number."},     {"+", "\"+\" is not a number."},
        {"-", "\"-\" is not a number."},         {".", "\".\" is not a number."},
        {"1.2.3", "\"1.2.3\" is not a number."}, {"1 2", "\"1 2\" is not a number."},
        {"0x10", "\"0x10\" is not a number."},   {"\t5", "\"\t5\" is not a number."},
    };
    const rt::Picture number = picture("n-14");
    for (const auto& row : rows) {
        const rt::Picture::Taken taken = number.take(row.typed);
        EXPECT_FALSE(taken.ok()) << row.typed;
        EXPECT_EQ(taken.error, row.error);
    }
}

TEST(Picture, numberAcceptsWhatTheRuntimeCallsANumber)
{
    const rt::Picture number = picture("n-14");
    for (const std::string text : {"12", "-.5", "+5.", " 3 ", ".", "+", "1e3", "\t5", "5\t", "0x1", "1_0", "--1"}) {
        EXPECT_EQ(number.take(text).ok(), rt::NUMERIC(text)) << "'" << text << "'";
    }
}

TEST(Picture, takingTheScreenTextGivesBackTheValue)
{
    struct Row {
        std::string picture;
        std::string value;
    };
    const Row rows[] = {
        {"s254", "Search " + euro + aUmlaut},
        {"s9", "123456789"},
        {"s8", "ab" + euro + aUmlaut},
        {"@s75@", ""},
        {"@S32@", std::string(30, 'x') + aUmlaut},
        {"n-14", "0"},
        {"n-14", "7"},
        {"n-14", "-7"},
        {"n-14", "12345678901234"},
        {"n-14", "-1234567890123"},
        {"@n-14@", "2147483647"},
        {"@N2@", "99"},
        {"@N2@", "-9"},
        {"n10.2", "1.5"},
        {"n10.2", "-12.25"},
        {"n10.2", "0.05"},
        {"n10.2", "-999999.99"},
    };
    for (const auto& row : rows) {
        const rt::Picture p = picture(row.picture);
        const rt::Picture::Taken taken = p.take(p.show(row.value));
        EXPECT_TRUE(taken.ok()) << row.picture << " " << row.value << ": " << taken.error;
        EXPECT_EQ(taken.value, row.value) << row.picture << " shows '" << p.show(row.value) << "'";
    }
}

} // namespace

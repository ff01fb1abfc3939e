// Writing item bodies: every formatting the editor's tools make comes back unchanged from the reader.
#include "platform/rtf/RtfWriter.h"

#include "platform/rtf/RtfReader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using rt::BulletStyle;
using rt::ParagraphAlignment;
using rt::RichCharFormat;
using rt::RichDocument;
using rt::RichParagraph;

RichDocument oneRun(const std::function<void(RichCharFormat&)>& change, std::string text = "Some text")
{
    RichParagraph paragraph;
    paragraph.runs.push_back({RichCharFormat{}, std::move(text)});
    change(paragraph.runs[0].format);
    return RichDocument{{paragraph}};
}

RichDocument oneParagraph(const std::function<void(RichParagraph&)>& change)
{
    RichParagraph paragraph;
    paragraph.runs.push_back({RichCharFormat{}, "Paragraph text"});
    change(paragraph);
    return RichDocument{{paragraph}};
}

std::string describe(const RichDocument& document)
{
    return rt::WriteRtf(document) + "\nreads as:\n" + rt::WriteRtf(rt::ReadRtf(rt::WriteRtf(document)));
}

void expectRoundTrip(const char* name, const RichDocument& document)
{
    const std::string rtf = rt::WriteRtf(document);
    EXPECT_EQ(rt::ReadRtf(rtf), document) << name << "\n" << describe(document);
    for (const char c : rtf) {
        ASSERT_LT(static_cast<unsigned char>(c), 0x80U) << name << ": RTF is 7-bit text";
    }
}

TEST(RtfWriter, characterFormatting_roundTrips)
{
    struct Row {
        const char* name;
        std::function<void(RichCharFormat&)> change;
    };
    const Row rows[] = {
        {"default", [](RichCharFormat&) {}},
        {"bold", [](RichCharFormat& f) { f.bold = true; }},
        {"italic", [](RichCharFormat& f) { f.italic = true; }},
        {"underline", [](RichCharFormat& f) { f.underline = true; }},
        {"all three", [](RichCharFormat& f) { f.bold = f.italic = f.underline = true; }},
        {"font name", [](RichCharFormat& f) { f.fontName = "Courier New"; }},
        {"font name with markup characters", [](RichCharFormat& f) { f.fontName = "Odd {Font}; \\ name"; }},
        {"font name beyond ASCII", [](RichCharFormat& f) { f.fontName = "\xEF\xBC\xAD\xEF\xBC\xB3 Mincho"; }},
        {"smallest size", [](RichCharFormat& f) { f.sizePoints = 8; }},
        {"largest size", [](RichCharFormat& f) { f.sizePoints = 72; }},
        {"half point size", [](RichCharFormat& f) { f.sizePoints = 10.5; }},
        {"charset", [](RichCharFormat& f) { f.charset = 204; }},
        {"symbol charset", [](RichCharFormat& f) { f.charset = 2; }},
        {"colour from the list", [](RichCharFormat& f) { f.color = rt::toolColor(10); }},
        {"black is not automatic", [](RichCharFormat& f) { f.color = rt::toolColor(1); }},
        {"colour from elsewhere",
         [](RichCharFormat& f) {
             f.color = rt::RichColor{1, 2, 3};
         }},
        {"highlight", [](RichCharFormat& f) { f.highlight = rt::toolColor(12); }},
        {"same colour and highlight", [](RichCharFormat& f) { f.color = f.highlight = rt::toolColor(16); }},
    };
    for (const Row& row : rows) {
        expectRoundTrip(row.name, oneRun(row.change));
    }
}

TEST(RtfWriter, everyToolColour_roundTripsAsFontColourAndHighlight)
{
    for (int number = 1; number <= 16; ++number) {
        const auto color = rt::toolColor(number);
        ASSERT_TRUE(color.has_value());
        expectRoundTrip("font colour", oneRun([&](RichCharFormat& f) { f.color = color; }));
        expectRoundTrip("highlight", oneRun([&](RichCharFormat& f) { f.highlight = color; }));
    }
    EXPECT_FALSE(rt::toolColor(0).has_value());
    EXPECT_FALSE(rt::toolColor(17).has_value());
}

TEST(RtfWriter, paragraphFormatting_roundTrips)
{
    struct Row {
        const char* name;
        std::function<void(RichParagraph&)> change;
    };
    const Row rows[] = {
        {"left", [](RichParagraph&) {}},
        {"center", [](RichParagraph& p) { p.alignment = ParagraphAlignment::Center; }},
        {"right", [](RichParagraph& p) { p.alignment = ParagraphAlignment::Right; }},
        {"justify", [](RichParagraph& p) { p.alignment = ParagraphAlignment::Justify; }},
        {"indents", [](RichParagraph& p) { p.leftIndent = 720, p.firstLineIndent = -360, p.rightIndent = 1440; }},
        {"tab stops",
         [](RichParagraph& p) {
             p.tabStops = {360, 1440, 5000};
         }},
        {"bullet", [](RichParagraph& p) { p.bullet = BulletStyle::Bullet; }},
        {"arabic numbers", [](RichParagraph& p) { p.bullet = BulletStyle::Arabic; }},
        {"lower letters", [](RichParagraph& p) { p.bullet = BulletStyle::LowerLetter; }},
        {"upper letters", [](RichParagraph& p) { p.bullet = BulletStyle::UpperLetter; }},
        {"lower roman", [](RichParagraph& p) { p.bullet = BulletStyle::LowerRoman; }},
        {"upper roman", [](RichParagraph& p) { p.bullet = BulletStyle::UpperRoman; }},
        {"no text", [](RichParagraph& p) { p.runs.clear(); }},
        {"everything",
         [](RichParagraph& p) {
             p.alignment = ParagraphAlignment::Right;
             p.leftIndent = 100;
             p.tabStops = {200};
             p.bullet = BulletStyle::UpperRoman;
             p.runs[0].format.bold = true;
         }},
    };
    for (const Row& row : rows) {
        expectRoundTrip(row.name, oneParagraph(row.change));
    }
}

TEST(RtfWriter, text_roundTrips)
{
    struct Row {
        const char* name;
        std::string text;
    };
    const Row rows[] = {
        {"markup characters", "a{b}c\\d;e"},
        {"tabs", "name\tvalue"},
        {"line break", "first\xE2\x80\xA8second"},
        {"leading and trailing blanks", "  padded  "},
        {"Western", "caf\xC3\xA9 \xE2\x82\xAC"},
        {"Cyrillic", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
        {"beyond the first plane", "smile \xF0\x9F\x98\x80"},
        {"digits after a character", "\xC3\xA9"
                                     "123"},
        {"replacement character", "\xEF\xBF\xBD"},
    };
    for (const Row& row : rows) {
        expectRoundTrip(row.name, oneRun([](RichCharFormat&) {}, row.text));
    }
}

TEST(RtfWriter, bodiesInEveryCharset_readTheSameAfterWritingAgain)
{
    struct Row {
        const char* name;
        std::string rtf;
    };
    const Row rows[] = {
        {"charset after part of the font name", R"({\rtf1{\fonttbl{\f1\'e1\u946?\\x\fcharset130 Tahoma;}}\f1 text})"},
        {"backslash in Korean Johab text", R"({\rtf1{\fonttbl{\f1\fcharset130 Batang;}}\f1 a\u92?b\{c\}})"},
    };
    for (const Row& row : rows) {
        expectRoundTrip(row.name, rt::ReadRtf(row.rtf));
    }
}

TEST(RtfWriter, documentShapes_roundTrip)
{
    RichParagraph bold;
    bold.runs.push_back({RichCharFormat{}, "plain "});
    bold.runs.push_back({RichCharFormat{}, "bold"});
    bold.runs[1].format.bold = true;
    bold.runs.push_back({RichCharFormat{}, " plain again"});
    RichParagraph numbered;
    numbered.bullet = BulletStyle::Arabic;
    numbered.runs.push_back({RichCharFormat{}, "item"});
    RichParagraph empty;

    struct Row {
        const char* name;
        RichDocument document;
    };
    const Row rows[] = {
        {"no paragraphs", RichDocument{}},
        {"one empty paragraph", RichDocument{{empty}}},
        {"empty paragraph at the end", RichDocument{{bold, empty}}},
        {"runs switch back", RichDocument{{bold, bold}}},
        {"a numbered list of three", RichDocument{{numbered, numbered, numbered, bold}}},
    };
    for (const Row& row : rows) {
        expectRoundTrip(row.name, row.document);
    }
}

TEST(RtfWriter, untidyModel_isWrittenAsTheReaderWouldKeepIt)
{
    RichParagraph paragraph;
    paragraph.runs.push_back({RichCharFormat{}, "one"});
    paragraph.runs.push_back({RichCharFormat{}, ""});
    paragraph.runs.push_back({RichCharFormat{}, " two\nthree\x01\xFF"});

    const auto document = rt::ReadRtf(rt::WriteRtf(RichDocument{{paragraph}}));

    ASSERT_EQ(document.paragraphs.size(), 1U);
    ASSERT_EQ(document.paragraphs[0].runs.size(), 1U);
    EXPECT_EQ(document.paragraphs[0].runs[0].text, "one two\xE2\x80\xA8three\xEF\xBF\xBD");
}

TEST(RtfWriter, bulletsAndNumbers_useTheWordsOtherReadersKnow)
{
    struct Row {
        BulletStyle style;
        const char* word;
        const char* thirdLabel;
    };
    const Row rows[] = {
        {BulletStyle::Bullet, "\\pnlvlblt", "{\\pntext \\u8226?\\tab}"},
        {BulletStyle::Arabic, "\\pndec", "{\\pntext 3.\\tab}"},
        {BulletStyle::LowerLetter, "\\pnlcltr", "{\\pntext c.\\tab}"},
        {BulletStyle::UpperLetter, "\\pnucltr", "{\\pntext C.\\tab}"},
        {BulletStyle::LowerRoman, "\\pnlcrm", "{\\pntext iii.\\tab}"},
        {BulletStyle::UpperRoman, "\\pnucrm", "{\\pntext III.\\tab}"},
    };
    for (const Row& row : rows) {
        RichParagraph paragraph;
        paragraph.bullet = row.style;
        paragraph.runs.push_back({RichCharFormat{}, "x"});
        const std::string rtf = rt::WriteRtf(RichDocument{{paragraph, paragraph, paragraph}});
        EXPECT_NE(rtf.find(row.word), std::string::npos) << rtf;
        EXPECT_NE(rtf.find(row.thirdLabel), std::string::npos) << rtf;
    }
}

TEST(RtfWriter, output_isOneBalancedRtfGroup)
{
    RichParagraph paragraph;
    paragraph.bullet = BulletStyle::Bullet;
    paragraph.runs.push_back({RichCharFormat{}, "{unbalanced \\ text"});
    const std::string rtf = rt::WriteRtf(RichDocument{{paragraph}});

    ASSERT_TRUE(rtf.starts_with("{\\rtf1"));
    int depth = 0;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') {
            ++i;
        } else if (rtf[i] == '{') {
            ++depth;
        } else if (rtf[i] == '}') {
            --depth;
            ASSERT_TRUE(depth > 0 || i + 1 == rtf.size()) << rtf;
        }
    }
    EXPECT_EQ(depth, 0);
}

} // namespace

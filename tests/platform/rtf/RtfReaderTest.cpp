// Reading item bodies: RTF from other programs, code pages, malformed input and plain text.
#include "platform/rtf/RtfReader.h"

#include "platform/rtf/RtfWriter.h"
#include "tests/support/RtfSamples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using rt::BulletStyle;
using rt::ParagraphAlignment;
using rt::ReadableText;
using rt::ReadRtf;
using rt::RichColor;

TEST(RtfReader, wordPadDocument_keepsTextFontsColoursAndParagraphs)
{
    const rt::RichDocument document = ReadRtf(testing_support::rtfSample("wordpad.rtf"));

    EXPECT_EQ(ReadableText(document), "Title\n"
                                      "Plain italic and underlined, red and marked.\n"
                                      "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 caf\xC3\xA9 \xE2\x82\xAC\n"
                                      "\n"
                                      "Tabbed\ttext");
    ASSERT_EQ(document.paragraphs.size(), 5U);

    const auto& title = document.paragraphs[0];
    EXPECT_EQ(title.alignment, ParagraphAlignment::Center);
    ASSERT_EQ(title.runs.size(), 1U);
    EXPECT_TRUE(title.runs[0].format.bold);
    EXPECT_EQ(title.runs[0].format.fontName, "Calibri");
    EXPECT_EQ(title.runs[0].format.sizePoints, 14);

    const auto& plain = document.paragraphs[1];
    EXPECT_EQ(plain.alignment, ParagraphAlignment::Left);
    ASSERT_EQ(plain.runs.size(), 9U);
    EXPECT_EQ(plain.runs[1].text, "italic");
    EXPECT_TRUE(plain.runs[1].format.italic);
    EXPECT_EQ(plain.runs[3].text, "underlined");
    EXPECT_TRUE(plain.runs[3].format.underline);
    EXPECT_EQ(plain.runs[5].text, "red");
    EXPECT_EQ(plain.runs[5].format.color, (RichColor{255, 0, 0}));
    EXPECT_EQ(plain.runs[7].text, "marked");
    EXPECT_EQ(plain.runs[7].format.highlight, (RichColor{255, 255, 0}));
    EXPECT_FALSE(plain.runs[8].format.color.has_value());
    EXPECT_FALSE(plain.runs[8].format.highlight.has_value());

    const auto& cyrillic = document.paragraphs[2];
    ASSERT_EQ(cyrillic.runs.size(), 2U);
    EXPECT_EQ(cyrillic.runs[0].format.fontName, "Times New Roman CYR");
    EXPECT_EQ(cyrillic.runs[0].format.charset, 204);
    EXPECT_EQ(cyrillic.runs[1].format.fontName, "Calibri");

    const auto& tabbed = document.paragraphs[4];
    EXPECT_EQ(tabbed.leftIndent, 720);
    EXPECT_EQ(tabbed.firstLineIndent, -360);
    EXPECT_EQ(tabbed.tabStops, (std::vector<int>{720, 2880}));
}

TEST(RtfReader, wordProcessorDocument_skipsDestinationsAndReadsBulletsAndUnicode)
{
    const rt::RichDocument document = ReadRtf(testing_support::rtfSample("wordprocessor.rtf"));

    EXPECT_EQ(ReadableText(document), "Justified text with a link.\n"
                                      "First bullet\n"
                                      "First number\n"
                                      "\xE4\xB8\xAD\xE6\x96\x87 and \xF0\x9F\x98\x80 and em\xE2\x80\x94"
                                      "dash\nnext\xC2\xA0line");
    ASSERT_EQ(document.paragraphs.size(), 4U);

    const auto& justified = document.paragraphs[0];
    EXPECT_EQ(justified.alignment, ParagraphAlignment::Justify);
    EXPECT_EQ(justified.runs[0].format.fontName, "Times New Roman");
    EXPECT_EQ(justified.runs[0].format.sizePoints, 10);
    ASSERT_EQ(justified.runs.size(), 3U);
    EXPECT_EQ(justified.runs[1].text, "link");
    EXPECT_TRUE(justified.runs[1].format.underline);
    EXPECT_EQ(justified.runs[1].format.color, (RichColor{0, 128, 0}));

    EXPECT_EQ(document.paragraphs[1].bullet, BulletStyle::Bullet);
    EXPECT_EQ(document.paragraphs[1].leftIndent, 360);
    EXPECT_EQ(document.paragraphs[1].runs[0].format.fontName, "Arial");
    EXPECT_EQ(document.paragraphs[2].bullet, BulletStyle::Arabic);
    EXPECT_EQ(document.paragraphs[3].bullet, BulletStyle::None);
}

TEST(RtfReader, hexCharacters_followTheFontCharsetOrTheDocumentCodePage)
{
    struct Row {
        const char* name;
        std::string rtf;
        std::string text;
    };
    const Row rows[] = {
        {"ansi default", R"({\rtf1\ansi \'80 caf\'e9})", "\xE2\x82\xAC caf\xC3\xA9"},
        {"raw Western bytes", "{\\rtf1\\ansi caf\xE9}", "caf\xC3\xA9"},
        {"document code page", R"({\rtf1\ansi\ansicpg1251{\fonttbl{\f0 Arial;}}\f0 \'cf})", "\xD0\x9F"},
        {"font charset beats code page", R"({\rtf1\ansi{\fonttbl{\f0\fcharset238 Arial CE;}}\f0 \'b9})", "\xC4\x85"},
        {"double-byte charset", R"({\rtf1\ansi{\fonttbl{\f0\fcharset128 MS Gothic;}}\f0 \'82\'a0})", "\xE3\x81\x82"},
        {"Vietnamese keeps its last letter", R"({\rtf1\ansi{\fonttbl{\f0\fcharset163 Times;}}\f0 Vi\'eat})",
         "Vi\xC3\xAAt"},
        {"Vietnamese letter before a byte that does not decode",
         R"({\rtf1\ansi{\fonttbl{\f0\fcharset163 Times;}}\f0 ba\'81x})", "ba\xEF\xBF\xBDx"},
        {"Macintosh", R"({\rtf1\mac \'8e})", "\xC3\xA9"},
        {"unicode with two fallback bytes", R"({\rtf1\uc2\u1055\'cf\'cf!})", "\xD0\x9F!"},
        {"fallback ends at a group", R"({\rtf1{\uc3\u1055 ?}x})", "\xD0\x9Fx"},
        {"negative unicode", R"({\rtf1\u-4064?})", "\xEF\x80\xA0"},
        {"lone surrogate", R"({\rtf1\u-10179?x})", "\xEF\xBF\xBDx"},
        {"escaped symbols", R"({\rtf1 \{a\}\\b\~c\_d})",
         "{a}\\b\xC2\xA0"
         "c\xE2\x80\x91"
         "d"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ReadableText(row.rtf), row.text) << row.name;
    }
}

TEST(RtfReader, fontName_readsTheSameWhereverItsCharsetStands)
{
    struct Row {
        const char* name;
        std::string charsetFirst;
        std::string charsetAfter;
        std::string fontName;
    };
    const Row rows[] = {
        {"Korean Johab backslash", R"({\f1\fcharset130 a\\b Tahoma;})", R"({\f1 a\\b \fcharset130 Tahoma;})",
         "a\xE2\x82\xA9"
         "b Tahoma"},
        {"bytes and unicode", R"({\f1\fcharset204 \'cf\u946?\'cf Arial;})",
         R"({\f1\'cf\u946?\'cf \fcharset204 Arial;})", "\xD0\x9F\xCE\xB2\xD0\x9F Arial"},
        {"double-byte character split by the charset", R"({\f1\fcharset128\'82\'a0 Gothic;})",
         R"({\f1\'82\fcharset128\'a0 Gothic;})", "\xE3\x81\x82 Gothic"},
    };
    for (const Row& row : rows) {
        for (const std::string& entry : {row.charsetFirst, row.charsetAfter}) {
            const auto document = ReadRtf(R"({\rtf1{\fonttbl)" + entry + R"(}\f1 x})");
            ASSERT_EQ(document.paragraphs.size(), 1U) << row.name;
            EXPECT_EQ(document.paragraphs[0].runs[0].format.fontName, row.fontName) << row.name << ": " << entry;
        }
    }
}

TEST(RtfReader, malformedInput_keepsTheTextAndNeverFails)
{
    struct Row {
        const char* name;
        std::string rtf;
        std::string text;
    };
    const Row rows[] = {
        {"cut inside a word", R"({\rtf1 Hello \b wor)", "Hello wor"},
        {"cut after a backslash", "{\\rtf1 x\\", "x"},
        {"cut inside a hex character", R"({\rtf1 abc\')", "abc"},
        {"cut inside a destination", R"({\rtf1 kept{\*\foo lost)", "kept"},
        {"closing braces too many", R"({\rtf1 a}} b})", "a\n b"},
        {"closing braces missing", R"({\rtf1{\b bold)", "bold"},
        {"unknown words and destinations", R"({\rtf1 {\*\unknown {nested} hidden} shown \unknownword text})",
         " shown text"},
        {"destination word inside text", R"({\rtf1 before\pn after\fonttbl end})", "beforeafterend"},
        {"huge numbers", R"({\rtf1\fs99999999999999999999 big\li-99999999999999999999 text\cf123456789 !})",
         "bigtext!"},
        {"huge unicode skip", R"({\rtf1{\uc99999999999 \u65 bc}d})", "Ad"},
        {"binary longer than the input", R"({\rtf1 seen\bin99999999999 gone})", "seen"},
        {"binary holding braces", "{\\rtf1 a\\bin3 }{}c}", "ac"},
        {"endless control word", "{\\rtf1 a\\" + std::string(100000, 'z') + " b}", "ab"},
        {"zero bytes inside", std::string("{\\rtf1 a\0b}", 10), "ab"},
        {"zero-filled memo", "{\\rtf1 a}" + std::string(100, '\0'), "a"},
        {"deep nesting", "{\\rtf1 " + std::string(100000, '{') + "deep" + std::string(100000, '}') + " end}",
         "deep end"},
        {"deep nesting never closed", "{\\rtf1 " + std::string(100000, '{') + "x", "x"},
        {"destination past the depth limit", "{\\rtf1 " + std::string(1000, '{') + "{\\*\\x y}", "y"},
        {"only the header", "{\\rtf", ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ReadableText(row.rtf), row.text) << row.name;
    }
}

TEST(RtfReader, hugeFontSize_isClampedToWhatRtfCanHold)
{
    const auto document = ReadRtf(R"({\rtf1\fs99999999999 x})");
    ASSERT_EQ(document.paragraphs.size(), 1U);
    EXPECT_EQ(document.paragraphs[0].runs[0].format.sizePoints, 1638);
}

TEST(RtfReader, paragraphMarks_makeParagraphsWithoutAnExtraOneAtTheEnd)
{
    struct Row {
        const char* name;
        std::string rtf;
        std::size_t paragraphs;
    };
    const Row rows[] = {
        {"no text", R"({\rtf1})", 0},
        {"text without a mark", R"({\rtf1 a})", 1},
        {"text with a final mark", "{\\rtf1 a\\par\n}", 1},
        {"empty paragraph between", R"({\rtf1 a\par\par b\par})", 3},
        {"backslash and line end", "{\\rtf1 a\\\nb}", 2},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ReadRtf(row.rtf).paragraphs.size(), row.paragraphs) << row.name;
    }
}

TEST(RtfReader, paragraphFormatting_lastsUntilPardOrTheGroupEnds)
{
    const auto document = ReadRtf(R"({\rtf1\qc one\par two\par\pard three\par{\qr four\par}five})");
    ASSERT_EQ(document.paragraphs.size(), 5U);
    EXPECT_EQ(document.paragraphs[0].alignment, ParagraphAlignment::Center);
    EXPECT_EQ(document.paragraphs[1].alignment, ParagraphAlignment::Center);
    EXPECT_EQ(document.paragraphs[2].alignment, ParagraphAlignment::Left);
    EXPECT_EQ(document.paragraphs[3].alignment, ParagraphAlignment::Right);
    EXPECT_EQ(document.paragraphs[4].alignment, ParagraphAlignment::Left);
}

TEST(RtfReader, bodyThatIsNotRtf_isReadAsPlainTextLines)
{
    struct Row {
        const char* name;
        std::string body;
        std::size_t paragraphs;
        std::string text;
    };
    const Row rows[] = {
        {"empty", "", 0, ""},
        {"mixed line ends", "one\r\ntwo\nthree\rfour", 4, "one\ntwo\nthree\nfour"},
        {"final line end", "a\n", 1, "a"},
        {"empty lines kept", "a\n\nb", 3, "a\n\nb"},
        {"UTF-8",
         "\xC3\xBC"
         "ber",
         1,
         "\xC3\xBC"
         "ber"},
        {"not UTF-8 is Western", "caf\xE9", 1, "caf\xC3\xA9"},
        {"looks a little like RTF", " {\\rtf1 \\b x}", 1, " {\\rtf1 \\b x}"},
        {"zero-filled memo", "text" + std::string(50, '\0'), 1, "text"},
    };
    for (const Row& row : rows) {
        const auto document = ReadRtf(row.body);
        EXPECT_EQ(document.paragraphs.size(), row.paragraphs) << row.name;
        EXPECT_EQ(ReadableText(document), row.text) << row.name;
        for (const auto& paragraph : document.paragraphs) {
            for (const auto& run : paragraph.runs) {
                EXPECT_EQ(run.format, rt::RichCharFormat{}) << row.name;
            }
        }
    }
}

} // namespace

namespace {

struct ParagraphRow {
    std::string text;
    BulletStyle bullet;
    ParagraphAlignment alignment;
    int leftIndent;
    int spaceBefore;
    int spaceAfter;
};

struct ListDocumentRow {
    const char* file;
    std::vector<ParagraphRow> paragraphs;
};

const ListDocumentRow kListDocuments[] = {
    {"listtable.rtf",
     {
         {"Heading in Arial", BulletStyle::None, ParagraphAlignment::Center, 0, 240, 120},
         {"Plain words then bold, italic, underlined, red, highlighted and monospace after it.", BulletStyle::None,
          ParagraphAlignment::Justify, 0, 0, 120},
         {"First numbered", BulletStyle::Arabic, ParagraphAlignment::Left, 720, 0, 0},
         {"Lettered below it", BulletStyle::LowerLetter, ParagraphAlignment::Left, 1440, 0, 0},
         {"Second numbered", BulletStyle::Arabic, ParagraphAlignment::Left, 720, 0, 0},
         {"Bulleted entry", BulletStyle::Bullet, ParagraphAlignment::Left, 720, 0, 0},
         {"Caf\xC3\xA9 na\xC3\xAFve\t\xCE\xB1\xCE\xB2\xCE\xB3 \xE4\xB8\xAD\xE6\x96\x87 mixed scripts",
          BulletStyle::None, ParagraphAlignment::Left, 0, 0, 0},
     }},
    {"pngroups.rtf",
     {
         {"Intro paragraph with space after.", BulletStyle::None, ParagraphAlignment::Left, 0, 0, 200},
         {"Decimal one", BulletStyle::Arabic, ParagraphAlignment::Left, 720, 0, 200},
         {"Decimal two", BulletStyle::Arabic, ParagraphAlignment::Left, 720, 0, 200},
         {"Bullet by group", BulletStyle::Bullet, ParagraphAlignment::Left, 720, 0, 200},
         {"Outline Roman", BulletStyle::UpperRoman, ParagraphAlignment::Left, 720, 0, 200},
         {"Lower letter", BulletStyle::LowerLetter, ParagraphAlignment::Left, 720, 0, 0},
         {"Blue on green \xCE\xBA\xCE\xB1\xCE\xBB\xCE\xAE Greek", BulletStyle::None, ParagraphAlignment::Left, 0, 0,
          200},
     }},
};

std::string paragraphText(const rt::RichParagraph& paragraph)
{
    std::string text;
    for (const rt::RichRun& run : paragraph.runs) {
        text += run.text;
    }
    return text;
}

} // namespace

TEST(RtfReader, listsAndParagraphNumbering_keepTheirStyle_spacingAndLook_throughWritingAndReadingAgain)
{
    for (const ListDocumentRow& row : kListDocuments) {
        SCOPED_TRACE(row.file);
        const rt::RichDocument read = ReadRtf(testing_support::rtfSample(row.file));
        ASSERT_EQ(read.paragraphs.size(), row.paragraphs.size());
        for (std::size_t i = 0; i < row.paragraphs.size(); ++i) {
            SCOPED_TRACE(i);
            const rt::RichParagraph& paragraph = read.paragraphs[i];
            const ParagraphRow& expected = row.paragraphs[i];
            EXPECT_EQ(paragraphText(paragraph), expected.text);
            EXPECT_EQ(paragraph.bullet, expected.bullet);
            EXPECT_EQ(paragraph.alignment, expected.alignment);
            EXPECT_EQ(paragraph.leftIndent, expected.leftIndent);
            EXPECT_EQ(paragraph.spaceBefore, expected.spaceBefore);
            EXPECT_EQ(paragraph.spaceAfter, expected.spaceAfter);
        }
        // Stored and reopened: the writer's RTF reads back as the same document.
        EXPECT_EQ(ReadRtf(rt::WriteRtf(read)), read);
        EXPECT_EQ(rt::WriteRtf(ReadRtf(rt::WriteRtf(read))), rt::WriteRtf(read));
    }
}

TEST(RtfReader, listDocuments_keepFontsAliasesColoursAndHighlights)
{
    const rt::RichDocument lists = ReadRtf(testing_support::rtfSample("listtable.rtf"));
    const rt::RichParagraph& heading = lists.paragraphs[0];
    ASSERT_EQ(heading.runs.size(), 1U);
    EXPECT_EQ(heading.runs[0].format.fontName, "Arial"); // the alias is no part of the name
    EXPECT_TRUE(heading.runs[0].format.bold);
    EXPECT_EQ(heading.runs[0].format.sizePoints, 14);
    const rt::RichParagraph& mixed = lists.paragraphs[1];
    const auto run = [&](const std::string& text) {
        const auto found = std::find_if(mixed.runs.begin(), mixed.runs.end(),
                                        [&](const rt::RichRun& candidate) { return candidate.text == text; });
        EXPECT_NE(found, mixed.runs.end()) << text;
        return found == mixed.runs.end() ? rt::RichCharFormat{} : found->format;
    };
    EXPECT_TRUE(run("bold").bold);
    EXPECT_TRUE(run("italic").italic);
    EXPECT_TRUE(run("underlined").underline);
    EXPECT_EQ(run("red").color, (RichColor{255, 0, 0}));
    EXPECT_EQ(run("highlighted").highlight, (RichColor{255, 255, 0}));
    EXPECT_EQ(run("monospace").fontName, "Courier New");
    EXPECT_EQ(run("monospace").sizePoints, 14);
    EXPECT_EQ(lists.paragraphs[6].rightIndent, 720);
    EXPECT_EQ(lists.paragraphs[6].tabStops, std::vector<int>{1440});

    const rt::RichDocument groups = ReadRtf(testing_support::rtfSample("pngroups.rtf"));
    const rt::RichParagraph& coloured = groups.paragraphs.back();
    ASSERT_GE(coloured.runs.size(), 3U);
    EXPECT_EQ(coloured.runs[0].format.color, (RichColor{0, 0, 255}));
    EXPECT_EQ(coloured.runs[0].format.highlight, (RichColor{0, 255, 0}));
    EXPECT_EQ(coloured.runs[2].format.fontName, "Tahoma");
    EXPECT_EQ(coloured.runs[2].format.charset, 161);
}

TEST(RtfReader, listParagraphWithoutItsList_isABullet)
{
    const rt::RichDocument document = ReadRtf(R"({\rtf1\pard\ls7 Orphan\par})");
    ASSERT_EQ(document.paragraphs.size(), 1U);
    EXPECT_EQ(document.paragraphs[0].bullet, BulletStyle::Bullet);
}

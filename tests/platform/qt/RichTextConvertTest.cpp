// The rich-text model through a QTextDocument and back, foreign documents read into the model, and positions
// counted both ways.
#include "platform/qt/RichTextConvert.h"

#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"
#include "tests/support/RtfSamples.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using rt::BulletStyle;
using rt::ParagraphAlignment;
using rt::RichCharFormat;
using rt::RichColor;
using rt::RichDocument;
using rt::RichParagraph;
using rt::RichRun;

RichCharFormat look(const std::function<void(RichCharFormat&)>& change)
{
    RichCharFormat format;
    change(format);
    return format;
}

RichParagraph paragraph(std::vector<RichRun> runs, const std::function<void(RichParagraph&)>& change = {})
{
    RichParagraph result;
    result.runs = std::move(runs);
    if (change) {
        change(result);
    }
    return result;
}

RichParagraph plain(std::string text)
{
    return paragraph({{RichCharFormat{}, std::move(text)}});
}

RichParagraph bulleted(std::string text, BulletStyle style)
{
    return paragraph({{RichCharFormat{}, std::move(text)}}, [style](RichParagraph& p) { p.bullet = style; });
}

RichDocument throughQt(const RichDocument& document)
{
    QTextDocument qt;
    rt::qt::ToTextDocument(document, qt);
    return rt::qt::FromTextDocument(qt);
}

struct RoundTrip {
    const char* name;
    RichDocument document;
};

class TextDocumentRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(TextDocumentRoundTrip, modelThroughTextDocument_comesBackUnchanged)
{
    const RichDocument& document = GetParam().document;
    const RichDocument back = throughQt(document);
    EXPECT_EQ(back, document);
    EXPECT_EQ(rt::WriteRtf(back), rt::WriteRtf(document));
}

const RichColor kMaroon{0x80, 0x00, 0x00};
const RichColor kYellow{0xFF, 0xFF, 0x00};

INSTANTIATE_TEST_SUITE_P(
    Formats, TextDocumentRoundTrip,
    testing::Values(
        RoundTrip{"empty", RichDocument{}},
        RoundTrip{"plainParagraphs", RichDocument{{plain("first"), plain("second")}}},
        RoundTrip{"emptyParagraphBetween", RichDocument{{plain("first"), RichParagraph{}, plain("third")}}},
        RoundTrip{"fontName", RichDocument{{paragraph({{look([](auto& f) { f.fontName = "Courier New"; }), "mono"}})}}},
        RoundTrip{"halfPointSize", RichDocument{{paragraph({{look([](auto& f) { f.sizePoints = 9.5; }), "small"}})}}},
        RoundTrip{"charset", RichDocument{{paragraph({{look([](auto& f) { f.charset = 204; }), "cyrillic"}})}}},
        RoundTrip{"bold", RichDocument{{paragraph({{look([](auto& f) { f.bold = true; }), "bold"}})}}},
        RoundTrip{"italic", RichDocument{{paragraph({{look([](auto& f) { f.italic = true; }), "italic"}})}}},
        RoundTrip{"underline", RichDocument{{paragraph({{look([](auto& f) { f.underline = true; }), "under"}})}}},
        RoundTrip{"color", RichDocument{{paragraph({{look([](auto& f) { f.color = kMaroon; }), "maroon"}})}}},
        RoundTrip{"blackIsNotAutomatic",
                  RichDocument{{paragraph({{look([](auto& f) { f.color = RichColor{}; }), "black"}})}}},
        RoundTrip{"highlight", RichDocument{{paragraph({{look([](auto& f) { f.highlight = kYellow; }), "marked"}})}}},
        RoundTrip{"runsOfOneParagraph", RichDocument{{paragraph({{RichCharFormat{}, "plain "},
                                                                 {look([](auto& f) {
                                                                      f.bold = true;
                                                                      f.italic = true;
                                                                      f.color = kMaroon;
                                                                      f.highlight = kYellow;
                                                                      f.fontName = "Times New Roman";
                                                                      f.sizePoints = 20;
                                                                  }),
                                                                  "everything"},
                                                                 {RichCharFormat{}, " plain again"}})}}},
        RoundTrip{"center", RichDocument{{paragraph({{RichCharFormat{}, "c"}},
                                                    [](auto& p) { p.alignment = ParagraphAlignment::Center; })}}},
        RoundTrip{"right", RichDocument{{paragraph({{RichCharFormat{}, "r"}},
                                                   [](auto& p) { p.alignment = ParagraphAlignment::Right; })}}},
        RoundTrip{"justify", RichDocument{{paragraph({{RichCharFormat{}, "j"}},
                                                     [](auto& p) { p.alignment = ParagraphAlignment::Justify; })}}},
        RoundTrip{"indents", RichDocument{{paragraph({{RichCharFormat{}, "indented"}},
                                                     [](auto& p) {
                                                         p.leftIndent = 720;
                                                         p.firstLineIndent = -360;
                                                         p.rightIndent = 1440;
                                                     })}}},
        RoundTrip{"indentsThatAreNoWholePixels", RichDocument{{paragraph({{RichCharFormat{}, "odd"}},
                                                                         [](auto& p) {
                                                                             p.leftIndent = 7;
                                                                             p.firstLineIndent = 1;
                                                                             p.rightIndent = 1441;
                                                                         })}}},
        RoundTrip{"tabStops", RichDocument{{paragraph({{RichCharFormat{}, "a\tb\tc"}},
                                                      [](auto& p) {
                                                          p.tabStops = {720, 1441, 2887};
                                                      })}}},
        RoundTrip{"bullets", RichDocument{{bulleted("one", BulletStyle::Bullet), bulleted("two", BulletStyle::Bullet),
                                           plain("after")}}},
        RoundTrip{"arabic", RichDocument{{bulleted("one", BulletStyle::Arabic), bulleted("two", BulletStyle::Arabic)}}},
        RoundTrip{"lowerLetters", RichDocument{{bulleted("a", BulletStyle::LowerLetter)}}},
        RoundTrip{"upperLetters", RichDocument{{bulleted("A", BulletStyle::UpperLetter)}}},
        RoundTrip{"lowerRoman", RichDocument{{bulleted("i", BulletStyle::LowerRoman)}}},
        RoundTrip{"upperRoman", RichDocument{{bulleted("I", BulletStyle::UpperRoman)}}},
        RoundTrip{"neighbouringListsOfTwoStyles",
                  RichDocument{{bulleted("1", BulletStyle::Arabic), bulleted("i", BulletStyle::LowerRoman),
                                RichParagraph{}, bulleted("1 again", BulletStyle::Arabic)}}},
        RoundTrip{"bulletWithIndents", RichDocument{{paragraph({{RichCharFormat{}, "item"}},
                                                               [](auto& p) {
                                                                   p.bullet = BulletStyle::Bullet;
                                                                   p.leftIndent = 360;
                                                                   p.firstLineIndent = -360;
                                                               })}}},
        RoundTrip{"nonAscii", RichDocument{{plain("Grüße – Привет – 日本語 – 😀 end")}}},
        RoundTrip{"lineBreaks", RichDocument{{plain("one\u2028two\u2028"), plain("\u2028three")}}}),
    [](const testing::TestParamInfo<RoundTrip>& row) { return std::string(row.param.name); });

TEST(RichTextConvertTest, newLineInsideARun_isALineBreakNotAParagraph)
{
    const RichDocument back = throughQt(RichDocument{{plain("one\ntwo")}});
    EXPECT_EQ(back, RichDocument{{plain("one\u2028two")}});
}

TEST(RichTextConvertTest, documentShowsTheModel)
{
    RichDocument document{{bulleted("one", BulletStyle::Arabic), bulleted("two", BulletStyle::Arabic),
                           paragraph({{look([](auto& f) { f.bold = true; }), "bold"}}, [](auto& p) {
                               p.alignment = ParagraphAlignment::Center;
                               p.leftIndent = 1440;
                               p.tabStops = {720};
                           })}};
    QTextDocument qt;
    rt::qt::ToTextDocument(document, qt);
    ASSERT_EQ(qt.blockCount(), 3);
    const QTextBlock first = qt.begin();
    ASSERT_NE(first.textList(), nullptr);
    EXPECT_EQ(first.textList(), first.next().textList()) << "one list numbers both paragraphs";
    EXPECT_EQ(first.textList()->format().style(), QTextListFormat::ListDecimal);
    const QTextBlock last = qt.lastBlock();
    EXPECT_EQ(last.textList(), nullptr);
    EXPECT_EQ(last.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_DOUBLE_EQ(last.blockFormat().leftMargin(), 96.0) << "an inch at 96 dpi";
    ASSERT_EQ(last.blockFormat().tabPositions().size(), 1);
    EXPECT_DOUBLE_EQ(last.blockFormat().tabPositions().front().position, 48.0);
    EXPECT_EQ(last.begin().fragment().charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(qt.toPlainText(), "one\ntwo\nbold");
}

TEST(RichTextConvertTest, foreignDocument_keepsEveryTextAsPlainRuns_andTablesAsTabbedRows)
{
    QTextDocument html;
    html.setHtml("<p>Before <a href='https://example.org/'>the link</a></p>"
                 "<table><tr><td>a1</td><td>b1</td></tr><tr><td>a2</td><td><p>b2</p><p>more</p></td></tr></table>"
                 "<p>Picture<img src='missing.png'> gone</p>");
    const RichDocument document = rt::qt::FromTextDocument(html);
    std::vector<std::string> lines;
    for (const RichParagraph& p : document.paragraphs) {
        std::string text;
        for (const RichRun& run : p.runs) {
            text += run.text;
        }
        lines.push_back(text);
    }
    EXPECT_THAT(lines, testing::ElementsAre("Before the link", "a1\tb1", "a2\tb2\u2028more", "Picture gone"));
}

TEST(RichTextConvertTest, foreignLook_isReadAsTheModelKeepsIt)
{
    QTextDocument html;
    html.setHtml("<p align='right'><span style=\"font-family:'Courier New'; font-size:10.5pt; font-weight:700; "
                 "font-style:italic; text-decoration:underline; color:#00ff00; background-color:#ffff00\">x</span>"
                 "<span style='font-size:16px'>y</span></p>");
    const RichDocument document = rt::qt::FromTextDocument(html);
    ASSERT_EQ(document.paragraphs.size(), 1u);
    const RichParagraph& p = document.paragraphs.front();
    EXPECT_EQ(p.alignment, ParagraphAlignment::Right);
    ASSERT_EQ(p.runs.size(), 2u);
    const RichCharFormat& x = p.runs[0].format;
    EXPECT_EQ(x.fontName, "Courier New");
    EXPECT_DOUBLE_EQ(x.sizePoints, 10.5);
    EXPECT_TRUE(x.bold);
    EXPECT_TRUE(x.italic);
    EXPECT_TRUE(x.underline);
    EXPECT_EQ(x.color, (RichColor{0x00, 0xFF, 0x00}));
    EXPECT_EQ(x.highlight, kYellow);
    EXPECT_DOUBLE_EQ(p.runs[1].format.sizePoints, 12) << "16 pixels at 96 dpi";
}

struct Position {
    const char* text;
    int qt;
    int model;
};

TEST(RichTextConvertTest, positions_countCodePoints)
{
    const Position cases[] = {
        {"abc", 2, 2},          {"a\U0001F600b", 1, 1},         {"a\U0001F600b", 3, 2}, // past the pair
        {"a\U0001F600b", 4, 3}, {"\U0001F600\U0001F600", 4, 2}, {"ab\u2029cd", 4, 4},   // a paragraph end counts one
    };
    for (const Position& c : cases) {
        const QString raw = QString::fromUtf8(c.text);
        EXPECT_EQ(rt::qt::ModelPosition(raw, c.qt), c.model) << c.text << " at " << c.qt;
        EXPECT_EQ(rt::qt::QtPosition(raw, c.model), c.qt) << c.text << " at " << c.model;
    }
    EXPECT_EQ(rt::qt::QtPosition(QStringLiteral("ab"), 9), 2) << "beyond the end stays at the end";
    EXPECT_EQ(rt::qt::QtPosition(QStringLiteral("ab"), -1), 0);
}

} // namespace

TEST(RichTextConvertTest, wordProcessorLists_showAndStoreAsRead)
{
    for (const char* file : {"listtable.rtf", "pngroups.rtf"}) {
        SCOPED_TRACE(file);
        const rt::RichDocument read = rt::ReadRtf(testing_support::rtfSample(file));
        QTextDocument shown;
        rt::qt::ToTextDocument(read, shown);
        // What the editor shows: the numbered paragraphs are numbered lists, the spacing is the blocks' margins.
        int numbered = 0;
        for (QTextBlock block = shown.begin(); block.isValid(); block = block.next()) {
            if (block.textList() != nullptr && block.textList()->format().style() == QTextListFormat::ListDecimal) {
                ++numbered;
            }
        }
        EXPECT_EQ(numbered, 2);
        EXPECT_GT(shown.begin().blockFormat().bottomMargin(), 0);
        const rt::RichDocument stored = rt::qt::FromTextDocument(shown);
        EXPECT_EQ(stored, read);
        EXPECT_EQ(rt::ReadRtf(rt::WriteRtf(stored)), read);
    }
}

TEST(RichTextConvertTest, faceTheDesktopLacks_showsInTheFaceTheFontConfigurationMatches_andKeepsItsName)
{
    for (const char* name : {"Arial", "Times New Roman", "Courier New", "Calibri"}) {
        SCOPED_TRACE(name);
        if (QFontDatabase::hasFamily(QString::fromUtf8(name))) {
            continue; // installed: nothing to substitute
        }
        const std::string command = std::string("fc-match -f '%{family[0]}' '") + name + "' 2>/dev/null";
        std::string matched;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            std::array<char, 256> buffer{};
            while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
                matched += buffer.data();
            }
            ::pclose(pipe);
        }
        if (matched.empty()) {
            GTEST_SKIP() << "fc-match (fontconfig) is not installed";
        }
        rt::RichCharFormat format;
        format.fontName = name;
        // In a document whose own font is another face, as in the item form: the face its glyphs are drawn in.
        QTextDocument document;
        document.setDefaultFont(QFont(QStringLiteral("DejaVu Serif")));
        rt::qt::ToTextDocument(rt::RichDocument{{rt::RichParagraph{rt::ParagraphAlignment::Left,
                                                                   0,
                                                                   0,
                                                                   0,
                                                                   {},
                                                                   0,
                                                                   0,
                                                                   rt::BulletStyle::None,
                                                                   {rt::RichRun{format, "Sample"}}}}},
                               document);
        document.setTextWidth(400);
        (void)document.documentLayout()->blockBoundingRect(document.begin());
        QTextLayout* layout = document.begin().layout();
        ASSERT_GT(layout->lineCount(), 0);
        const QList<QGlyphRun> glyphs = layout->lineAt(0).glyphRuns();
        ASSERT_FALSE(glyphs.isEmpty());
        EXPECT_EQ(glyphs.front().rawFont().familyName().toStdString(), matched);
        EXPECT_EQ(rt::qt::FromTextDocument(document).paragraphs.at(0).runs.at(0).format.fontName, name)
            << "the body keeps the name it names";
    }
}

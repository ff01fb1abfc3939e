// The rich-text box on its own: loading a body, the program's commands on the selection, the look it reports,
// and the RTF it puts on and takes from the clipboard.
#include "platform/qt/RichTextBox.h"

#include "platform/qt/RichTextConvert.h"
#include "platform/rtf/RichEditor.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using rt::BulletStyle;
using rt::ParagraphAlignment;
using rt::RichAction;
using rt::RichCharFormat;
using rt::RichColor;
using rt::RichCommand;
using rt::RichDocument;
using rt::RichParagraph;
using rt::RichRun;

const RichColor kRed{0xFF, 0x00, 0x00};
const RichColor kYellow{0xFF, 0xFF, 0x00};

int colorNumber(const std::optional<RichColor>& color)
{
    return color ? (color->red << 16) | (color->green << 8) | color->blue : -1;
}

RichParagraph runsOf(std::vector<RichRun> runs)
{
    RichParagraph paragraph;
    paragraph.runs = std::move(runs);
    return paragraph;
}

RichParagraph plain(std::string text, RichCharFormat format = {})
{
    RichParagraph paragraph;
    paragraph.runs.push_back({format, std::move(text)});
    return paragraph;
}

RichCommand command(RichAction action, int number = 0)
{
    RichCommand made;
    made.action = action;
    made.number = number;
    return made;
}

RichCommand select(int start, int end)
{
    RichCommand made = command(RichAction::Select);
    made.start = start;
    made.end = end;
    return made;
}

RichCommand search(RichAction action, std::string text, std::string replacement = {})
{
    RichCommand made = command(action);
    made.text = std::move(text);
    made.replacement = std::move(replacement);
    return made;
}

class QtRichTextBoxTest : public testing::Test {
protected:
    void SetUp() override
    {
        box.onText = [this](const std::string& rtf) { sent.push_back(rtf); };
        box.onSelection = [this](const rt::RichSelection& look) { looks.push_back(look); };
        box.resize(400, 300);
    }

    void load(const RichDocument& document)
    {
        box.showBody(rt::WriteRtf(document));
        box.flush();
        sent.clear();
        looks.clear();
    }

    RichDocument shown() const { return rt::qt::FromTextDocument(*box.document()); }

    rt::RichResult run(const RichCommand& made) { return box.execute(made); }

    rt::qt::RichTextBox box;
    std::vector<std::string> sent;
    std::vector<rt::RichSelection> looks;
};

TEST_F(QtRichTextBoxTest, boldOnASelectedWord_changesExactlyThatWord_andReportsTheBody)
{
    load(RichDocument{{plain("one two three")}});
    run(select(4, 7));
    EXPECT_TRUE(run(command(RichAction::Bold, 1)).done);

    RichCharFormat bold;
    bold.bold = true;
    const RichDocument expected{{runsOf({{RichCharFormat{}, "one "}, {bold, "two"}, {RichCharFormat{}, " three"}})}};
    EXPECT_EQ(shown(), expected);
    ASSERT_EQ(sent.size(), 1u) << "the command's change goes to the runtime before it returns";
    EXPECT_EQ(rt::ReadRtf(sent.back()), expected);
    ASSERT_FALSE(looks.empty());
    EXPECT_TRUE(looks.back().bold);
    EXPECT_TRUE(looks.back().canUndo);
    EXPECT_EQ(looks.back().start, 4);
    EXPECT_EQ(looks.back().end, 7);
}

struct CharacterCase {
    const char* name;
    RichCommand command;
    std::function<void(RichCharFormat&)> expected; // applied to the look the word had
};

TEST_F(QtRichTextBoxTest, characterCommands_changeOnlyTheSelection)
{
    auto with = [](RichAction action, auto set) {
        RichCommand made = command(action);
        set(made);
        return made;
    };
    const CharacterCase cases[] = {
        {"font", with(RichAction::FontName, [](RichCommand& c) { c.text = "Courier New"; }),
         [](RichCharFormat& f) { f.fontName = "Courier New"; }},
        {"size", with(RichAction::FontSize, [](RichCommand& c) { c.size = 15.5; }),
         [](RichCharFormat& f) { f.sizePoints = 15.5; }},
        {"charset", command(RichAction::Charset, 204), [](RichCharFormat& f) { f.charset = 204; }},
        {"bold", command(RichAction::Bold, 1), [](RichCharFormat& f) { f.bold = true; }},
        {"italic", command(RichAction::Italic, 1), [](RichCharFormat& f) { f.italic = true; }},
        {"underline", command(RichAction::Underline, 1), [](RichCharFormat& f) { f.underline = true; }},
        {"color", with(RichAction::FontColor, [](RichCommand& c) { c.color = 0x000080; }),
         [](RichCharFormat& f) {
             f.color = RichColor{0x00, 0x00, 0x80};
         }},
        {"automaticColor", with(RichAction::FontColor, [](RichCommand& c) { c.color = -1; }),
         [](RichCharFormat& f) { f.color.reset(); }},
        {"highlight", with(RichAction::Highlight, [](RichCommand& c) { c.color = 0x00FF00; }),
         [](RichCharFormat& f) {
             f.highlight = RichColor{0x00, 0xFF, 0x00};
         }},
        {"noHighlight", with(RichAction::Highlight, [](RichCommand& c) { c.color = -1; }),
         [](RichCharFormat& f) { f.highlight.reset(); }},
    };
    RichCharFormat marked;
    marked.color = kRed;
    marked.highlight = kYellow;
    for (const CharacterCase& c : cases) {
        load(RichDocument{{plain("one two three", marked)}});
        run(select(4, 7));
        EXPECT_TRUE(run(c.command).done) << c.name;
        RichCharFormat changed = marked;
        c.expected(changed);
        const RichDocument expected{{runsOf({{marked, "one "}, {changed, "two"}, {marked, " three"}})}};
        EXPECT_EQ(shown(), expected) << c.name;
        EXPECT_EQ(looks.back().fontName, changed.fontName) << c.name;
        EXPECT_EQ(looks.back().color, colorNumber(changed.color)) << c.name;
        EXPECT_EQ(looks.back().highlight, colorNumber(changed.highlight)) << c.name;
    }
}

TEST_F(QtRichTextBoxTest, paragraphCommands_changeEveryParagraphTheSelectionTouches)
{
    auto with = [](RichAction action, auto set) {
        RichCommand made = command(action);
        set(made);
        return made;
    };
    struct ParagraphCase {
        const char* name;
        RichCommand command;
        std::function<void(RichParagraph&)> expected;
    };
    const ParagraphCase cases[] = {
        {"center", command(RichAction::Alignment, rt::RICHALIGN::Center),
         [](RichParagraph& p) { p.alignment = ParagraphAlignment::Center; }},
        {"right", command(RichAction::Alignment, rt::RICHALIGN::Right),
         [](RichParagraph& p) { p.alignment = ParagraphAlignment::Right; }},
        {"justify", command(RichAction::Alignment, rt::RICHALIGN::Justify),
         [](RichParagraph& p) { p.alignment = ParagraphAlignment::Justify; }},
        {"indents",
         with(RichAction::Indents,
              [](RichCommand& c) {
                  c.leftIndent = 720;
                  c.firstLineIndent = -360;
                  c.rightIndent = 7;
              }),
         [](RichParagraph& p) {
             p.leftIndent = 720;
             p.firstLineIndent = -360;
             p.rightIndent = 7;
         }},
        {"tabStops",
         with(RichAction::TabStops,
              [](RichCommand& c) {
                  c.tabStops = {1440, 720, 720, -5};
              }),
         [](RichParagraph& p) {
             p.tabStops = {720, 1440};
         }},
        {"bullets", command(RichAction::Bullet, rt::RICHBULLET::Bullet),
         [](RichParagraph& p) { p.bullet = BulletStyle::Bullet; }},
        {"upperRoman", command(RichAction::Bullet, rt::RICHBULLET::UpperRoman),
         [](RichParagraph& p) { p.bullet = BulletStyle::UpperRoman; }},
    };
    for (const ParagraphCase& c : cases) {
        load(RichDocument{{plain("first"), plain("second"), plain("third")}});
        run(select(2, 8)); // from inside the first paragraph into the second
        EXPECT_TRUE(run(c.command).done) << c.name;
        RichDocument expected{{plain("first"), plain("second"), plain("third")}};
        c.expected(expected.paragraphs[0]);
        c.expected(expected.paragraphs[1]);
        EXPECT_EQ(shown(), expected) << c.name;
        EXPECT_EQ(rt::ReadRtf(sent.back()), expected) << c.name;
    }
}

TEST_F(QtRichTextBoxTest, bulletsOff_andNumberingFollowsTheParagraphs)
{
    auto numbered = [](std::string text) {
        RichParagraph p = plain(std::move(text));
        p.bullet = BulletStyle::Arabic;
        p.leftIndent = 360;
        return p;
    };
    load(RichDocument{{numbered("one"), numbered("two"), numbered("three")}});
    run(select(5, 5));
    EXPECT_TRUE(run(command(RichAction::Bullet, rt::RICHBULLET::None)).done);
    RichParagraph middle = plain("two");
    middle.leftIndent = 360;
    EXPECT_EQ(shown(), (RichDocument{{numbered("one"), middle, numbered("three")}}))
        << "the paragraph keeps its indent";
    const QTextBlock last = box.document()->lastBlock();
    ASSERT_NE(last.textList(), nullptr);
    EXPECT_EQ(last.textList()->itemNumber(last), 0) << "numbering starts again after a paragraph without bullets";

    run(command(RichAction::Bullet, rt::RICHBULLET::Arabic));
    EXPECT_EQ(box.document()->begin().textList(), last.textList()) << "neighbours of one style share one list";
    EXPECT_EQ(last.textList()->itemNumber(last), 2);
}

TEST_F(QtRichTextBoxTest, boldOnAnEmptySelection_isTheLookOfWhatIsTypedNext)
{
    load(RichDocument{{plain("one two")}});
    run(select(3, 3));
    EXPECT_TRUE(run(command(RichAction::Bold, 1)).done);
    EXPECT_EQ(shown(), (RichDocument{{plain("one two")}})) << "nothing typed, nothing changed";
    EXPECT_TRUE(looks.back().bold);
    EXPECT_TRUE(sent.empty());

    QTest::keyClicks(&box, "X");
    box.flush();
    RichCharFormat bold;
    bold.bold = true;
    EXPECT_EQ(shown(), (RichDocument{{runsOf({{RichCharFormat{}, "one"}, {bold, "X"}, {RichCharFormat{}, " two"}})}}));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(rt::ReadRtf(sent.back()), shown());
}

struct FindCase {
    const char* name;
    RichCommand command;
    int fromStart;
    int fromEnd;
    bool found;
    int start; // the selection afterwards
    int end;
};

RichCommand finding(std::string text, bool matchCase = false, bool wholeWord = false, bool backwards = false)
{
    RichCommand made = search(RichAction::Find, std::move(text));
    made.matchCase = matchCase;
    made.wholeWord = wholeWord;
    made.backwards = backwards;
    return made;
}

TEST_F(QtRichTextBoxTest, find_selectsTheNextMatch)
{
    // "Cat scatter cat" is 0..15, its paragraph end 15, "CAT cat" 16..23.
    const FindCase cases[] = {
        {"fromTheStart", finding("cat"), 0, 0, true, 0, 3},
        {"fromTheSelectionsEnd", finding("cat"), 0, 3, true, 5, 8},
        {"wholeWord", finding("cat", false, true), 0, 3, true, 12, 15},
        {"matchCase", finding("CAT", true), 0, 3, true, 16, 19},
        {"backwardsFromTheSelectionsStart", finding("cat", false, false, true), 12, 15, true, 5, 8},
        {"wrapsAround", finding("cat"), 20, 23, true, 0, 3},
        {"wrapsAroundBackwards", finding("cat", false, false, true), 0, 3, true, 20, 23},
        {"neverAcrossAParagraphEnd", finding("cat\nCAT"), 0, 0, false, 0, 0},
        {"notThere", finding("dog"), 4, 6, false, 4, 6},
        {"emptyText", finding(""), 4, 6, false, 4, 6},
    };
    for (const FindCase& c : cases) {
        load(RichDocument{{plain("Cat scatter cat"), plain("CAT cat")}});
        run(select(c.fromStart, c.fromEnd));
        EXPECT_EQ(run(c.command).done, c.found) << c.name;
        EXPECT_EQ(box.selection().start, c.start) << c.name;
        EXPECT_EQ(box.selection().end, c.end) << c.name;
    }
}

TEST_F(QtRichTextBoxTest, replace_replacesAMatchingSelectionThenFindsTheNext)
{
    RichCharFormat bold;
    bold.bold = true;
    load(RichDocument{{runsOf({{RichCharFormat{}, "a "}, {bold, "cat"}, {RichCharFormat{}, " a cat"}})}});

    run(select(0, 1)); // "a" is no match: the first cat is found, nothing replaced
    EXPECT_TRUE(run(search(RichAction::Replace, "cat", "dog")).done);
    EXPECT_EQ(rt::ReadableText(shown()), "a cat a cat");
    EXPECT_EQ(box.selection().start, 2);

    EXPECT_TRUE(run(search(RichAction::Replace, "CAT", "dog")).done);
    EXPECT_EQ(shown(),
              (RichDocument{{runsOf({{RichCharFormat{}, "a "}, {bold, "dog"}, {RichCharFormat{}, " a cat"}})}}))
        << "the replacement takes the look of what it replaces";
    EXPECT_EQ(box.selection().start, 8);
    EXPECT_EQ(box.selection().end, 11);
}

TEST_F(QtRichTextBoxTest, replaceAll_countsTheMatches_andIsOneUndoStep)
{
    load(RichDocument{{plain("cat scatter Cat"), plain("cat")}});
    const rt::RichResult result = run(search(RichAction::ReplaceAll, "cat", "cats"));
    EXPECT_TRUE(result.done);
    EXPECT_EQ(result.count, 4);
    EXPECT_EQ(rt::ReadableText(shown()), "cats scatster cats\ncats");

    RichCommand whole = search(RichAction::ReplaceAll, "Cats", "dog");
    whole.wholeWord = true;
    EXPECT_EQ(run(whole).count, 3);
    EXPECT_EQ(rt::ReadableText(shown()), "dog scatster dog\ndog");
    whole.matchCase = true;
    EXPECT_EQ(run(whole).count, 0) << "no match of that case is left";

    EXPECT_TRUE(run(command(RichAction::Undo)).done);
    EXPECT_EQ(rt::ReadableText(shown()), "cats scatster cats\ncats");
    EXPECT_TRUE(run(command(RichAction::Undo)).done);
    EXPECT_EQ(rt::ReadableText(shown()), "cat scatter Cat\ncat");
    EXPECT_FALSE(looks.back().canUndo) << "loading the body is no step to undo";
    EXPECT_TRUE(looks.back().canRedo);
    EXPECT_TRUE(run(command(RichAction::Redo)).done);
    EXPECT_EQ(rt::ReadableText(shown()), "cats scatster cats\ncats");
    EXPECT_EQ(run(search(RichAction::ReplaceAll, "horse", "x")).count, 0);
}

TEST_F(QtRichTextBoxTest, look_isThatOfTheCaretOrTheSelectionsFirstCharacter)
{
    RichCharFormat fancy;
    fancy.fontName = "Courier New";
    fancy.sizePoints = 14;
    fancy.charset = 204;
    fancy.bold = true;
    fancy.italic = true;
    fancy.underline = true;
    fancy.color = RichColor{0x80, 0x00, 0x00};
    fancy.highlight = kYellow;
    RichParagraph formatted;
    formatted.alignment = ParagraphAlignment::Center;
    formatted.bullet = BulletStyle::LowerLetter;
    formatted.leftIndent = 720;
    formatted.firstLineIndent = -360;
    formatted.rightIndent = 144;
    formatted.tabStops = {1440, 2880};
    formatted.runs = {{RichCharFormat{}, "plain "}, {fancy, "fancy\u00e9"}};
    load(RichDocument{{plain("first"), formatted}});

    run(select(14, 14)); // inside "fancy"
    rt::RichSelection expected;
    expected.start = 14;
    expected.end = 14;
    expected.fontName = "Courier New";
    expected.sizePoints = 14;
    expected.charset = 204;
    expected.bold = true;
    expected.italic = true;
    expected.underline = true;
    expected.color = 0x800000;
    expected.highlight = 0xFFFF00;
    expected.alignment = rt::RICHALIGN::Center;
    expected.bullet = rt::RICHBULLET::LowerLetter;
    expected.leftIndent = 720;
    expected.firstLineIndent = -360;
    expected.rightIndent = 144;
    expected.tabStops = {1440, 2880};
    ASSERT_FALSE(looks.empty());
    EXPECT_EQ(looks.back(), expected);

    run(select(18, 2)); // backwards, from the end of "fancyé" into "first"
    const rt::RichSelection across = looks.back();
    EXPECT_EQ(across.start, 2);
    EXPECT_EQ(across.end, 18);
    EXPECT_FALSE(across.bold) << "the first selected character is plain";
    EXPECT_EQ(across.alignment, rt::RICHALIGN::Left) << "the paragraph the selection starts in";
    EXPECT_EQ(across.selectedText, "rst\nplain fancy\u00e9");
}

TEST_F(QtRichTextBoxTest, clipboard_carriesRtf_andPastesRtfHtmlAndText)
{
    RichCharFormat bold;
    bold.bold = true;
    bold.charset = 204;
    load(RichDocument{{runsOf({{RichCharFormat{}, "a "}, {bold, "bold"}, {RichCharFormat{}, " b"}})}});
    run(select(2, 6));
    EXPECT_TRUE(run(command(RichAction::Copy)).done);
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    ASSERT_TRUE(copied->hasFormat("text/rtf")) << copied->formats().join(",").toStdString();
    const QByteArray rtf = copied->data("text/rtf");
    EXPECT_EQ(rt::ReadRtf(std::string_view(rtf.constData(), static_cast<std::size_t>(rtf.size()))),
              (RichDocument{{plain("bold", bold)}}));

    run(select(8, 8));
    EXPECT_TRUE(run(command(RichAction::Paste)).done);
    EXPECT_EQ(
        shown(),
        (RichDocument{{runsOf({{RichCharFormat{}, "a "}, {bold, "bold"}, {RichCharFormat{}, " b"}, {bold, "bold"}})}}));

    auto* html = new QMimeData;
    html->setHtml("<p>x<table><tr><td>c1</td><td>c2</td></tr></table></p>");
    html->setText("plain words");
    QApplication::clipboard()->setMimeData(html);
    run(select(0, 0));
    EXPECT_TRUE(run(command(RichAction::Paste)).done);
    EXPECT_TRUE(box.document()->rootFrame()->childFrames().isEmpty()) << "the box holds only what the body keeps";
    EXPECT_EQ(rt::ReadableText(shown()).substr(0, 8), "x\nc1\tc2a") << rt::ReadableText(shown());

    QApplication::clipboard()->setText("one\r\ntwo");
    run(select(0, 0));
    EXPECT_TRUE(run(command(RichAction::Paste)).done);
    EXPECT_EQ(rt::ReadableText(shown()).substr(0, 8), "one\ntwox");
}

TEST_F(QtRichTextBoxTest, pastedParagraphs_keepTheirOwnFormat_andAgreeWithTheBodysEditor)
{
    // A word processor's clipboard: a right-aligned paragraph with space after, a numbered list and a piece
    // without a paragraph end.
    const std::string pastedRtf =
        R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}{\*\listtable{\list{\listlevel\levelnfc0}\listid5}})"
        R"({\*\listoverridetable{\listoverride\listid5\ls1}})"
        R"(\pard\qr\sa200\f0\fs24\b First\b0\par)"
        R"(\pard\ls1\li720\fi-360 One\par\pard\ls1\li720\fi-360 Two\par)"
        R"(\pard\qj Last piece})";
    RichParagraph target = plain("XY");
    target.alignment = ParagraphAlignment::Center;
    const RichDocument before{{target}};

    rt::RichEditor editor;
    editor.load(before);
    editor.select(1, 1);
    std::string clipboard = pastedRtf;
    ASSERT_TRUE(editor.execute(command(RichAction::Paste), clipboard).done);

    load(before);
    auto* mime = new QMimeData;
    mime->setData("text/rtf", QByteArray::fromStdString(pastedRtf));
    QApplication::clipboard()->setMimeData(mime);
    run(select(1, 1));
    ASSERT_TRUE(run(command(RichAction::Paste)).done);

    const RichDocument result = shown();
    ASSERT_EQ(result.paragraphs.size(), 4U) << rt::ReadableText(result);
    EXPECT_EQ(rt::ReadableText(result), "XFirst\nOne\nTwo\nLast pieceY");
    EXPECT_EQ(result.paragraphs[0].alignment, ParagraphAlignment::Right) << "the first pasted paragraph's own";
    EXPECT_EQ(result.paragraphs[0].spaceAfter, 200);
    EXPECT_EQ(result.paragraphs[1].bullet, BulletStyle::Arabic);
    EXPECT_EQ(result.paragraphs[2].bullet, BulletStyle::Arabic);
    EXPECT_EQ(result.paragraphs[3].alignment, ParagraphAlignment::Center) << "the rest of the target paragraph";
    EXPECT_EQ(result, editor.document());
}

TEST_F(QtRichTextBoxTest, readOnlyBox_findsAndCopiesButChangesNothing)
{
    load(RichDocument{{plain("one two")}});
    box.setReadOnly(true);
    run(select(0, 3));
    for (RichAction action : {RichAction::Bold, RichAction::Cut, RichAction::Paste, RichAction::Alignment}) {
        EXPECT_FALSE(run(command(action, 1)).done);
    }
    EXPECT_FALSE(run(search(RichAction::ReplaceAll, "one", "1")).done);
    EXPECT_TRUE(run(command(RichAction::Copy)).done);
    EXPECT_TRUE(run(finding("two")).done);
    EXPECT_EQ(shown(), (RichDocument{{plain("one two")}}));
    EXPECT_TRUE(sent.empty());
}

TEST_F(QtRichTextBoxTest, showBody_loadsANewBody_butNotWhatItShowsAlready)
{
    const std::string first = rt::WriteRtf(RichDocument{{plain("first body")}});
    box.showBody(first);
    box.flush();
    EXPECT_EQ(box.toPlainText(), "first body");
    ASSERT_EQ(looks.size(), 1u) << "the look is reported once after loading";
    EXPECT_TRUE(sent.empty()) << "loading is no change of the user's";

    run(select(5, 5));
    box.showBody(first);
    EXPECT_EQ(box.textCursor().position(), 5) << "the same body again leaves the caret";

    QTest::keyClicks(&box, "!");
    box.showBody(first); // a snapshot made before the runtime took the typing
    EXPECT_EQ(box.toPlainText(), "first! body") << "a change waiting to be reported stays";
    box.flush();
    ASSERT_EQ(sent.size(), 1u);
    box.showBody(sent.back()); // the runtime shows what the box reported
    EXPECT_EQ(box.textCursor().position(), 6);
    box.showBody(sent.back() + std::string(3, '\0') + "  "); // as a memo field holds it
    EXPECT_EQ(box.textCursor().position(), 6);
    EXPECT_TRUE(box.document()->isUndoAvailable());

    box.showBody("old plain body\nsecond line"); // an item written before bodies were rich
    EXPECT_EQ(box.toPlainText(), "old plain body\nsecond line");
    EXPECT_EQ(box.textCursor().position(), 0);
    EXPECT_FALSE(box.document()->isUndoAvailable());
}

TEST_F(QtRichTextBoxTest, emptyBox_typesInTheBodysDefaultLook)
{
    box.showBody(std::string());
    QTest::keyClicks(&box, "typed");
    box.flush();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(rt::ReadRtf(sent.back()), (RichDocument{{plain("typed")}}));
}

// The window's font, bold as the focus mark makes it, is no look of the body's.
TEST_F(QtRichTextBoxTest, textWithoutALookOfItsOwn_showsAsItIsSavedAndReported)
{
    auto numbered = [](std::string text) {
        RichParagraph p = plain(std::move(text));
        p.bullet = BulletStyle::Arabic;
        return p;
    };
    const std::vector<std::pair<const char*, std::function<void()>>> cases{
        {"typed after Enter on the empty bullet",
         [this] {
             QTest::keyClick(&box, Qt::Key_Return);
             QTest::keyClick(&box, Qt::Key_Return);
             QTest::keyClicks(&box, "after");
         }},
        {"plain text pasted after the list",
         [this] {
             QTest::keyClick(&box, Qt::Key_Return);
             QTest::keyClick(&box, Qt::Key_Return);
             QApplication::clipboard()->setText("after");
             run(command(RichAction::Paste));
         }},
    };
    for (const auto& [name, edit] : cases) {
        SCOPED_TRACE(name);
        QFont window(QStringLiteral("MS Sans Serif"), 8);
        window.setBold(true);
        box.setFont(window);
        load(RichDocument{{numbered("one"), numbered("two")}});
        run(select(7, 7));
        edit();
        box.flush();
        ASSERT_FALSE(sent.empty());
        const RichDocument saved = rt::ReadRtf(sent.back());
        ASSERT_EQ(saved.paragraphs.size(), 3U) << rt::ReadableText(saved);
        ASSERT_EQ(saved.paragraphs[2].runs.size(), 1U);
        const RichCharFormat look = saved.paragraphs[2].runs[0].format;
        EXPECT_EQ(look.sizePoints, 12);
        EXPECT_FALSE(look.bold);

        const QTextBlock after = box.document()->lastBlock();
        ASSERT_EQ(after.text(), "after");
        for (auto it = after.begin(); !it.atEnd(); ++it) {
            const QFont font = it.fragment().charFormat().font().resolve(box.document()->defaultFont());
            EXPECT_EQ(font.pointSizeF(), look.sizePoints) << "as saved";
            EXPECT_EQ(font.bold(), look.bold) << "as saved";
        }
        EXPECT_EQ(looks.back().sizePoints, look.sizePoints) << "as the toolbar reports it";
        EXPECT_EQ(looks.back().bold, look.bold) << "as the toolbar reports it";
    }
}

} // namespace

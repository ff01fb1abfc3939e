// The item form's rich-text toolbar as a user drives it: tools change the selected text, the body keeps its
// look through save and reopen, and the find, replace and paragraph dialogs act on the body.
#include "ProgramTest.h"
#include "app/ItemFiles.h"
#include "platform/rtf/RtfReader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ItemTextEditorTest = app_testing::ProgramTest;

// Opens the change form of the first item from the browse.
constexpr const char* OpenFirstItem = R"(
window "Browse KnowledgeBase Items"
double-click-cell ?BROWSE:1 1 2
window "Record Will Be Changed"
)";

TEST_F(ItemTextEditorTest, toolsChangeTheSelectedText_andTheBodyKeepsItsLookThroughSaveAndReopen)
{
    seed({{"alpha", "A", "", "Hello world\nSecond line"}});
    expectPasses(std::string(OpenFirstItem) + R"(
expect-text ?ZOR:ITEM "Hello world|Second line"
select ?ZOR:ITEM 6 11
expect-state ?RTFTOOLBOLD unchecked
click ?RTFTOOLBOLD
expect-rich ?ZOR:ITEM bold selection 6 11
expect-state ?RTFTOOLBOLD checked
expect-state ?ZOR:ITEM focused
click ?RTFTOOLITALIC
choose ?RTFTOOLFONTCOLOR "Red"
choose ?RTFTOOLFONTBKCOLOR "Yellow"
choose ?RTFTOOLFONTSIZE "14"
choose ?RTFTOOLFONTNAME "Courier New"
choose ?RTFTOOLFONTSCRIPT "Cyrillic"
expect-rich ?ZOR:ITEM bold italic color "#FF0000" highlight "#FFFF00" size 14 font "Courier New" charset 204
select ?ZOR:ITEM 14 14
expect-state ?RTFTOOLBOLD unchecked
click ?RTFTOOLALIGNMENTCENTER
click ?RTFTOOLBULLETS
expect-rich ?ZOR:ITEM align center bullet 1 not-bold
choose ?RTFTOOLBULLETSTYLE "Upper Roman numbers"
click ?OK
expect-no-window "Record Will Be Changed"
)" + OpenFirstItem +
                 R"(
select ?ZOR:ITEM 7 8
expect-rich ?ZOR:ITEM bold italic color "#FF0000" size 14 font "Courier New" align left bullet 0
expect-state ?RTFTOOLBOLD checked
expect-state ?RTFTOOLITALIC checked
select ?ZOR:ITEM 13 13
expect-rich ?ZOR:ITEM not-bold color auto align center bullet 6
expect-state ?RTFTOOLALIGNMENTCENTER checked
expect-state ?RTFTOOLBULLETS checked
click ?CANCEL
)");
    const rt::RichDocument document = rt::ReadRtf(storedBody(1));
    ASSERT_EQ(document.paragraphs.size(), 2u);
    const rt::RichParagraph& first = document.paragraphs[0];
    ASSERT_EQ(first.runs.size(), 2u);
    EXPECT_EQ(first.runs[0].text, "Hello ");
    EXPECT_FALSE(first.runs[0].format.bold);
    EXPECT_EQ(first.runs[1].text, "world");
    EXPECT_TRUE(first.runs[1].format.bold);
    EXPECT_TRUE(first.runs[1].format.italic);
    EXPECT_EQ(first.runs[1].format.color, (rt::RichColor{0xFF, 0, 0}));
    EXPECT_EQ(first.runs[1].format.highlight, (rt::RichColor{0xFF, 0xFF, 0}));
    EXPECT_EQ(first.runs[1].format.sizePoints, 14);
    EXPECT_EQ(first.runs[1].format.fontName, "Courier New");
    EXPECT_EQ(first.runs[1].format.charset, 204);
    EXPECT_EQ(document.paragraphs[1].alignment, rt::ParagraphAlignment::Center);
    EXPECT_EQ(document.paragraphs[1].bullet, rt::BulletStyle::UpperRoman);
}

TEST_F(ItemTextEditorTest, findSelectsTheMatch_replaceAllCounts_andUndoTakesItBack)
{
    seed({{"alpha", "A", "", "Hello world"}});
    expectPasses(std::string(OpenFirstItem) + R"(
click ?RTFTOOLFIND
window "Find"
replace ?FINDWHAT "WORLD"
click ?FINDNEXT
window "Record Will Be Changed"
expect-rich ?ZOR:ITEM selection 6 11
window "Find"
click ?MATCHCASE
answer "Cannot find" Ok
click ?FINDNEXT
expect-message "Cannot find \"WORLD\"."
click ?CANCEL
expect-no-window "Find"
window "Record Will Be Changed"
click ?RTFTOOLFINDANDREPLACE
window "Replace"
replace ?FINDWHAT "o"
replace ?REPLACEWITH "0"
answer "Replaced 2 occurrences." Ok
click ?REPLACEALL
expect-message "Replaced 2 occurrences."
click ?CANCEL
window "Record Will Be Changed"
expect-text ?ZOR:ITEM "Hell0 w0rld"
click ?RTFTOOLUNDO
expect-text ?ZOR:ITEM "Hello world"
click ?RTFTOOLREDO
expect-text ?ZOR:ITEM "Hell0 w0rld"
click ?OK
expect-no-window "Record Will Be Changed"
)");
    EXPECT_EQ(rt::ReadableText(storedBody(1)), "Hell0 w0rld");
}

TEST_F(ItemTextEditorTest, paragraphAndTabDialogs_setTheParagraphsOfTheSelection_andRefuseNonsense)
{
    seed({{"alpha", "A", "", "One\nTwo\nThree"}});
    expectPasses(std::string(OpenFirstItem) + R"(
select ?ZOR:ITEM 0 5
click ?RTFTOOLPARA
window "Paragraph"
replace ?LEFTINDENT "2,54"
replace ?FIRSTLINEINDENT "-3"
answer "first line cannot start left of the margin" Ok
click ?OK
expect-window "Paragraph"
expect-state ?FIRSTLINEINDENT focused
replace ?FIRSTLINEINDENT "-1.27"
click ?OK
expect-no-window "Paragraph"
window "Record Will Be Changed"
expect-rich ?ZOR:ITEM indents 1440 -720 0
click ?RTFTOOLTABS
window "Tab Stops"
replace ?TABSTOPS "5 2.54 x"
answer "\"x\" is not a position in centimetres" Ok
click ?OK
replace ?TABSTOPS "5 2.54"
click ?OK
window "Record Will Be Changed"
expect-rich ?ZOR:ITEM tabs "1440 2835"
select ?ZOR:ITEM 9 9
expect-rich ?ZOR:ITEM indents 0 0 0 tabs ""
click ?OK
expect-no-window "Record Will Be Changed"
)");
    const rt::RichDocument document = rt::ReadRtf(storedBody(1));
    ASSERT_EQ(document.paragraphs.size(), 3u);
    for (int i : {0, 1}) {
        EXPECT_EQ(document.paragraphs[i].leftIndent, 1440);
        EXPECT_EQ(document.paragraphs[i].firstLineIndent, -720);
        EXPECT_EQ(document.paragraphs[i].tabStops, (std::vector<int>{1440, 2835}));
    }
    EXPECT_EQ(document.paragraphs[2].leftIndent, 0);
}

TEST_F(ItemTextEditorTest, escapeCancelsEachOfTheBodysDialogs_andChangesNothing)
{
    seed({{"alpha", "A", "", "Hello world"}});
    struct Case {
        const char* tool;
        const char* caption;
        const char* field;
    };
    for (const Case& dialog :
         {Case{"?RTFTOOLFIND", "Find", "?FINDWHAT"}, Case{"?RTFTOOLFINDANDREPLACE", "Replace", "?REPLACEWITH"},
          Case{"?RTFTOOLTABS", "Tab Stops", "?TABSTOPS"}, Case{"?RTFTOOLPARA", "Paragraph", "?LEFTINDENT"}}) {
        SCOPED_TRACE(dialog.caption);
        expectPasses(std::string(OpenFirstItem) + "select ?ZOR:ITEM 0 5\nclick " + dialog.tool + "\nwindow \"" +
                     dialog.caption + "\"\nreplace " + dialog.field + " \"5\"\nkey Escape\nexpect-no-window \"" +
                     dialog.caption + R"("
window "Record Will Be Changed"
expect-text ?ZOR:ITEM "Hello world"
expect-rich ?ZOR:ITEM indents 0 0 0
expect-rich ?ZOR:ITEM tabs ""
click ?CANCEL
expect-no-window "Record Will Be Changed"
)");
    }
}

TEST_F(ItemTextEditorTest, failedScriptLeavingAChangedForm_endsWithItsFailure)
{
    seed({{"alpha", "A", "", "Hello"}});
    rt::ScenarioRunner runner(app::ProgramMain);
    const rt::ScenarioResult result = runner.run(std::string(OpenFirstItem) + R"(
replace ?ZOR:ITEM "Changed"
expect-text ?ZOR:ITEM "Something else"
)");
    EXPECT_FALSE(result.passed);
    EXPECT_NE(result.failure.find("expect-text"), std::string::npos) << result.failure;
    EXPECT_EQ(rt::ReadableText(storedBody(1)), "Hello") << "the form was cancelled, not saved";
}

TEST_F(ItemTextEditorTest, enterInTheBody_startsAParagraph_whileEnterInAnEntryAcceptsTheForm)
{
    seed({{"alpha", "A", "", "Hello"}});
    expectPasses(std::string(OpenFirstItem) + R"(
select ?ZOR:ITEM 5 5
key Enter
type ?ZOR:ITEM "World"
expect-text ?ZOR:ITEM "Hello|World"
expect-window "Record Will Be Changed"
click ?ZOR:KEYWORDS
key Enter
expect-no-window "Record Will Be Changed"
)");
    EXPECT_EQ(rt::ReadableText(storedBody(1)), "Hello\nWorld");
}

TEST_F(ItemTextEditorTest, fontTheDesktopLacks_isListedInTheFontNameListByTheNameTheBodyKeeps)
{
    seed({{"alpha", "A", "",
           R"({\rtf1\ansi{\fonttbl{\f0 Calibri;}{\f1 Arial;}}\pard\f0 Proprietary \f1 installed\par})"}});
    expectPasses(std::string(OpenFirstItem) + R"(
select ?ZOR:ITEM 0 3
expect-rich ?ZOR:ITEM font "Calibri"
select ?ZOR:ITEM 13 15
expect-rich ?ZOR:ITEM font "Arial"
choose ?RTFTOOLFONTNAME "Calibri"
expect-rich ?ZOR:ITEM font "Calibri"
answer "Changes will be lost" Yes
click ?CANCEL
)");
}

TEST_F(ItemTextEditorTest, formattingKeysInTheBody_formatTheSelectionOrTheTyping_andTheToolsFollow)
{
    seed({{"alpha", "A", "", "Hello world"}});
    expectPasses(std::string(OpenFirstItem) + R"(
select ?ZOR:ITEM 6 11
key "Ctrl+B"
key "Ctrl+I"
key "Ctrl+U"
expect-rich ?ZOR:ITEM bold italic underline selection 6 11
expect-state ?RTFTOOLBOLD checked
expect-state ?RTFTOOLITALIC checked
expect-state ?RTFTOOLUNDERLINE checked
expect-state ?ZOR:ITEM focused
key "Ctrl+I"
expect-rich ?ZOR:ITEM bold not-italic underline
expect-state ?RTFTOOLITALIC unchecked
key "Ctrl+E"
expect-rich ?ZOR:ITEM align center
expect-state ?RTFTOOLALIGNMENTCENTER checked
key "Ctrl+R"
expect-rich ?ZOR:ITEM align right
expect-state ?RTFTOOLALIGNMENTRIGHT checked
key "Ctrl+L"
expect-rich ?ZOR:ITEM align left
expect-state ?RTFTOOLALIGNMENTLEFT checked
select ?ZOR:ITEM 5 5
key "Ctrl+B"
type ?ZOR:ITEM ","
select ?ZOR:ITEM 5 6
expect-rich ?ZOR:ITEM bold not-underline
click ?OK
expect-no-window "Record Will Be Changed"
)");
    const rt::RichDocument document = rt::ReadRtf(storedBody(1));
    ASSERT_EQ(document.paragraphs.size(), 1u);
    const std::vector<rt::RichRun>& runs = document.paragraphs[0].runs;
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].text, "Hello");
    EXPECT_FALSE(runs[0].format.bold);
    EXPECT_EQ(runs[1].text, ",");
    EXPECT_TRUE(runs[1].format.bold);
    EXPECT_EQ(runs[3].text, "world");
    EXPECT_TRUE(runs[3].format.bold);
    EXPECT_TRUE(runs[3].format.underline);
    EXPECT_FALSE(runs[3].format.italic);
}

// Tab or an Alt letter brings the focus to a dialog's entry with its text selected, so typing replaces it; a
// click in the entry puts the caret at its end.
TEST_F(ItemTextEditorTest, dialogEntryReachedByTheKeyboard_isReplacedByTyping_butAClickedOneIsAddedTo)
{
    seed({{"alpha", "A", "", "Hello world"}});
    expectPasses(std::string(OpenFirstItem) + R"(
select ?ZOR:ITEM 0 5
click ?RTFTOOLPARA
window "Paragraph"
key Tab
type ?RIGHTINDENT "1"
expect-text ?RIGHTINDENT "1"
key "Shift+Tab"
type ?LEFTINDENT "2"
expect-text ?LEFTINDENT "2"
key "Alt+F"
expect-state ?FIRSTLINEINDENT focused
type ?FIRSTLINEINDENT "-1"
type ?FIRSTLINEINDENT ".5"
expect-text ?FIRSTLINEINDENT "-1.5"
click ?RIGHTINDENT
type ?RIGHTINDENT ".5"
expect-text ?RIGHTINDENT "1.5"
click ?OK
window "Record Will Be Changed"
expect-rich ?ZOR:ITEM indents 1134 -850 850
click ?RTFTOOLTABS
window "Tab Stops"
replace ?TABSTOPS "2"
key Tab
key Tab
key Tab
type ?TABSTOPS "5"
expect-text ?TABSTOPS "5"
click ?OK
window "Record Will Be Changed"
expect-rich ?ZOR:ITEM tabs "2835"
click ?OK
expect-no-window "Record Will Be Changed"
)");
}

// The form and the dialogs of the body's tools show their first entry selected, as Tab would: typing replaces
// it.
TEST_F(ItemTextEditorTest, formAndTheDialogsOfItsTools_openWithTheirFirstEntrySelected)
{
    seed({{"alpha", "A", "", R"({\rtf1\ansi\pard\tx2835 Hello\par})"}});
    expectPasses(std::string(OpenFirstItem) + R"(
expect-state ?ZOR:KEYWORDS focused
type ?ZOR:KEYWORDS "beta"
expect-text ?ZOR:KEYWORDS "beta"
click ?RTFTOOLTABS
window "Tab Stops"
expect-state ?TABSTOPS focused
type ?TABSTOPS "3"
expect-text ?TABSTOPS "3"
click ?OK
window "Record Will Be Changed"
expect-rich ?ZOR:ITEM tabs "1701"
click ?RTFTOOLPARA
window "Paragraph"
type ?LEFTINDENT "1.5"
expect-text ?LEFTINDENT "1.5"
click ?OK
window "Record Will Be Changed"
expect-rich ?ZOR:ITEM indents 850 0 0
click ?OK
expect-no-window "Record Will Be Changed"
)");
    const rt::RichDocument document = rt::ReadRtf(storedBody(1));
    ASSERT_EQ(document.paragraphs.size(), 1u);
    EXPECT_EQ(document.paragraphs[0].tabStops, std::vector<int>{1701});
    EXPECT_EQ(document.paragraphs[0].leftIndent, 850);
}

} // namespace

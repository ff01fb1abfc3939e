// A rich-text box on the headless backend: its editor follows the text the runtime shows, types and selects
// for the simulated user, carries out the program's tools, and reports the new text and look back.
#include "RichTextProgram.h"
#include "platform/headless/HeadlessProcess.h"
#include "platform/headless/SnapshotQueries.h"
#include "platform/rtf/RtfReader.h"
#include "tests/support/Watchdog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using headless_test::RichTextProgram;
using testing::Contains;
using testing::HasSubstr;
namespace rich = headless_test::rich;

std::string joined(const std::vector<std::string>& log)
{
    std::string text;
    for (const auto& entry : log) {
        text += entry + "\n";
    }
    return text;
}

class RichTextBoxTest : public testing::Test {
protected:
    rt::InputSimulator& simulator() { return process.simulator(); }
    rt::HeadlessBackend& backend() { return process.backend(); }
    const rt::ControlSnapshot& shown(const char* control)
    {
        m_window = simulator().window();
        return simulator().control(*m_window, control);
    }
    // BODY's text in the runtime's model, read back as a document.
    rt::RichDocument body() { return rt::ReadRtf(shown("?BODY").screenText); }
    rt::WindowId windowId() { return simulator().window()->id; }

    testing_support::Watchdog watchdog{"a rich-text box test"}; // first made, last gone
    RichTextProgram program;
    rt::HeadlessProcess process{program.main()};

private:
    std::shared_ptr<const rt::WindowSnapshot> m_window;
};

TEST_F(RichTextBoxTest, typingAtTheSelectionAndTheBoldTool_reachTheProgramAsTextAndLook)
{
    simulator().type("?BODY", "The quick fox");
    simulator().select("?BODY", 4, 9);
    simulator().click("?BOLD");
    simulator().select("?BODY", 9, 9);
    simulator().type("?BODY", " brown");

    EXPECT_EQ(rt::ShownText(shown("?BODY")), "The quick brown fox");
    const rt::RichDocument document = body();
    ASSERT_EQ(document.paragraphs.size(), 1U);
    const auto& runs = document.paragraphs[0].runs;
    ASSERT_EQ(runs.size(), 3U);
    EXPECT_EQ(runs[1].text, "quick brown") << "typing after bold text goes on in bold";
    EXPECT_TRUE(runs[1].format.bold);
    EXPECT_TRUE(simulator().richLook("?BODY").bold);
    const auto log = program.log();
    EXPECT_THAT(log, Contains("look 4..9 bold=0 undo=1")) << joined(log);
    EXPECT_THAT(log, Contains("bold done=1")) << joined(log);
    EXPECT_THAT(log, Contains("look 4..9 bold=1 undo=1")) << joined(log);
    EXPECT_EQ(log.back(), "look 15..15 bold=1 undo=1") << joined(log);

    simulator().click("?CLOSE");
    process.finish();
    EXPECT_EQ(rt::ReadableText(program.body()), "The quick brown fox") << "the box's RTF is the variable's value";
}

TEST_F(RichTextBoxTest, findTool_selectsTheNextMatchAfterTheSelection)
{
    simulator().type("?BODY", "fox one fox two");
    simulator().select("?BODY", 0, 0);
    simulator().click("?FIND");
    EXPECT_EQ(simulator().richLook("?BODY").end, 3);
    simulator().click("?FIND");

    const rt::RichSelection look = simulator().richLook("?BODY");
    EXPECT_EQ(look.start, 8);
    EXPECT_EQ(look.end, 11);
    EXPECT_EQ(look.selectedText, "fox");
    EXPECT_THAT(program.log(), Contains("look 8..11 bold=0 undo=1")) << joined(program.log());
}

TEST_F(RichTextBoxTest, aBodyTheProgramSets_isLoadedAfreshAndReported)
{
    simulator().type("?BODY", "abc");
    simulator().click("?NEWBODY");

    EXPECT_EQ(rt::ShownText(shown("?BODY")), "Second body");
    const rt::RichSelection look = simulator().richLook("?BODY");
    EXPECT_EQ(look.alignment, rt::RICHALIGN::Center);
    EXPECT_FALSE(look.canUndo) << "the new body has no history";
    EXPECT_EQ(program.log().back(), "look 0..0 bold=0 undo=0") << joined(program.log());

    simulator().select("?BODY", 0, 6);
    simulator().type("?BODY", "First");
    EXPECT_EQ(rt::ShownText(shown("?BODY")), "First body");
    EXPECT_EQ(body().paragraphs[0].alignment, rt::ParagraphAlignment::Center);
}

TEST_F(RichTextBoxTest, editsFromADialogOverTheForm_reachTheFormWhenTheDialogCloses)
{
    simulator().type("?BODY", "fox and fox");
    simulator().click("?REPLACE");
    simulator().useWindow(rich::ReplaceCaption);
    simulator().click("?ALL");
    EXPECT_EQ(program.log().back(), "replaced 2");
    simulator().click("?DONE");
    simulator().useWindow(rich::Caption);

    EXPECT_EQ(rt::ShownText(shown("?BODY")), "wolf and wolf");
    EXPECT_EQ(program.log().back(), "look 13..13 bold=0 undo=1") << joined(program.log());
}

TEST_F(RichTextBoxTest, replacing_typesOverTheWholeBody)
{
    simulator().type("?BODY", "old text");
    simulator().replace("?BODY", "new");

    EXPECT_EQ(rt::ShownText(shown("?BODY")), "new");
    EXPECT_THAT(shown("?BODY").screenText, testing::StartsWith("{\\rtf1")) << "the body stays RTF";
}

TEST_F(RichTextBoxTest, richClipboard_pastesTheFormattedFragmentUntilPlainTextIsPutThere)
{
    simulator().type("?BODY", "Hello world");
    simulator().select("?BODY", 0, 5);
    simulator().click("?BOLD");
    simulator().select("?BODY", 0, 5);
    simulator().chooseMenu("Edit|Copy");
    EXPECT_EQ(backend().clipboard(), "Hello") << "plain text for other controls";

    simulator().select("?BODY", 5, 11);
    simulator().chooseMenu("Edit|Paste");
    EXPECT_EQ(rt::ShownText(shown("?BODY")), "HelloHello");
    ASSERT_EQ(body().paragraphs[0].runs.size(), 1U);
    EXPECT_TRUE(body().paragraphs[0].runs[0].format.bold);

    backend().setClipboard("one\ntwo");
    simulator().select("?BODY", 0, 0);
    simulator().chooseMenu("Edit|Paste");
    EXPECT_EQ(rt::ShownText(shown("?BODY")), "one|twoHelloHello");
    EXPECT_TRUE(body().paragraphs[0].runs[0].format.bold) << "plain text takes the format at the caret";
}

TEST_F(RichTextBoxTest, readOnlyBox_refusesChangesButCopiesAndFinds)
{
    const int notes = rich::NOTES;
    simulator().select("?NOTES", 0, 4);
    rt::RichCommand command;
    command.action = rt::RichAction::Cut;
    EXPECT_FALSE(backend().richTextCommand(windowId(), notes, command).done);
    command.action = rt::RichAction::Bold;
    command.number = 1;
    EXPECT_FALSE(backend().richTextCommand(windowId(), notes, command).done);
    EXPECT_FALSE(backend().typeRichText(windowId(), notes, "x"));
    command.action = rt::RichAction::Copy;
    EXPECT_TRUE(backend().richTextCommand(windowId(), notes, command).done);
    command.action = rt::RichAction::Find;
    command.text = "notes";
    EXPECT_TRUE(backend().richTextCommand(windowId(), notes, command).done);

    simulator().waitUntilIdle();
    EXPECT_EQ(backend().clipboard(), "Read");
    EXPECT_EQ(shown("?NOTES").screenText, "Read only notes") << "the text was never rewritten";
    EXPECT_EQ(simulator().richLook("?NOTES").start, 10);
}

TEST_F(RichTextBoxTest, impossibleSelections_failWithAMessage)
{
    simulator().type("?BODY", "abc");
    struct Row {
        const char* what;
        const char* control;
        int start;
        int end;
        const char* message;
    };
    const Row rows[] = {
        {"beyond the text", "?BODY", 1, 4, "holds 3 characters: 1..4 lies outside them"},
        {"before the text", "?BODY", -1, 2, "lies outside them"},
        {"not a rich-text box", "?BOLD", 0, 0, "is no rich-text box"},
    };
    for (const auto& row : rows) {
        try {
            simulator().select(row.control, row.start, row.end);
            ADD_FAILURE() << row.what << " passed";
        } catch (const rt::ScenarioFailure& failure) {
            EXPECT_THAT(failure.what(), HasSubstr(row.message)) << row.what;
        }
    }
    EXPECT_THROW(simulator().type("?NOTES", "x"), rt::ScenarioFailure) << "a read-only box takes no typing";
}

TEST_F(RichTextBoxTest, fontFamilies_areAFixedSortedList)
{
    const auto families = backend().fontFamilies();
    EXPECT_TRUE(std::is_sorted(families.begin(), families.end()));
    EXPECT_THAT(families, Contains("Arial")) << "the editor's default font is offered";
}

} // namespace

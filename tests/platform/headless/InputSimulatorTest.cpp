// The input simulator driving a real window loop on the headless backend: typing, keys, clicks on
// controls, list cells and headers, the mouse over a region, menus, dialogs and window placement.
#include "TestProgram.h"
#include "platform/headless/HeadlessProcess.h"
#include "platform/headless/SnapshotQueries.h"
#include "tests/support/Watchdog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using headless_test::Caption;
using headless_test::TestProgram;
using testing::HasSubstr;

// `wanted` appears in `log` in this order, other entries between them allowed.
bool inOrder(const std::vector<std::string>& log, const std::vector<std::string>& wanted)
{
    auto at = log.begin();
    for (const auto& entry : wanted) {
        at = std::find(at, log.end(), entry);
        if (at == log.end()) {
            return false;
        }
        ++at;
    }
    return true;
}

std::string joined(const std::vector<std::string>& log)
{
    std::string text;
    for (const auto& entry : log) {
        text += entry + "\n";
    }
    return text;
}

class InputSimulatorTest : public testing::Test {
protected:
    const rt::ControlSnapshot& shown(const char* control)
    {
        m_window = simulator().window();
        return simulator().control(*m_window, control);
    }
    rt::InputSimulator& simulator() { return process.simulator(); }

    testing_support::Watchdog watchdog{"an input simulator test"}; // first made, last gone
    TestProgram program;
    rt::HeadlessProcess process{program.main()};

private:
    std::shared_ptr<const rt::WindowSnapshot> m_window;
};

TEST_F(InputSimulatorTest, typingThenTab_acceptsTheEntryThenSelectsTheNextControl)
{
    simulator().type("?name", "Ann");
    simulator().key("Tab");

    EXPECT_TRUE(shown("?AGREE").focused);
    EXPECT_EQ(shown("?NAME").screenText, "Ann");
    EXPECT_TRUE(inOrder(program.log(), {"Accepted NAME", "Selected AGREE"})) << joined(program.log());
    simulator().key("Shift+Tab");
    EXPECT_TRUE(shown("?NAME").focused);
    process.finish();
    EXPECT_EQ(program.name(), "Ann");
}

TEST_F(InputSimulatorTest, typing_addsToTheShownTextAndReplacingReplacesIt)
{
    simulator().type("?NAME", "Ann");
    simulator().key("Tab");
    simulator().type("?NAME", "e");
    simulator().key("Tab");
    EXPECT_EQ(shown("?NAME").screenText, "Anne");
    simulator().replace("?NAME", "Bob");
    simulator().key("Tab");
    EXPECT_EQ(shown("?NAME").screenText, "Bob");
}

TEST_F(InputSimulatorTest, enter_acceptsTheEntryThenPressesTheDefaultButton)
{
    simulator().type("?NAME", "Ann");
    simulator().key("Enter");

    EXPECT_TRUE(inOrder(program.log(), {"Accepted NAME", "Accepted OK"})) << joined(program.log());
}

TEST_F(InputSimulatorTest, clicks_acceptButtonsAndToggleCheckBoxes)
{
    simulator().click("?OK");
    simulator().click("3");

    EXPECT_TRUE(inOrder(program.log(), {"Accepted OK", "Accepted AGREE"})) << joined(program.log());
    EXPECT_TRUE(rt::IsChecked(*simulator().window(), shown("?AGREE")));
    process.finish();
    EXPECT_EQ(program.agree(), 1);
}

TEST_F(InputSimulatorTest, cellClick_selectsTheRowAndRecordsWhereItWasPressed)
{
    simulator().clickCell("?ITEMS", 3, 2);

    EXPECT_EQ(shown("?ITEMS").list->selectedRow, 3);
    EXPECT_TRUE(inOrder(program.log(), {"NewSelection ITEMS press 3,2,0"})) << joined(program.log());
}

TEST_F(InputSimulatorTest, cellClickOutOfView_scrollsTheRowIntoViewFirst)
{
    simulator().clickCell("?ITEMS", 25, 1);

    const auto& list = *shown("?ITEMS").list;
    EXPECT_EQ(list.selectedRow, 25);
    EXPECT_LE(list.firstRow, 25);
    EXPECT_EQ(simulator().readRow("?ITEMS", 25), (std::vector<std::string>{" 25", "Item 25"}));
}

TEST_F(InputSimulatorTest, headerAndBorderClicks_pressTheHeaderRowOfTheColumn)
{
    simulator().clickHeader("?ITEMS", 2);
    simulator().clickColumnBorder("?ITEMS", 1);

    EXPECT_TRUE(inOrder(program.log(), {"AlertKey ITEMS press 0,2,0", "AlertKey ITEMS press 0,1,1"}))
        << joined(program.log());
    EXPECT_EQ(shown("?ITEMS").list->selectedRow, 0) << "a header selects no row";
}

TEST_F(InputSimulatorTest, doubleClickOnCell_acceptsTheList)
{
    simulator().doubleClickCell("?ITEMS", 2, 1);

    EXPECT_TRUE(inOrder(program.log(), {"NewSelection ITEMS press 2,1,0", "Accepted ITEMS press 2,1,0"}))
        << joined(program.log());
}

TEST_F(InputSimulatorTest, mouseOverImmediateRegion_raisesMouseInAndMouseOut)
{
    simulator().moveMouse("?HOT");
    simulator().moveMouse(1, 1);

    EXPECT_TRUE(inOrder(program.log(), {"MouseIn HOT", "MouseOut HOT"})) << joined(program.log());
}

TEST_F(InputSimulatorTest, scriptedAnswer_isWhatTheProgramGets)
{
    process.backend().answerMessage("delete the ITEM", rt::BUTTON::Yes);
    simulator().click("?ASK");

    EXPECT_TRUE(inOrder(program.log(), {"answer Yes"})) << joined(program.log());
    EXPECT_TRUE(process.backend().unusedAnswers().empty());
}

TEST_F(InputSimulatorTest, unexpectedMessage_failsWithItsTextAndTheProgramGetsTheDefault)
{
    try {
        simulator().click("?ASK");
        FAIL() << "an unexpected message box passed";
    } catch (const rt::ScenarioFailure& failure) {
        EXPECT_THAT(failure.what(), HasSubstr("Confirm"));
        EXPECT_THAT(failure.what(), HasSubstr("Delete the item?"));
    }
    EXPECT_TRUE(inOrder(program.log(), {"answer No"})) << joined(program.log());
}

TEST_F(InputSimulatorTest, menuItems_areChosenByPathWithOrWithoutMnemonicsOrByNumber)
{
    process.backend().answerMessage("Hello there", rt::BUTTON::Ok);
    simulator().chooseMenu("&File|Say &Hello");
    process.backend().answerMessage("Hello there", rt::BUTTON::Ok);
    simulator().chooseMenu("file|say hello");
    process.backend().answerMessage("Print Setup", rt::BUTTON::Ok);
    simulator().chooseMenu("-3");

    const auto dialogs = process.backend().dialogs();
    ASSERT_EQ(dialogs.size(), 3U);
    EXPECT_EQ(dialogs[2].kind, rt::DialogRecord::Kind::PrinterSetup);
    EXPECT_THROW(simulator().chooseMenu("File|Open"), rt::ScenarioFailure);
    EXPECT_THROW(simulator().chooseMenu("File"), rt::ScenarioFailure) << "a menu is no item";
}

TEST_F(InputSimulatorTest, copyAndPaste_workOnTheFocusedControlsText)
{
    simulator().type("?NAME", "abc");
    simulator().chooseMenu("Edit|Copy");
    EXPECT_EQ(process.backend().clipboard(), "abc");
    simulator().chooseMenu("Edit|Paste");
    EXPECT_EQ(shown("?NAME").screenText, "abcabc");
}

TEST_F(InputSimulatorTest, windowPlacement_movesResizesAndCloses)
{
    simulator().moveWindow(Caption, 40, 50);
    simulator().resizeWindow(Caption, 400, 300);

    const auto window = simulator().window();
    EXPECT_EQ(window->outer, (rt::Rect{40, 50, 400, 300}));
    simulator().closeWindow("test window");
    EXPECT_TRUE(process.backend().windows().empty());
    process.finish();
    EXPECT_TRUE(process.ended());
}

TEST_F(InputSimulatorTest, impossibleActions_failWithAMessage)
{
    struct Row {
        const char* what;
        std::function<void(rt::InputSimulator&)> action;
        const char* message;
    };
    const Row rows[] = {
        {"unknown control", [](rt::InputSimulator& s) { s.click("?NOPE"); }, "has no control ?NOPE"},
        {"typing into a button", [](rt::InputSimulator& s) { s.type("?OK", "x"); }, "takes no typed text"},
        {"row beyond the list", [](rt::InputSimulator& s) { s.clickCell("?ITEMS", 31, 1); }, "has no row 31"},
        {"column beyond the list", [](rt::InputSimulator& s) { s.clickCell("?ITEMS", 1, 3); }, "has no column 3"},
        {"unknown key", [](rt::InputSimulator& s) { s.key("Ctrl+Banana"); }, "there is no key"},
        {"unknown window", [](rt::InputSimulator& s) { s.closeWindow("Elsewhere"); }, "no window \"Elsewhere\""},
    };
    for (const auto& row : rows) {
        try {
            row.action(simulator());
            ADD_FAILURE() << row.what << " passed";
        } catch (const rt::ScenarioFailure& failure) {
            EXPECT_THAT(failure.what(), HasSubstr(row.message)) << row.what;
        }
    }
}

} // namespace

// Scenario scripts run against the test program: a passing run and its transcript, and failures that
// name their line.
#include "platform/headless/ScenarioRunner.h"

#include "PagesProgram.h"
#include "RichTextProgram.h"
#include "TestProgram.h"
#include "platform/runtime/EventFunctions.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/Process.h"
#include "tests/support/StaticInUse.h"
#include "tests/support/Watchdog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

using headless_test::TestProgram;
using testing::HasSubstr;

class ScenarioRunnerTest : public testing::Test {
protected:
    rt::ScenarioResult run(const char* script) { return rt::ScenarioRunner(program.main()).run(script); }

    testing_support::Watchdog watchdog{"a scenario runner test"};
    TestProgram program;
};

TEST_F(ScenarioRunnerTest, passingScript_drivesTheProgramAndPrintsWhatIsShown)
{
    const auto result = run("type ?NAME \"Ann\"\n"
                            "key Enter\n"
                            "expect-text ?NAME \"Ann\"\n"
                            "click-cell ?ITEMS 25 2 with Ctrl\n"
                            "expect-row ?ITEMS 25 \"25|Item 25\"\n"
                            "expect-state ?ITEMS focused\n"
                            "expect-state ?AGREE unchecked\n"
                            "answer \"Confirm\" Yes\n"
                            "click ?ASK\n"
                            "expect-message \"Delete the item?\"\n"
                            "resize-window \"Test Window\" 400 300\n"
                            "expect-window \"test window\"\n"
                            "expect-no-window \"Greeting\"\n"
                            "show\n"
                            "click ?CANCEL\n"
                            "expect-no-window \"Test Window\"\n");

    EXPECT_TRUE(result.passed) << result.failure << "\n" << result.transcript;
    const auto log = program.log();
    EXPECT_NE(std::find(log.begin(), log.end(), "answer Yes"), log.end());
    EXPECT_THAT(result.transcript, HasSubstr("line 9: click ?ASK\n  message box \"Confirm\":\n"));
    EXPECT_THAT(result.transcript, HasSubstr("window \"Test Window\" (window) at 15,16, size 400x300"));
    EXPECT_THAT(result.transcript, HasSubstr("  * 25: 25 | Item 25\n"));
    EXPECT_THAT(result.transcript, HasSubstr("  ENTRY ?NAME (2) \"Ann\""));
    EXPECT_THAT(result.transcript, testing::EndsWith("passed\n"));
    EXPECT_EQ(program.name(), "Ann");
}

// A program that never settles again fails the script after one time-out, and the runner gives it up at
// once instead of trying to close its windows.
TEST(ScenarioRunnerBusy, programThatNeverSettles_failsTheScriptAndIsGivenUp)
{
    testing_support::Watchdog watchdog{"a program that never settles", std::chrono::seconds(8)};
    static std::atomic<bool> released{false};
    // The busy program outlives the runner: it is let go only after the runner has given it up.
    static TestProgram* program = new TestProgram;
    program->onOk = [] {
        while (!released) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        rt::PostEvent(EVENT::CloseWindow);
    };
    rt::SimulatorOptions options;
    options.idleTimeout = std::chrono::milliseconds(300);
    const auto result = rt::ScenarioRunner(program->main(), options)
                            .run("type ?NAME \"Ann\"\n"
                                 "click ?OK\n"
                                 "expect-text ?NAME \"Ann\"\n");
    EXPECT_FALSE(result.passed);
    EXPECT_EQ(result.failedLine, 2);
    EXPECT_THAT(result.failure, HasSubstr("did not settle within 300 ms"));
    EXPECT_NE(rt::CurrentBackend(), nullptr) << "the runner left the busy program running";

    // Let it end, so that the next test can start a program of its own.
    released = true;
    while (rt::CurrentBackend() != nullptr) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The test program may end while the program it gave up on still works: it ends without destroying what
// that program uses.
TEST(ScenarioRunnerBusyDeathTest, testProgramEndingWhileAGivenUpProgramWorks_endsWithoutACrash)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testing_support::Watchdog watchdog{"a test program that ends while its program works"};
    EXPECT_EXIT(
        {
            auto* program = new TestProgram;
            program->onOk = [] { testing_support::keepUsingStatic(); };
            rt::SimulatorOptions options;
            options.idleTimeout = std::chrono::milliseconds(300);
            const auto result = rt::ScenarioRunner(program->main(), options).run("click ?OK\n");
            std::exit(result.passed ? 2 : 0);
        },
        testing::ExitedWithCode(1),
        testing::AllOf(HasSubstr("still run"), testing::Not(HasSubstr("after its end")),
                       testing::Not(HasSubstr("Sanitizer"))));
}

TEST_F(ScenarioRunnerTest, failures_nameTheirLineAndStopTheScript)
{
    struct Row {
        const char* what;
        const char* script;
        int line;
        const char* message;
    };
    const Row rows[] = {
        {"unexpected message box", "show\nclick ?ASK\nclick ?OK", 2,
         "line 2: click ?ASK: an unexpected message box \"Confirm\": Delete the item?"},
        {"wrong text", "type ?NAME \"Ann\"\nkey Tab\nexpect-text ?NAME \"Bob\"\nclick ?OK", 3,
         "line 3: expect-text ?NAME \"Bob\": the control shows \"Ann\""},
        {"wrong row", "expect-row ?ITEMS 2 \"2 | Item 3\"", 1, "the row shows \"2 | Item 2\""},
        {"row count", "expect-rows ?ITEMS 3", 1, "the list has 30 rows"},
        {"state", "expect-state ?OK disabled", 1, "the control is not disabled"},
        {"place", "expect-place ?OK 1 2 3 4", 1, "the control is at "},
        {"missing window", "expect-window \"Greeting\"", 1, "no window \"Greeting\" is open (open: \"Test Window\")"},
        {"message not shown", "expect-message \"Hello\"", 1, "no dialog showing it appeared"},
        {"missing control", "click ?NOPE", 1, "has no control ?NOPE"},
        {"script mistake", "click ?OK\nclick-cell ?ITEMS x 1", 2, "line 2: \"x\" is not a whole number"},
        {"unused answer", "answer \"Format the disk?\" Yes", 0, "a scripted answer was never used"},
    };
    for (const auto& row : rows) {
        const auto result = run(row.script);
        EXPECT_FALSE(result.passed) << row.what;
        EXPECT_EQ(result.failedLine, row.line) << row.what;
        EXPECT_THAT(result.failure, HasSubstr(row.message)) << row.what << "\n" << result.transcript;
    }
    const auto log = program.log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "Accepted OK"), 0) << "a failed line stops the script";
}

TEST(ScenarioRunnerRichText, scriptsSelectTypeAndCheckTheLookOfARichTextBox)
{
    testing_support::Watchdog watchdog{"a rich-text scenario"};
    headless_test::RichTextProgram program;
    const auto result = rt::ScenarioRunner(program.main())
                            .run("window \"Rich Window\"\n"
                                 "type ?BODY \"The quick fox\"\n"
                                 "select ?BODY 4 9\n"
                                 "click ?BOLD\n"
                                 "expect-rich ?BODY bold selection 4 9 font Arial size 12 color auto highlight none "
                                 "align left bullet 0\n"
                                 "select ?BODY 13 13\n"
                                 "type ?BODY \"es\"\n"
                                 "expect-text ?BODY \"The quick foxes\"\n"
                                 "expect-rich ?BODY not-bold selection 15 15\n"
                                 "click ?NEWBODY\n"
                                 "expect-rich ?BODY align center\n"
                                 "show\n");

    EXPECT_TRUE(result.passed) << result.failure << "\n" << result.transcript;
    EXPECT_THAT(result.transcript, HasSubstr("  TEXT ?BODY (2) \"Second body\""));

    struct Row {
        const char* script;
        const char* message;
    };
    const Row rows[] = {
        {"type ?BODY \"abc\"\nexpect-rich ?BODY italic size 14",
         "line 2: expect-rich ?BODY italic size 14: the selection 3..3 shows italic \"not-italic\" (not \"italic\"), "
         "size \"12\" (not \"14\")"},
        {"select ?BOLD 0 0", "the control ?BOLD is no rich-text box"},
        {"select ?BODY 0 1", "holds 0 characters"},
    };
    for (const auto& row : rows) {
        headless_test::RichTextProgram fresh;
        const auto failed = rt::ScenarioRunner(fresh.main()).run(row.script);
        EXPECT_FALSE(failed.passed) << row.script;
        EXPECT_THAT(failed.failure, HasSubstr(row.message)) << row.script << "\n" << failed.transcript;
    }
}

// Windows of one caption keep the numbers they opened with, however often the script works in them.
TEST(ScenarioRunnerPages, windowsOfOneCaption_areCountedInTheOrderTheyOpened)
{
    testing_support::Watchdog watchdog{"two windows of one caption"};
    const auto result = rt::ScenarioRunner(headless_test::pages::Program())
                            .run("click ?TWIN\n"
                                 "window \"Pages\" 1\n"
                                 "type ?NOTE \"first\"\n"
                                 "window \"Pages\" 2\n"
                                 "expect-text ?NOTE \"\"\n"
                                 "type ?NOTE \"second\"\n"
                                 "window \"Pages\" 1\n"
                                 "click-cell ?ROWS 2 1\n"
                                 "window \"Pages\"\n"
                                 "expect-text ?NOTE \"second\"\n"
                                 "window \"Pages\" 1\n"
                                 "expect-text ?NOTE \"first\"\n");
    EXPECT_TRUE(result.passed) << result.failure << "\n" << result.transcript;
}

// A list that holds a page of its rows is counted whole from wherever it was scrolled.
TEST(ScenarioRunnerPages, allRowsOfAPagedList_areCountedFromItsFirstRowWhereverItIsScrolled)
{
    testing_support::Watchdog watchdog{"counting a paged list"};
    const auto result = rt::ScenarioRunner(headless_test::pages::Program())
                            .run("expect-all-rows ?ROWS 40\n"
                                 "expect-all-rows ?ROWS 40\n");
    EXPECT_TRUE(result.passed) << result.failure << "\n" << result.transcript;

    const auto wrong = rt::ScenarioRunner(headless_test::pages::Program())
                           .run("expect-row ?ROWS 30 \"30 | Row 30\"\n"
                                "expect-all-rows ?ROWS 39\n");
    EXPECT_FALSE(wrong.passed);
    EXPECT_THAT(wrong.failure, HasSubstr("the list has 40 rows in all")) << wrong.transcript;
}

TEST_F(ScenarioRunnerTest, scenarioMain_runsAScriptFileAndTellsFailureByExitCode)
{
    const char* missing[] = {"varida-scenario", "/nonexistent/script.txt"};
    const char* wrong[] = {"varida-scenario"};

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(rt::RunScenarioMain(2, missing, program.main()), 1);
    EXPECT_EQ(rt::RunScenarioMain(1, wrong, program.main()), 2);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("FAILED: the script"));
    EXPECT_THAT(errors, HasSubstr("the script \"/nonexistent/script.txt\" cannot be read"));
    EXPECT_THAT(errors, HasSubstr("usage: varida-scenario SCRIPT"));
}

} // namespace

// Two windows or two processes on one item: a form saving over an item changed or deleted since it opened
// asks or says so and keeps its text, and a browse whose rows are out of date acts only on the item a row
// shows, or says that it is gone.
#include "ProgramTest.h"
#include "app/ItemReport.h"
#include "platform/data/DataFile.h"
#include "platform/data/DataSql.h"
#include "platform/data/SqlConnection.h"
#include "platform/headless/HeadlessProcess.h"
#include "platform/headless/SnapshotQueries.h"
#include "platform/rtf/RtfReader.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* BrowseCaption = "Browse KnowledgeBase Items";
constexpr const char* ChangeCaption = "Record Will Be Changed";
constexpr const char* AddCaption = "Record Will Be Added";

class ConcurrentChangesTest : public app_testing::ProgramTest {
protected:
    struct Stored {
        std::string subject;
        std::string body;
    };

    // Read through a connection of the test's own, so that it works while the program runs.
    static std::optional<Stored> stored(int id)
    {
        rt::DataFile file(app::VaridaDeclaration());
        EXPECT_TRUE(file.open(rt::OpenMode::ReadOnly | rt::OpenMode::DenyNone));
        file.recordAs<app::ItemRecord>().ID = id;
        std::optional<Stored> item;
        if (file.get(app::ZOR::IDKEY)) {
            const auto memo = file.memo();
            const auto end = std::find(memo.begin(), memo.end(), std::byte{0});
            item = Stored{std::string(file.recordAs<app::ItemRecord>().SUBJECT.view()),
                          rt::ReadableText(std::string_view(reinterpret_cast<const char*>(memo.data()),
                                                            static_cast<std::size_t>(end - memo.begin())))};
        }
        file.close();
        return item;
    }

    // Another program writes the data file: a process of its own, started fresh, with its own connection.
    static void inAnotherProcess(std::vector<std::string> arguments)
    {
        testing_support::Watchdog watchdog("a write from another process", std::chrono::seconds(60));
        arguments.insert(arguments.begin(), VARIDA_ITEM_WRITER);
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        pid_t child = 0;
        ASSERT_EQ(::posix_spawn(&child, VARIDA_ITEM_WRITER, nullptr, nullptr, argv.data(), environ), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other program failed";
    }

    // The browse's first row opens item 1's change form, whose subject gets the text.
    static void typeIntoItem1sChangeForm(rt::InputSimulator& simulator, const char* subject)
    {
        simulator.useWindow(BrowseCaption);
        simulator.clickCell("?BROWSE:1", 1, 2);
        simulator.click("?CHANGE:2");
        simulator.useWindow(ChangeCaption);
        simulator.replace("?ZOR:SUBJECT", subject);
    }

    static void changeElsewhere(int id, const std::string& subject, const std::string& body)
    {
        inAnotherProcess({"change", std::to_string(id), subject, body});
    }

    static void deleteElsewhere(int id) { inAnotherProcess({"delete", std::to_string(id)}); }

    // The message boxes shown since `since`, as their texts.
    static std::vector<std::string> messagesSince(rt::HeadlessProcess& process, std::size_t since)
    {
        std::vector<std::string> texts;
        for (const rt::DialogRecord& dialog : process.backend().dialogs(since)) {
            texts.push_back(dialog.text);
        }
        return texts;
    }

    static std::string shownText(rt::HeadlessProcess& process, const char* caption, const char* control)
    {
        const auto window = process.simulator().findWindow(caption);
        return window == nullptr ? std::string("(no window)")
                                 : rt::ShownText(process.simulator().control(*window, control));
    }
};

bool hasMessage(const std::vector<std::string>& texts, const std::string& text)
{
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(text) != t.npos; });
}

// Two browses of one process, a form from each on item 1: the later save asks before it replaces what the
// earlier one saved; No keeps the form and its text, Yes saves it.
TEST_F(ConcurrentChangesTest, twoFormsFromTwoBrowses_theLaterOkAsksBeforeOverwriting)
{
    seed({{"k1", "Original", "", "original body"}});
    expectPasses(R"(
window "Browse KnowledgeBase Items"
click-cell ?BROWSE:1 1 2
click ?CHANGE:2
window "Record Will Be Changed"
replace ?ZOR:SUBJECT "From the first form"
menu "File|Browse Knowledge Base"
window "Browse KnowledgeBase Items"
click-cell ?BROWSE:1 1 2
click ?CHANGE:2
window "Record Will Be Changed"
replace ?ZOR:SUBJECT "From the second form"
replace ?ZOR:ITEM "second body"
click ?OK
window "Record Will Be Changed"
answer "Record Changed" No
click ?OK
expect-message "Item 1 was changed in another window after you opened it. Save your version over it?"
expect-window "Record Will Be Changed"
expect-text ?ZOR:SUBJECT "From the first form"
answer "Changes will be lost!" Yes
click ?CANCEL
)");
    // The question's No kept the second form's save.
    auto item = stored(1);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->subject, "From the second form");
    EXPECT_EQ(item->body, "second body");

    expectPasses(R"(
window "Browse KnowledgeBase Items"
click-cell ?BROWSE:1 1 2
click ?CHANGE:2
window "Record Will Be Changed"
replace ?ZOR:SUBJECT "First again"
menu "File|Browse Knowledge Base"
window "Browse KnowledgeBase Items"
click-cell ?BROWSE:1 1 2
click ?CHANGE:2
window "Record Will Be Changed"
replace ?ZOR:SUBJECT "Second again"
click ?OK
window "Record Will Be Changed"
answer "Record Changed" Yes
click ?OK
expect-no-window "Record Will Be Changed"
)");
    item = stored(1);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->subject, "First again") << "Yes saves the form's version over the other";
    EXPECT_EQ(item->body, "second body") << "the form's body is the one it read";
}

// A form on an item that another browse deletes: OK says so and keeps the form with its text.
TEST_F(ConcurrentChangesTest, formOnAnItemDeletedInAnotherBrowse_saysSoAndKeepsItsText)
{
    seed({{"k1", "One", "", ""}, {"k2", "Two", "", ""}});
    expectPasses(R"(
window "Browse KnowledgeBase Items"
click-cell ?BROWSE:1 2 2
click ?CHANGE:2
window "Record Will Be Changed"
replace ?ZOR:SUBJECT "Typed here"
menu "File|Browse Knowledge Base"
window "Browse KnowledgeBase Items"
click-cell ?BROWSE:1 2 2
answer "Confirm Delete" Yes
click ?DELETE:2
expect-rows ?BROWSE:1 1
window "Record Will Be Changed"
answer "Record Deleted" Ok
click ?OK
expect-message "Item 2 was deleted in another window after you opened it"
expect-window "Record Will Be Changed"
expect-text ?ZOR:SUBJECT "Typed here"
answer "Changes will be lost!" Yes
click ?CANCEL
expect-no-window "Record Will Be Changed"
)");
    EXPECT_FALSE(stored(2)) << "the deleted item stays deleted";
}

// The same with the item written or deleted by another process while the form is open.
TEST_F(ConcurrentChangesTest, formOnAnItemAnotherProcessChanges_asksAndNoKeepsTheOtherVersion)
{
    seed({{"k1", "Original", "", "original body"}});
    rt::HeadlessProcess process(app::ProgramMain);
    auto& simulator = process.simulator();
    typeIntoItem1sChangeForm(simulator, "Mine");
    changeElsewhere(1, "Theirs", "their body");

    std::size_t before = process.backend().dialogCount();
    process.backend().answerMessage("Record Changed", rt::BUTTON::No);
    simulator.click("?OK");
    EXPECT_TRUE(hasMessage(messagesSince(process, before),
                           "Item 1 was changed in another window after you opened it. Save your version over it?"));
    EXPECT_EQ(shownText(process, ChangeCaption, "?ZOR:SUBJECT"), "Mine");
    auto item = stored(1);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->subject, "Theirs");
    EXPECT_EQ(item->body, "their body");

    before = process.backend().dialogCount();
    process.backend().answerMessage("Record Changed", rt::BUTTON::Yes);
    simulator.useWindow(ChangeCaption);
    simulator.click("?OK");
    EXPECT_EQ(process.simulator().findWindow(ChangeCaption), nullptr);
    EXPECT_TRUE(process.backend().unusedAnswers().empty());
    EXPECT_TRUE(process.finish());
    item = stored(1);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->subject, "Mine");
    EXPECT_EQ(item->body, "original body");
}

TEST_F(ConcurrentChangesTest, formOnAnItemAnotherProcessDeletes_saysSoAndKeepsTheForm)
{
    seed({{"k1", "Original", "", "original body"}});
    rt::HeadlessProcess process(app::ProgramMain);
    auto& simulator = process.simulator();
    typeIntoItem1sChangeForm(simulator, "Mine");
    deleteElsewhere(1);

    const std::size_t before = process.backend().dialogCount();
    process.backend().answerMessage("Record Deleted", rt::BUTTON::Ok);
    simulator.click("?OK");
    const auto shown = messagesSince(process, before);
    EXPECT_TRUE(hasMessage(shown, "Item 1 was deleted in another window after you opened it")) << shown.size();
    EXPECT_EQ(shownText(process, ChangeCaption, "?ZOR:SUBJECT"), "Mine");
    EXPECT_FALSE(stored(1)) << "nothing brings the deleted item back";
    process.backend().answerMessage("Changes will be lost!", rt::BUTTON::Yes);
    simulator.useWindow(ChangeCaption);
    simulator.click("?CANCEL");
    EXPECT_TRUE(process.finish());
    EXPECT_TRUE(process.backend().failures().empty());
}

// An insert form's new item is listed by every other browse while the form is open. What another browse
// saves into it is replaced only on the user's word, and Cancel leaves it.
TEST_F(ConcurrentChangesTest, insertFormWhoseItemAnotherBrowseFilledIn_asksAndCancelLeavesTheirs)
{
    seed({{"k1", "One", "", ""}});
    // The new item is the last row of the other browse.
    const auto fillInElsewhere = [](int row) {
        return R"(
window "Browse KnowledgeBase Items" 1
click ?INSERT:2
window "Record Will Be Added"
replace ?ZOR:SUBJECT "Mine"
menu "File|Browse Knowledge Base"
window "Browse KnowledgeBase Items" 2
click-cell ?BROWSE:1 )" +
               std::to_string(row) + R"( 2
click ?CHANGE:2
window "Record Will Be Changed"
replace ?ZOR:SUBJECT "Theirs"
click ?OK
expect-no-window "Record Will Be Changed"
window "Record Will Be Added"
)";
    };
    expectPasses(fillInElsewhere(2) + R"(
answer "Record Changed" No
click ?OK
expect-message "Item 2 was changed in another window after you opened it. Save your version over it?"
expect-window "Record Will Be Added"
expect-text ?ZOR:SUBJECT "Mine"
answer "Changes will be lost!" Yes
click ?CANCEL
expect-no-window "Record Will Be Added"
)");
    auto item = stored(2);
    ASSERT_TRUE(item) << "Cancel removes only the blank item that the form added";
    EXPECT_EQ(item->subject, "Theirs");

    expectPasses(fillInElsewhere(3) + R"(
answer "Record Changed" Yes
click ?OK
expect-no-window "Record Will Be Added"
)");
    item = stored(3);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->subject, "Mine") << "Yes saves the form's version";
    EXPECT_TRUE(stored(2));
}

// Another program (one that gives a deleted item's number again) deletes the form's new item and adds its
// own under the same number: OK does not write over it, and Cancel leaves it.
TEST_F(ConcurrentChangesTest, insertFormWhoseNumberAnotherProcessGaveItsOwnItem_asksAndCancelLeavesIt)
{
    seed({{"k1", "One", "", ""}});
    rt::HeadlessProcess process(app::ProgramMain);
    auto& simulator = process.simulator();
    simulator.useWindow(BrowseCaption);
    simulator.click("?INSERT:2");
    simulator.useWindow(AddCaption);
    simulator.replace("?ZOR:SUBJECT", "Mine");
    deleteElsewhere(2);
    inAnotherProcess({"add", "2", "Theirs", "their body"});

    const std::size_t before = process.backend().dialogCount();
    process.backend().answerMessage("Record Changed", rt::BUTTON::No);
    simulator.click("?OK");
    EXPECT_TRUE(hasMessage(messagesSince(process, before),
                           "Item 2 was changed in another window after you opened it. Save your version over it?"));
    EXPECT_EQ(shownText(process, AddCaption, "?ZOR:SUBJECT"), "Mine");
    process.backend().answerMessage("Changes will be lost!", rt::BUTTON::Yes);
    simulator.useWindow(AddCaption);
    simulator.click("?CANCEL");
    EXPECT_EQ(simulator.findWindow(AddCaption), nullptr);
    EXPECT_TRUE(process.backend().unusedAnswers().empty());
    EXPECT_TRUE(process.finish());
    const auto item = stored(2);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->subject, "Theirs");
    EXPECT_EQ(item->body, "their body");
}

// Another browse deletes the form's new item: its number is never given again, so OK offers to save the
// form's version under a new number; No keeps the form and its text.
TEST_F(ConcurrentChangesTest, insertFormWhoseItemAnotherBrowseDeleted_savesUnderANewNumberOnYes)
{
    seed({{"k1", "One", "", ""}});
    expectPasses(R"(
window "Browse KnowledgeBase Items" 1
click ?INSERT:2
window "Record Will Be Added"
replace ?ZOR:SUBJECT "Mine"
menu "File|Browse Knowledge Base"
window "Browse KnowledgeBase Items" 2
click-cell ?BROWSE:1 2 2
answer "Confirm Delete" Yes
click ?DELETE:2
expect-rows ?BROWSE:1 1
window "Record Will Be Added"
answer "Record Deleted" No
click ?OK
expect-message "Item 2 was deleted in another window after you opened it. Save your version under a new number?"
expect-window "Record Will Be Added"
expect-text ?ZOR:SUBJECT "Mine"
answer "Record Deleted" Yes
click ?OK
expect-no-window "Record Will Be Added"
window "Browse KnowledgeBase Items" 1
expect-selected ?BROWSE:1 2
expect-row ?BROWSE:1 2 "3 | Mine |  |  |"
)");
    EXPECT_FALSE(stored(2)) << "the deleted item stays deleted";
    const auto item = stored(3);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->subject, "Mine");
}

// A change form on the highest item, which another browse deletes before it inserts a new item: the new item
// gets a number of its own, so the form says its item was deleted rather than offering to write over it.
TEST_F(ConcurrentChangesTest, changeFormOnTheHighestItemDeletedElsewhere_neverMeetsTheNextNewItem)
{
    seed({{"k1", "One", "", ""}, {"k2", "Two", "", ""}});
    expectPasses(R"(
window "Browse KnowledgeBase Items" 1
click-cell ?BROWSE:1 2 2
click ?CHANGE:2
window "Record Will Be Changed"
replace ?ZOR:SUBJECT "Mine"
menu "File|Browse Knowledge Base"
window "Browse KnowledgeBase Items" 2
click-cell ?BROWSE:1 2 2
answer "Confirm Delete" Yes
click ?DELETE:2
click ?INSERT:2
window "Record Will Be Added"
replace ?ZOR:SUBJECT "New"
click ?OK
expect-no-window "Record Will Be Added"
window "Record Will Be Changed"
answer "Record Deleted" Ok
click ?OK
expect-message "Item 2 was deleted in another window after you opened it"
expect-text ?ZOR:SUBJECT "Mine"
answer "Changes will be lost!" Yes
click ?CANCEL
expect-no-window "Record Will Be Changed"
)");
    EXPECT_FALSE(stored(2));
    const auto item = stored(3);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->subject, "New") << "the new item is kept";
}

// The stored item cannot be read inside the save's transaction (another program changed the file's layout
// meanwhile): the user hears why before being asked to try again.
TEST_F(ConcurrentChangesTest, saveWhoseComparisonCannotReadTheItem_saysWhy)
{
    seed({{"k1", "Original", "", "original body"}});
    rt::HeadlessProcess process(app::ProgramMain);
    auto& simulator = process.simulator();
    typeIntoItem1sChangeForm(simulator, "Mine");
    rt::SqlConnection foreign;
    ASSERT_EQ(foreign.open("Varida.sqlite3", 0x2), 0) << foreign.errorMessage();
    ASSERT_TRUE(rt::datasql::registerSearchDocumentFunction(foreign, app::VaridaDeclaration()));
    ASSERT_EQ(foreign.execute("ALTER TABLE Varida RENAME COLUMN SUBJECT TO ELSEWHERE"), 0) << foreign.errorMessage();

    const std::size_t before = process.backend().dialogCount();
    process.backend().answerMessage("Record Read Error", rt::BUTTON::Ok);
    process.backend().answerMessage("Record Update Error", rt::BUTTON::Cancel);
    simulator.click("?OK");
    const auto shown = messagesSince(process, before);
    ASSERT_EQ(shown.size(), 2U) << (shown.empty() ? "no message" : shown.front());
    EXPECT_NE(shown[0].find("could not be read"), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find("no such column: SUBJECT"), std::string::npos) << shown[0];
    EXPECT_NE(shown[1].find("Do you want to try to save again?"), std::string::npos) << shown[1];
    EXPECT_EQ(shownText(process, ChangeCaption, "?ZOR:SUBJECT"), "Mine");

    ASSERT_EQ(foreign.execute("ALTER TABLE Varida RENAME COLUMN ELSEWHERE TO SUBJECT"), 0) << foreign.errorMessage();
    foreign.close();
    process.backend().answerMessage("Changes will be lost!", rt::BUTTON::Yes);
    simulator.useWindow(ChangeCaption);
    simulator.click("?CANCEL");
    EXPECT_TRUE(process.backend().unusedAnswers().empty());
    EXPECT_TRUE(process.finish());
    const auto item = stored(1);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->subject, "Original");
}

// A browse lists items 1 to 3 with item 2 selected; another process then deletes or changes item 2, and the
// user acts on its row.
struct StaleRowCase {
    const char* name;
    bool deleted;                                     // else changed
    std::function<void(rt::InputSimulator&)> act;     // on the selected row 2
    std::vector<std::pair<const char*, int>> answers; // scripted answers
    std::vector<const char*> messages;                // texts shown, in order
    const char* formSubject;                          // the change form opened on this subject, or null
    bool item2Stays;                                  // whether item 2 is still stored afterwards
    const char* printedSubject = nullptr;             // the subject of the one item printed, if any
};

class StaleRowTest : public ConcurrentChangesTest, public testing::WithParamInterface<StaleRowCase> {};

TEST_P(StaleRowTest, actsOnTheItemTheRowShowsOrSaysItIsGone)
{
    const StaleRowCase& c = GetParam();
    seed({{"k1", "One", "", ""}, {"k2", "Two", "", ""}, {"k3", "Three", "", ""}});
    rt::HeadlessProcess process(app::ProgramMain);
    auto& simulator = process.simulator();
    simulator.useWindow(BrowseCaption);
    simulator.clickCell("?BROWSE:1", 2, 2);
    if (c.deleted) {
        deleteElsewhere(2);
    } else {
        changeElsewhere(2, "Two changed elsewhere", "");
    }
    app::TakeFinishedReports();
    const std::size_t before = process.backend().dialogCount();
    for (const auto& [match, button] : c.answers) {
        process.backend().answerMessage(match, button);
    }
    c.act(simulator);
    const auto shown = messagesSince(process, before);
    ASSERT_EQ(shown.size(), c.messages.size()) << (shown.empty() ? "no message" : shown.front());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_NE(shown[i].find(c.messages[i]), std::string::npos) << shown[i];
    }
    if (c.deleted) {
        simulator.useWindow(BrowseCaption);
        EXPECT_EQ(simulator.control(*simulator.window(), "?BROWSE:1").list->selectedRow, 0)
            << "after the message a second Change must not open a neighbour";
    }
    if (c.formSubject != nullptr) {
        EXPECT_EQ(shownText(process, ChangeCaption, "?ZOR:SUBJECT"), c.formSubject);
        simulator.useWindow(ChangeCaption);
        simulator.click("?CANCEL");
    } else {
        EXPECT_EQ(simulator.findWindow(ChangeCaption), nullptr) << "no form opened on another item";
    }
    // The list shows the file as it is now.
    simulator.useWindow(BrowseCaption);
    EXPECT_EQ(simulator.countAllRows("?BROWSE:1"), c.item2Stays ? 3 : 2);
    if (c.item2Stays) {
        EXPECT_EQ(simulator.readRow("?BROWSE:1", 2).at(1), "Two changed elsewhere");
    }
    EXPECT_TRUE(process.backend().unusedAnswers().empty());
    EXPECT_TRUE(process.finish());
    const std::vector<rt::PageModel> reports = app::TakeFinishedReports();
    ASSERT_EQ(reports.size(), c.printedSubject != nullptr ? 1U : 0U);
    if (c.printedSubject != nullptr) {
        std::vector<std::string> texts;
        for (const rt::ReportPage& page : reports[0].pages) {
            for (const rt::PageItem& item : page.items) {
                texts.push_back(item.text);
            }
        }
        EXPECT_NE(std::find(texts.begin(), texts.end(), c.printedSubject), texts.end());
        EXPECT_EQ(std::find(texts.begin(), texts.end(), "Three"), texts.end()) << "only item 2 is printed";
    }
    EXPECT_TRUE(stored(1) && stored(3)) << "the neighbours are never touched";
    EXPECT_EQ(stored(2).has_value(), c.item2Stays);
}

const auto clickButton = [](const char* button) {
    return [button](rt::InputSimulator& simulator) { simulator.click(button); };
};
const auto doubleClickRow = [](rt::InputSimulator& simulator) { simulator.doubleClickCell("?BROWSE:1", 2, 2); };
// The report works on its progress window's timer.
const auto print = [](rt::InputSimulator& simulator) {
    simulator.click("?PRINT");
    simulator.pause(std::chrono::milliseconds(1000));
};
constexpr const char* GoneText = "Item 2 was deleted in another window. The list now shows the records as they are.";
constexpr const char* ChangedText = "Item 2 was changed in another window since the list showed it. Delete it anyway?";
const std::vector<std::pair<const char*, int>> GoneAnswer = {{"Record Deleted", rt::BUTTON::Ok}};

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Actions, StaleRowTest,
    testing::Values(
        StaleRowCase{"changeDeleted", true, clickButton("?CHANGE:2"), GoneAnswer, {GoneText}, nullptr, false},
        StaleRowCase{"doubleClickDeleted", true, doubleClickRow, GoneAnswer, {GoneText}, nullptr, false},
        StaleRowCase{"deleteDeleted", true, clickButton("?DELETE:2"), GoneAnswer, {GoneText}, nullptr, false},
        StaleRowCase{"printDeleted", true, print, GoneAnswer, {GoneText}, nullptr, false},
        StaleRowCase{"changeChanged", false, clickButton("?CHANGE:2"), {}, {}, "Two changed elsewhere", true},
        StaleRowCase{"doubleClickChanged", false, doubleClickRow, {}, {}, "Two changed elsewhere", true},
        StaleRowCase{"deleteChangedNo", false, clickButton("?DELETE:2"), {{"Record Changed", rt::BUTTON::No}},
                     {ChangedText}, nullptr, true},
        StaleRowCase{"deleteChangedYes", false, clickButton("?DELETE:2"),
                     {{"Record Changed", rt::BUTTON::Yes}, {"Confirm Delete", rt::BUTTON::Yes}},
                     {ChangedText, "Are you sure you want to delete the highlighted record?"}, nullptr, false},
        StaleRowCase{"printChanged", false, print, {}, {}, nullptr, true, "Two changed elsewhere"}),
    [](const auto& row) { return std::string(row.param.name); });
// clang-format on

// Another process changes or deletes item 2 while "Confirm Delete" waits for the user's Yes: the delete
// compares the item again in its own transaction and asks, or says it is gone.
struct ConfirmCase {
    const char* name;
    bool deletedMeanwhile; // else changed
    int changedAnswer;     // to "Record Changed"; 0: not asked
    std::vector<const char*> messages;
    bool item2Stays;
};

class ChangedWhileConfirmingTest : public ConcurrentChangesTest, public testing::WithParamInterface<ConfirmCase> {};

TEST_P(ChangedWhileConfirmingTest, deleteAsksAgainOrSaysItIsGone)
{
    const ConfirmCase& c = GetParam();
    seed({{"k1", "One", "", ""}, {"k2", "Two", "", ""}, {"k3", "Three", "", ""}});
    rt::HeadlessProcess process(app::ProgramMain);
    auto& simulator = process.simulator();
    simulator.useWindow(BrowseCaption);
    simulator.clickCell("?BROWSE:1", 2, 2);
    const std::size_t before = process.backend().dialogCount();
    process.backend().answerMessage("Confirm Delete", rt::BUTTON::Yes, [&c] {
        if (c.deletedMeanwhile) {
            deleteElsewhere(2);
        } else {
            changeElsewhere(2, "Two changed meanwhile", "");
        }
    });
    if (c.changedAnswer != 0) {
        process.backend().answerMessage("Record Changed", c.changedAnswer);
    }
    if (c.deletedMeanwhile) {
        process.backend().answerMessage("Record Deleted", rt::BUTTON::Ok);
    }
    simulator.click("?DELETE:2");
    const auto shown = messagesSince(process, before);
    ASSERT_EQ(shown.size(), c.messages.size()) << shown.back();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_NE(shown[i].find(c.messages[i]), std::string::npos) << shown[i];
    }
    simulator.useWindow(BrowseCaption);
    EXPECT_EQ(simulator.countAllRows("?BROWSE:1"), c.item2Stays ? 3 : 2);
    if (c.deletedMeanwhile) {
        EXPECT_EQ(simulator.control(*simulator.window(), "?BROWSE:1").list->selectedRow, 0);
    }
    EXPECT_TRUE(process.backend().unusedAnswers().empty());
    EXPECT_TRUE(process.finish());
    EXPECT_TRUE(process.backend().failures().empty());
    EXPECT_TRUE(stored(1) && stored(3)) << "the neighbours are never touched";
    const auto item = stored(2);
    ASSERT_EQ(item.has_value(), c.item2Stays);
    if (item) {
        EXPECT_EQ(item->subject, "Two changed meanwhile") << "the other process's version stays";
    }
}

constexpr const char* ConfirmText = "Are you sure you want to delete the highlighted record?";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Answers, ChangedWhileConfirmingTest,
    testing::Values(
        ConfirmCase{"changedNo", false, rt::BUTTON::No, {ConfirmText, ChangedText}, true},
        ConfirmCase{"changedYes", false, rt::BUTTON::Yes, {ConfirmText, ChangedText}, false},
        ConfirmCase{"deleted", true, 0, {ConfirmText, GoneText}, false}),
    [](const auto& row) { return std::string(row.param.name); });
// clang-format on

// Two browses; the second deletes item 10. A double click at an ordinary speed on item 10's row in the
// first, inactive browse: its first click makes that browse active, and the list catches up only once the
// double click is over, so that the double click acts on item 10, and says it is gone.
class StaleDoubleClickTest : public ConcurrentChangesTest, public testing::WithParamInterface<int> {};

TEST_P(StaleDoubleClickTest, actsOnTheItemTheFirstClickFellOn)
{
    std::vector<app_testing::Seed> items;
    for (int i = 1; i <= 15; ++i) {
        items.push_back({"k" + std::to_string(i), "Subject " + std::to_string(i), "", ""});
    }
    seed(items);
    rt::HeadlessProcess process(app::ProgramMain);
    auto& simulator = process.simulator();
    simulator.useWindow(BrowseCaption);
    simulator.chooseMenu("File|Browse Knowledge Base");
    simulator.useWindow(BrowseCaption, 2);
    simulator.clickCell("?BROWSE:1", 10, 2);
    process.backend().answerMessage("Confirm Delete", rt::BUTTON::Yes);
    simulator.click("?DELETE:2");
    ASSERT_FALSE(stored(10));

    const std::size_t before = process.backend().dialogCount();
    process.backend().answerMessage("Record Deleted", rt::BUTTON::Ok);
    simulator.useWindow(BrowseCaption, 1);
    simulator.doubleClickCell("?BROWSE:1", 10, 2, std::chrono::milliseconds(GetParam()));
    const auto shown = messagesSince(process, before);
    EXPECT_EQ(simulator.findWindow(ChangeCaption), nullptr)
        << "a form opened on " << shownText(process, ChangeCaption, "?ZOR:SUBJECT");
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0], "Item 10 was deleted in another window. The list now shows the records as they are.");
    EXPECT_EQ(simulator.control(*simulator.window(), "?BROWSE:1").list->selectedRow, 0);
    if (simulator.findWindow(ChangeCaption) != nullptr) {
        simulator.useWindow(ChangeCaption);
        simulator.click("?CANCEL");
    }
    EXPECT_TRUE(process.backend().unusedAnswers().empty());
    EXPECT_TRUE(process.finish());
}

INSTANTIATE_TEST_SUITE_P(Gaps, StaleDoubleClickTest, testing::Values(80, 150),
                         [](const auto& gap) { return std::to_string(gap.param) + "ms"; });

// A browse the user comes back to after another browse deleted and changed items shows the file as it is,
// with its selected item still selected.
TEST_F(ConcurrentChangesTest, browseComeBackTo_showsTheFileAsItIsAndKeepsTheSelectedItem)
{
    seed({{"k1", "One", "", ""}, {"k2", "Two", "", ""}, {"k3", "Three", "", ""}, {"k4", "Four", "", ""}});
    expectPasses(R"(
window "Browse KnowledgeBase Items"
click-cell ?BROWSE:1 3 2
menu "File|Browse Knowledge Base"
window "Browse KnowledgeBase Items"
click-cell ?BROWSE:1 2 2
answer "Confirm Delete" Yes
click ?DELETE:2
click-cell ?BROWSE:1 2 2
click ?CHANGE:2
window "Record Will Be Changed"
replace ?ZOR:SUBJECT "Three changed"
click ?OK
window "Browse KnowledgeBase Items" 1
expect-row ?BROWSE:1 2 "2 | Two |  | k2 |"
click ?LOC:SEARCHSTRING
wait 300
expect-row ?BROWSE:1 2 "3 | Three changed |  | k3 |"
expect-selected ?BROWSE:1 2
expect-all-rows ?BROWSE:1 3
)");
}

} // namespace

// The program as a user drives it on the headless backend: the frame with its browse, the search, a
// second browse, the About window, and the places kept in the settings file.
#include "ProgramTest.h"
#include "app/ItemFiles.h"
#include "app/ItemRecord.h"
#include "app/Procedures.h"
#include "app/ProgramModule.h"
#include "app/SearchIndexPlan.h"
#include "app/WindowResources.h"
#include "platform/headless/HeadlessProcess.h"
#include "platform/headless/ScenarioRunner.h"
#include "platform/runtime/Process.h"
#include "platform/settings/ProfileValues.h"
#include "tests/support/RecordingBackend.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using app_testing::Seed;

class BrowseVaridaTest : public app_testing::ProgramTest {};

const char* const BrowseCaption = "Browse KnowledgeBase Items";

// The item numbers of the rows the addressed browse shows, top to bottom.
std::vector<int> shownIds(rt::InputSimulator& simulator)
{
    std::vector<int> ids;
    const auto window = simulator.window();
    for (const auto& row : simulator.control(*window, "?BROWSE:1").list->rows) {
        ids.push_back(std::stoi(row.at(0)));
    }
    return ids;
}

// Every item number the browse shows while Page Down takes it to the end of the list, in order; a page that
// went past rows without showing them would leave a gap.
std::vector<int> pageToTheEnd(rt::InputSimulator& simulator)
{
    std::vector<int> seen = shownIds(simulator);
    if (seen.empty()) {
        return seen;
    }
    simulator.clickCell("?BROWSE:1", 1, 1);
    for (int unchanged = 0, presses = 0; unchanged < 4 && presses < 200; ++presses) {
        simulator.key("PAGEDOWN");
        const std::vector<int> page = shownIds(simulator);
        // The list is in item-number order: what lies beyond the last number seen is new.
        const std::size_t before = seen.size();
        for (const int id : page) {
            if (id > seen.back()) {
                seen.push_back(id);
            }
        }
        unchanged = seen.size() == before ? unchanged + 1 : 0;
    }
    return seen;
}

// `count` items, every `every`th of them holding `word` in its keywords, its subject or (found only with
// "Search Items") its body, in other cases of letters; and the numbers of those that hold it.
struct Holding {
    std::vector<app_testing::Seed> items;
    std::vector<int> matching;
};

Holding everyNthHolding(int count, int every, const std::string& word)
{
    std::string capitalized = word;
    capitalized.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(capitalized.front())));
    std::string upper = word;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    Holding holding;
    for (int n = 1; n <= count; ++n) {
        const int kind = n % every;
        holding.items.push_back({kind == 1 ? "a " + capitalized + " here" : "plum", kind == 4 ? upper : "subject", "",
                                 kind == 7 ? "the " + word + " inside" : "nothing"});
        if (kind == 1 || kind == 4 || kind == 7) {
            holding.matching.push_back(n);
        }
    }
    return holding;
}

// Searches for `word` with "Search Items", pages to the end, resets, goes back to the first item and searches
// again: the same first page and the same rows. `meanwhile` runs after the first page has shown.
void searchPageResetAndSearchAgain(rt::InputSimulator& simulator, const std::string& word,
                                   const std::vector<int>& expected, const std::function<void()>& meanwhile = {})
{
    simulator.click("?LOC:SEARCHMEMOS");
    simulator.type("?LOC:SEARCHSTRING", word);
    simulator.click("?BSSEARCH");
    const std::vector<int> firstPage = shownIds(simulator);
    ASSERT_FALSE(firstPage.empty());
    EXPECT_EQ(firstPage.front(), expected.front());
    if (meanwhile) {
        meanwhile();
    }
    EXPECT_EQ(pageToTheEnd(simulator), expected);

    // Reset keeps the selected item in view; Home goes back to the first item.
    simulator.click("?BSRESET");
    const std::vector<int> afterReset = shownIds(simulator);
    EXPECT_NE(std::find(afterReset.begin(), afterReset.end(), expected.back()), afterReset.end());
    simulator.key("HOME");
    EXPECT_EQ(shownIds(simulator).front(), 1);
    simulator.type("?LOC:SEARCHSTRING", word);
    simulator.click("?BSSEARCH");
    EXPECT_EQ(shownIds(simulator), firstPage);
    EXPECT_EQ(pageToTheEnd(simulator), expected);
}

// Writes through a copy of the data file of its own, as another program would.
void changeItems(const std::function<void(rt::DataFile&)>& work)
{
    std::thread writer([&] {
        rt::DataFile& file = app::Varida();
        ASSERT_TRUE(file.open());
        work(file);
        file.close();
    });
    writer.join();
}

TEST_F(BrowseVaridaTest, frameOpensWithABrowseListingEveryItemInNumberOrder)
{
    seed({{"apple pie", "Recipes", "/tmp/a.txt", "sweet"}, {"Cat food", "Pets", "", ""}, {"zebra", "Zoo", "", ""}});
    expectPasses(R"(
expect-window "Varida 1.0"
window "Browse KnowledgeBase Items"
expect-rows ?BROWSE:1 3
expect-row ?BROWSE:1 1 "1 | Recipes | /tmp/a.txt | apple pie | sweet"
expect-row ?BROWSE:1 3 "3 | Zoo |  | zebra | "
expect-state ?BROWSE:1 focused
)");
}

TEST_F(BrowseVaridaTest, captionLettersWorkFromTheList_altIOpensTheInsertForm)
{
    seed({{"apple pie", "Recipes", "", ""}});
    expectPasses(R"(
window "Browse KnowledgeBase Items"
expect-state ?BROWSE:1 focused
key "Alt+I"
expect-window "Record Will Be Added"
)");
}

TEST_F(BrowseVaridaTest, twoBrowsesOfOneCaptionAreToldApart_byTheOrderTheyOpened)
{
    seed({{"apple pie", "Recipes", "", ""}});
    expectPasses(R"(
menu "File|Browse Knowledge Base"
window "Browse KnowledgeBase Items" 2
type ?LOC:SEARCHSTRING "second"
move-window "Browse KnowledgeBase Items" 30 40
expect-window-place 30 40 616 443
window "Browse KnowledgeBase Items" 1
expect-text ?LOC:SEARCHSTRING ""
window "Browse KnowledgeBase Items" 2
expect-text ?LOC:SEARCHSTRING "second"
)");
    testing_support::Watchdog watchdog("scenario", std::chrono::seconds(90));
    const rt::ScenarioResult one =
        rt::ScenarioRunner(app::ProgramMain).run("window \"Browse KnowledgeBase Items\" 2\n");
    EXPECT_FALSE(one.passed);
    EXPECT_NE(one.failure.find("there are 1 windows"), std::string::npos) << one.failure;
}

TEST_F(BrowseVaridaTest, theFocusMarkerShows_boldOnYellowWithABoxAroundTheFocusedEntry)
{
    expectPasses(R"(
window "Browse KnowledgeBase Items"
key "Alt+I"
window "Record Will Be Added"
click ?ZOR:SUBJECT
expect-look ?ZOR:SUBJECT bold background "#ffff00" marked color auto
expect-look ?ZOR:KEYWORDS not-bold not-italic background none not-marked
)");
}

TEST_F(BrowseVaridaTest, searchNarrowsTheListAndResetShowsEveryItemAgain)
{
    seed({{"the catalogue", "One", "", ""},
          {"concatenate", "Two", "", "a cat inside"},
          {"tomcat and dog", "Three", "", ""}});
    expectPasses(R"(
window "Browse KnowledgeBase Items"
type ?LOC:SEARCHSTRING "CAT"
click ?LOC:LEADSPACE
click ?BSSEARCH
expect-rows ?BROWSE:1 1
expect-row ?BROWSE:1 1 "1 | One |  | the catalogue | "
click ?LOC:SEARCHMEMOS
click ?BSSEARCH
expect-rows ?BROWSE:1 2
click ?BSRESET
expect-rows ?BROWSE:1 3
expect-text ?LOC:SEARCHSTRING ""
expect-state ?LOC:LEADSPACE unchecked
expect-state ?LOC:SEARCHMEMOS checked
)");
}

TEST_F(BrowseVaridaTest, itemColumnAndSearchItemsUseTheBodysReadableTextNotItsRtf)
{
    seed({{"alpha", "One", "", "{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;}\\cf1 Hello\\par}"},
          {"beta", "Two", "", "{\\rtf1\\ansi Go to {\\b Paris}\\par}"},
          {"gamma", "Three", "", "{\\rtf1\\ansi The red door\\par}"},
          {"delta", "Four", "", "compare prices"}});
    expectPasses(R"(
window "Browse KnowledgeBase Items"
expect-row ?BROWSE:1 1 "1 | One |  | alpha | Hello"
expect-row ?BROWSE:1 2 "2 | Two |  | beta | Go to Paris"
click ?LOC:SEARCHMEMOS
type ?LOC:SEARCHSTRING "par"
click ?BSSEARCH
expect-rows ?BROWSE:1 2
expect-row ?BROWSE:1 1 "2 | Two |  | beta | Go to Paris"
expect-row ?BROWSE:1 2 "4 | Four |  | delta | compare prices"
replace ?LOC:SEARCHSTRING "red"
click ?BSSEARCH
expect-rows ?BROWSE:1 1
expect-row ?BROWSE:1 1 "3 | Three |  | gamma | The red door"
)");
}

TEST_F(BrowseVaridaTest, searchForALetterDoesNotMatchItemNumbers)
{
    std::vector<Seed> items(70, Seed{"xyz", "", "", ""});
    seed(items);
    expectPasses(R"(
window "Browse KnowledgeBase Items"
type ?LOC:SEARCHSTRING "a"
click ?BSSEARCH
expect-rows ?BROWSE:1 0
)");
}

TEST_F(BrowseVaridaTest, twoBrowsesSearchIndependently)
{
    seed({{"alpha", "A", "", ""}, {"beta", "B", "", ""}});
    expectPasses(R"(
menu "File|Browse Knowledge Base"
type ?LOC:SEARCHSTRING "beta"
click ?BSSEARCH
expect-rows ?BROWSE:1 1
close-window "Browse KnowledgeBase Items"
window "Browse KnowledgeBase Items"
expect-rows ?BROWSE:1 2
)");
}

TEST_F(BrowseVaridaTest, searchPagesToTheEndAndSearchesAgainAfterResetWithTheSameRows)
{
    const Holding holding = everyNthHolding(140, 9, "kiwi");
    seed(holding.items);
    const std::vector<int>& expected = holding.matching;
    testing_support::Watchdog watchdog("paging a search", std::chrono::seconds(90));
    rt::HeadlessProcess process(app::ProgramMain);
    auto& simulator = process.simulator();
    simulator.useWindow(BrowseCaption);
    searchPageResetAndSearchAgain(simulator, "kiwi", expected);
    process.finish();
}

// The same through the search index: the text is in few enough items for the index to narrow the read.
TEST_F(BrowseVaridaTest, searchThroughTheIndexPagesToTheEndAndSearchesAgainWithTheSameRows)
{
    const Holding holding = everyNthHolding(300, 23, "kiwi");
    seed(holding.items);
    const std::vector<int>& expected = holding.matching;
    changeItems([&](rt::DataFile& file) {
        app::ItemSearchPlan plan;
        const auto candidates = plan.candidates(file, {"kiwi", false, false, true});
        ASSERT_TRUE(candidates) << "the index narrows this search";
        EXPECT_EQ(candidates->size(), expected.size());
    });
    testing_support::Watchdog watchdog("paging a search through the index", std::chrono::seconds(90));
    rt::HeadlessProcess process(app::ProgramMain);
    auto& simulator = process.simulator();
    simulator.useWindow(BrowseCaption);
    searchPageResetAndSearchAgain(simulator, "kiwi", expected);
    process.finish();
}

// "kiwi" is in at most one of the 30 items, so the index answers these searches.
TEST_F(BrowseVaridaTest, itemsWrittenMeanwhileAreFoundOrNotByTheNextSearchInEveryBrowse)
{
    seed(std::vector<Seed>(30, Seed{"plum", "subject", "", "nothing"}));
    testing_support::Watchdog watchdog("searching after writes", std::chrono::seconds(90));
    rt::HeadlessProcess process(app::ProgramMain);
    auto& simulator = process.simulator();
    simulator.useWindow(BrowseCaption);
    simulator.type("?LOC:SEARCHSTRING", "kiwi");
    simulator.click("?BSSEARCH");
    EXPECT_EQ(shownIds(simulator), std::vector<int>{});
    simulator.chooseMenu("File|Browse Knowledge Base");
    simulator.useWindow("");
    simulator.type("?LOC:SEARCHSTRING", "kiwi");
    simulator.click("?BSSEARCH");
    EXPECT_EQ(shownIds(simulator), std::vector<int>{});

    changeItems([](rt::DataFile& file) {
        file.clearBuffers();
        app::ItemRecord& record = app::ItemRecordBuffer();
        record.ID = 31;
        record.KEYWORDS = "new kiwi";
        ASSERT_TRUE(file.add());
    });
    simulator.click("?BSSEARCH");
    EXPECT_EQ(shownIds(simulator), std::vector<int>{31}) << "the browse that searched last";
    simulator.closeWindow(BrowseCaption);
    simulator.useWindow(BrowseCaption);
    simulator.click("?BSSEARCH");
    EXPECT_EQ(shownIds(simulator), std::vector<int>{31}) << "the other browse";

    const auto put = [](int id, const char* keywords) {
        changeItems([&](rt::DataFile& file) {
            app::ItemRecordBuffer().ID = id;
            ASSERT_TRUE(file.get(app::ZOR::IDKEY));
            app::ItemRecordBuffer().KEYWORDS = keywords;
            ASSERT_TRUE(file.put());
        });
    };
    put(31, "plum");
    put(5, "KIWI tree");
    simulator.click("?BSSEARCH");
    EXPECT_EQ(shownIds(simulator), std::vector<int>{5}) << "changed";
    changeItems([](rt::DataFile& file) {
        app::ItemRecordBuffer().ID = 5;
        ASSERT_TRUE(file.get(app::ZOR::IDKEY));
        ASSERT_TRUE(file.remove());
    });
    simulator.click("?BSSEARCH");
    EXPECT_EQ(shownIds(simulator), std::vector<int>{}) << "deleted";
    process.finish();
}

// Two letters are too few for the index: the search scans the file on threads, and once they are done the
// browse reads only the items they found. The pauses let each scan finish, so that the reads after them use
// its set; what the browse shows never depends on it.
TEST_F(BrowseVaridaTest, searchOnThreads_pagesToTheEnd_searchesAgain_andSeesEveryWriteAtOnce)
{
    const Holding holding = everyNthHolding(200, 13, "qz");
    seed(holding.items);
    std::vector<int> expected = holding.matching;
    const auto scanned = [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); };
    testing_support::Watchdog watchdog("searching on threads", std::chrono::seconds(90));
    rt::HeadlessProcess process(app::ProgramMain);
    auto& simulator = process.simulator();
    simulator.useWindow(BrowseCaption);
    searchPageResetAndSearchAgain(simulator, "qz", expected, scanned);

    // Written in this browse: the new item is the last one.
    scanned();
    simulator.click("?INSERT:2");
    simulator.useWindow("Record Will Be Added");
    simulator.type("?ZOR:KEYWORDS", "new qz");
    simulator.click("?OK");
    simulator.useWindow(BrowseCaption);
    simulator.click("?BSSEARCH");
    simulator.key("HOME");
    expected.push_back(201);
    EXPECT_EQ(pageToTheEnd(simulator), expected) << "inserted in this browse";

    // Written through another connection.
    scanned();
    changeItems([](rt::DataFile& file) {
        app::ItemRecordBuffer().ID = 3;
        ASSERT_TRUE(file.get(app::ZOR::IDKEY));
        app::ItemRecordBuffer().SUBJECT = "qz now";
        ASSERT_TRUE(file.put());
        app::ItemRecordBuffer().ID = 1;
        ASSERT_TRUE(file.get(app::ZOR::IDKEY));
        ASSERT_TRUE(file.remove());
    });
    simulator.click("?BSSEARCH");
    simulator.key("HOME");
    ASSERT_EQ(expected.front(), 1);
    expected.front() = 3;
    EXPECT_EQ(pageToTheEnd(simulator), expected) << "changed and deleted through another connection";
    process.finish();
}

TEST_F(BrowseVaridaTest, withoutASelectedItemChangeDeleteAndPrintDoNothing)
{
    expectPasses(R"(
window "Browse KnowledgeBase Items"
expect-rows ?BROWSE:1 0
click ?CHANGE:2
click ?DELETE:2
click ?PRINT
expect-rows ?BROWSE:1 0
)");
}

TEST_F(BrowseVaridaTest, aboutWindowClosesOnLeftRightAndDoubleClicks_losingTheFocus_andAfterFiveSeconds)
{
    expectPasses(R"(
menu "About|About Varida"
expect-text ?STRING2 "Varida"
click ?STRING3 with Center
expect-window ""
click ?STRING3
expect-no-window ""
menu "About|About Varida"
click ?STRING3 with Right
expect-no-window ""
menu "About|About Varida"
double-click ?STRING3
expect-no-window ""
menu "About|About Varida"
window "Browse KnowledgeBase Items"
click ?LOC:SEARCHSTRING
expect-no-window ""
menu "About|About Varida"
wait 5300
expect-no-window ""
)");
}

TEST_F(BrowseVaridaTest, searchWithABlankTextKeepsTheNarrowedList)
{
    seed({{"alpha", "A", "", ""}, {"beta", "B", "", ""}});
    expectPasses(R"(
window "Browse KnowledgeBase Items"
type ?LOC:SEARCHSTRING "beta"
click ?BSSEARCH
expect-rows ?BROWSE:1 1
replace ?LOC:SEARCHSTRING "   "
click ?BSSEARCH
expect-rows ?BROWSE:1 1
)");
}

TEST_F(BrowseVaridaTest, windowPlacesAreSavedAtCloseAndRestoredAtTheNextOpen)
{
    expectPasses(R"(
move-window "Browse KnowledgeBase Items" 30 20
move-window "Varida 1.0" 12 8
menu "About|About Varida"
move-window "" 40 40
close-window ""
)");
    for (const char* section : {"Main", "BrowseVarida", "about"}) {
        EXPECT_EQ(rt::GETINI(section, "Maximize", "?", "varida.INI"), "No") << section;
    }
    EXPECT_EQ(rt::GETINI("BrowseVarida", "XPos", "?", "varida.INI"), "20");
    EXPECT_NE(rt::GETINI("BrowseVarida", "Width", "?", "varida.INI"), "?");
    EXPECT_EQ(rt::GETINI("about", "Width", "?", "varida.INI"), "?") << "the About window cannot be resized";
    expectPasses(R"(
window "Browse KnowledgeBase Items"
show
)");
    const std::string x = rt::GETINI("Main", "XPos", "?", "varida.INI");
    EXPECT_EQ(x, "8") << "the frame came back where it was and was saved there again";
}

} // namespace

// The browse controller driven as a person drives a list of many records: keys, wheel and scroll bar over
// thousands of items with one page in memory, the record filter, temporary orders, and the list's buttons.
#include "ControllerFixture.h"
#include "platform/runtime/EventFunctions.h"
#include "platform/runtime/EventQueue.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/Input.h"
#include "platform/runtime/ListState.h"
#include "platform/runtime/Process.h"
#include "platform/runtime/Properties.h"
#include "platform/runtime/WindowFunctions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <numeric>

namespace controller_test {

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// More than a page but far less than the file: what "one page in memory" allows.
constexpr std::int64_t mostRowsInMemory = 2 * ShownRows;

class RecordBrowserTest : public ControllerTest {
protected:
    // The shown rows are consecutive items, the selection among them.
    void expectConsecutive(int first, const std::string& step)
    {
        const std::vector<int> ids = shownIds();
        std::vector<int> wanted(ids.size());
        std::iota(wanted.begin(), wanted.end(), first);
        EXPECT_EQ(ids, wanted) << step << ": " << describeList();
    }

    void wheel(int steps)
    {
        const auto window = browseWindow();
        const rt::Rect at = listControl().rect;
        rt::SendInput(window->id, rt::WheelInput{at.x + at.width / 2, at.y + at.height / 2, steps});
        simulator().waitUntilIdle("the wheel");
    }

    void scrollBar(int firstRow)
    {
        rt::SendInput(browseWindow()->id, rt::ScrollInput{LIST, firstRow});
        simulator().waitUntilIdle("the scroll bar");
    }

    void dropThumb(int share)
    {
        rt::SendInput(browseWindow()->id, rt::ThumbInput{LIST, share});
        simulator().waitUntilIdle("the thumb");
    }

    int thumb() { return list().thumb; }

    // The wheel turned one notch at a time until the list stops moving, the thumb never moving back.
    void wheelToTheEnd(bool down, const std::string& what)
    {
        int before = thumb();
        for (int notch = 0; notch < 400; ++notch) {
            const std::vector<int> ids = shownIds();
            wheel(down ? -1 : 1);
            const int now = thumb();
            EXPECT_TRUE(down ? now >= before : now <= before)
                << what << ": the thumb went from " << before << " to " << now;
            before = now;
            if (shownIds() == ids) {
                return;
            }
        }
        ADD_FAILURE() << what << ": the wheel never came to the end";
    }
};

TEST_F(RecordBrowserTest, keys_moveTheSelectionThroughThousandsOfItemsWithOnePageInMemory)
{
    start(3000);
    ASSERT_EQ(selectedId(), 1) << describeList();
    ASSERT_EQ(list().rows.size(), static_cast<std::size_t>(ShownRows)) << describeList();

    struct Step {
        const char* key;
        int times;
        int selected;
    };
    const Step steps[] = {
        {"Down", 25, 26},  {"PageDown", 1, 36}, {"PageDown", 1, 46}, {"Up", 3, 43},         {"PageUp", 1, 33},
        {"PageUp", 1, 23}, {"End", 1, 3000},    {"Up", 12, 2988},    {"PageDown", 1, 2998}, {"PageDown", 1, 3000},
        {"Down", 1, 3000}, {"Home", 1, 1},      {"Up", 1, 1},        {"PageUp", 1, 1},      {"PageDown", 1, 11},
    };
    for (const Step& step : steps) {
        for (int i = 0; i < step.times; ++i) {
            simulator().key(step.key);
        }
        const std::string what = std::string(step.key) + " x" + std::to_string(step.times);
        EXPECT_EQ(selectedId(), step.selected) << what << ": " << describeList();
        const std::vector<int> ids = shownIds();
        ASSERT_FALSE(ids.empty()) << what;
        expectConsecutive(ids.front(), what);
        EXPECT_LE(list().rowCount, mostRowsInMemory) << what;
    }
    EXPECT_LE(program->largestPage(), mostRowsInMemory);
}

TEST_F(RecordBrowserTest, wheelAndScrollBar_moveTheRowsPastThePageAndKeepTheSelectionShown)
{
    start(3000);
    int top = shownIds().front();
    for (int notch = 0; notch < 20; ++notch) {
        wheel(-1);
        const int now = shownIds().front();
        EXPECT_GE(now, top + 3) << "wheel down " << notch << ": " << describeList();
        top = now;
        expectConsecutive(top, "wheel down");
        EXPECT_NE(selectedId(), 0) << "the selection left the shown rows: " << describeList();
    }
    for (int notch = 0; notch < 5; ++notch) {
        wheel(1);
        const int now = shownIds().front();
        EXPECT_LE(now, top - 3) << "wheel up " << notch << ": " << describeList();
        top = now;
        expectConsecutive(top, "wheel up");
    }
    scrollBar(list().rowCount + 5);
    EXPECT_GT(shownIds().front(), top) << "the scroll bar below the page: " << describeList();
    top = shownIds().front();
    scrollBar(0);
    EXPECT_LT(shownIds().front(), top) << "the scroll bar above the page: " << describeList();
    expectConsecutive(shownIds().front(), "scroll bar");

    for (int notch = 0; notch < 30; ++notch) {
        wheel(3);
    }
    EXPECT_EQ(shownIds().front(), 1) << "the wheel stops at the first item: " << describeList();
    EXPECT_LE(program->largestPage(), mostRowsInMemory);
}

TEST_F(RecordBrowserTest, scrollBarBeyondThePage_movesTheRowsByAsManyAsItAskedInBothDirections)
{
    start(300);
    const int lastTop = list().rowCount - ShownRows + 1;
    scrollBar(lastTop);
    struct Step {
        const char* what;
        int beyond; // rows asked beyond the rows held: below the last, or (negative) above the first
        int moved;
    };
    const Step steps[] = {
        {"the down arrow", 1, 1}, {"a click below the thumb", ShownRows, ShownRows},   {"the wheel", 3, 3},
        {"the up arrow", -1, -1}, {"a click above the thumb", -ShownRows, -ShownRows},
    };
    for (const Step& step : steps) {
        if (step.beyond > 0) {
            scrollBar(list().rowCount - ShownRows + 1);
        } else {
            scrollBar(1);
        }
        const int top = shownIds().front();
        scrollBar(step.beyond > 0 ? list().rowCount - ShownRows + 1 + step.beyond : 1 + step.beyond);
        EXPECT_EQ(shownIds().front(), top + step.moved) << step.what << ": " << describeList();
        expectConsecutive(shownIds().front(), step.what);
    }
    EXPECT_LE(program->largestPage(), mostRowsInMemory);
}

TEST_F(RecordBrowserTest, thumb_showsThePlaceInTheWholeListAndTakesTheListThere)
{
    start(300);
    EXPECT_EQ(thumb(), 0) << "at the first item";
    wheelToTheEnd(true, "the wheel down");
    EXPECT_EQ(shownIds().back(), 300) << describeList();
    EXPECT_EQ(thumb(), rt::ListState::ThumbRange) << "at the last item";
    wheelToTheEnd(false, "the wheel up");
    EXPECT_EQ(shownIds().front(), 1) << describeList();
    EXPECT_EQ(thumb(), 0);

    simulator().key("Down");
    const int selectedAt = list().selectedRow - list().firstRow;
    dropThumb(500);
    const int top = shownIds().front();
    EXPECT_NEAR(top, 150, 5) << "dropped halfway: " << describeList();
    expectConsecutive(top, "dropped halfway");
    EXPECT_NEAR(thumb(), 500, 20);
    EXPECT_EQ(list().selectedRow - list().firstRow, selectedAt) << "the selection keeps its place among the rows";
    wheel(1);
    EXPECT_EQ(shownIds().front(), top - 3) << "the wheel reads on before the dropped place: " << describeList();
    simulator().key("PageDown");
    EXPECT_GT(thumb(), 0);
    EXPECT_LT(thumb(), rt::ListState::ThumbRange);

    dropThumb(rt::ListState::ThumbRange);
    EXPECT_EQ(shownIds().back(), 300) << describeList();
    EXPECT_EQ(thumb(), rt::ListState::ThumbRange);
    dropThumb(10);
    EXPECT_GT(thumb(), 0) << "near the top, but not at the first item: " << describeList();
    EXPECT_GT(shownIds().front(), 1);
    dropThumb(0);
    EXPECT_EQ(shownIds().front(), 1) << describeList();
    EXPECT_EQ(thumb(), 0);
    EXPECT_LE(program->largestPage(), mostRowsInMemory);
}

struct TextOrderCase {
    const char* name;
    const char* order;
    std::function<std::string(int)> subjectOf; // none: "Subject 0001" ...
    std::function<int(int)> rankOf;            // where an item lies in the sorted list, from 1
};

void PrintTo(const TextOrderCase& textOrder, std::ostream* out)
{
    *out << textOrder.name;
}

class RecordBrowserTextOrderTest : public RecordBrowserTest, public testing::WithParamInterface<TextOrderCase> {};

// Titles spread few byte values over each place, and letters beyond ASCII take two bytes or more; the thumb
// still takes the list to about its share of the sorted list, and stays about where it was dropped.
TEST_P(RecordBrowserTextOrderTest, thumbOnAListSortedByText_goesToAboutItsShareAndStaysThere)
{
    constexpr int items = 300;
    Setting setting;
    setting.sortText = GetParam().order;
    setting.path = path();
    addItems(setting.path, items, 0, GetParam().subjectOf);
    start(0, setting);
    simulator().click("?SORT");
    simulator().key("Home");
    ASSERT_EQ(GetParam().rankOf(shownIds().front()), 1) << describeList();

    for (const int share : {1, 10, 250, 500, 750, 990}) {
        dropThumb(share);
        const int top = GetParam().rankOf(shownIds().front());
        EXPECT_NEAR(top, share * items / rt::ListState::ThumbRange, items * 15 / 100)
            << "dropped at " << share << ": " << describeList();
        EXPECT_NEAR(thumb(), share, 30) << "dropped at " << share << ": " << describeList();
    }
    dropThumb(rt::ListState::ThumbRange);
    EXPECT_EQ(GetParam().rankOf(shownIds().back()), items) << describeList();
    EXPECT_EQ(thumb(), rt::ListState::ThumbRange);
    dropThumb(0);
    EXPECT_EQ(GetParam().rankOf(shownIds().front()), 1) << describeList();
    EXPECT_EQ(thumb(), 0);
}

std::string numbered(const char* title, int id)
{
    char number[8];
    std::snprintf(number, sizeof number, " %04d", id);
    return title + std::string(number);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, RecordBrowserTextOrderTest,
    testing::Values(TextOrderCase{"ascending", "+ZOR:SUBJECT", {}, [](int id) { return id; }},
                    TextOrderCase{"descending", "-ZOR:SUBJECT", {}, [](int id) { return 301 - id; }},
                    // A third each of plain, accented (in small letters) and Cyrillic titles, in that order.
                    TextOrderCase{"beyondAscii", "+ZOR:SUBJECT",
                                  [](int id) {
                                      return numbered(id <= 100   ? "Subject"
                                                      : id <= 200 ? "\xC3\xA4rger"
                                                                  : "\xD0\x93\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xB0",
                                                      id);
                                  },
                                  [](int id) { return id; }},
                    // One title beyond ASCII at the end of many plain ones.
                    TextOrderCase{
                        "oneAccentedLast", "+ZOR:SUBJECT",
                        [](int id) { return id == 300 ? std::string("\xC3\x84rger") : numbered("Subject", id); },
                        [](int id) { return id; }}),
    [](const testing::TestParamInfo<TextOrderCase>& param) { return param.param.name; });

// The thumb is at the bottom whenever the last item shows, however the page came to end at it.
TEST_F(RecordBrowserTest, lastItemShown_putsTheThumbAtTheBottom)
{
    start(300);
    simulator().key("End");
    ASSERT_EQ(selectedId(), 300);
    EXPECT_EQ(thumb(), rt::ListState::ThumbRange);

    // Changed in place, the last item is read again with the page ending at it.
    simulator().click("?CHANGE");
    simulator().useWindow(ChangeCaption);
    simulator().replace("?SUBJECT", "Changed at the end");
    simulator().click("?OK");
    useBrowse();
    ASSERT_EQ(selectedId(), 300) << describeList();
    EXPECT_EQ(thumb(), rt::ListState::ThumbRange) << describeList();

    // Dropped a page's worth of rows before the end.
    dropThumb(990);
    ASSERT_EQ(shownIds().back(), 300) << describeList();
    EXPECT_EQ(thumb(), rt::ListState::ThumbRange) << describeList();
}

// A list of exactly a page's items is whole in the page: the list scrolls it without a thumb of places.
TEST_F(RecordBrowserTest, listOfExactlyAPage_isShownWhole)
{
    start(ShownRows + 2);
    ASSERT_EQ(list().rowCount, ShownRows + 2) << describeList();
    EXPECT_EQ(thumb(), -1);
}

TEST_F(RecordBrowserTest, searchResult_theMouseAndTheThumbReachEveryItemItHolds)
{
    Setting setting;
    setting.filter = [](const data_test::ItemRecord& item) { return item.id % 3 == 0 ? 0 : 2; };
    start(300, setting);
    auto expectFound = [&](const std::string& what) {
        for (const int id : shownIds()) {
            EXPECT_EQ(id % 3, 0) << what << ": " << describeList();
        }
    };
    EXPECT_EQ(shownIds().front(), 3);
    EXPECT_EQ(thumb(), 0);
    dropThumb(500);
    EXPECT_NEAR(shownIds().front(), 150, 6) << describeList();
    expectFound("dropped halfway");
    wheelToTheEnd(true, "the wheel down");
    EXPECT_EQ(shownIds().back(), 300) << describeList();
    EXPECT_EQ(thumb(), rt::ListState::ThumbRange);
    expectFound("at the end");
    wheelToTheEnd(false, "the wheel up");
    EXPECT_EQ(shownIds().front(), 3) << describeList();
    EXPECT_EQ(thumb(), 0);
}

TEST_F(RecordBrowserTest, listMadeTaller_readsTheRowsItNowShows)
{
    start(100);
    simulator().key("PageDown");
    const int selected = selectedId();
    ASSERT_EQ(list().rows.size(), static_cast<std::size_t>(ShownRows));

    // As a resizer does: the list grows, then the window reports its new size.
    rt::PostToThread(browseWindow()->thread, rt::ThreadCall{[] {
                         rt::SetProperty(LIST, PROP::Height, "211");
                         rt::PostEvent(EVENT::Sized);
                     }});
    simulator().waitUntilIdle("making the list taller");
    EXPECT_GE(list().rows.size(), static_cast<std::size_t>(2 * ShownRows)) << describeList();
    EXPECT_EQ(selectedId(), selected);
    expectConsecutive(shownIds().front(), "taller list");
}

TEST_F(RecordBrowserTest, itemsWithFullBodies_stillHoldOnlyAPage)
{
    Setting setting;
    setting.path = path();
    addItems(setting.path, 400, 1); // every item's 64,000-byte body is full
    program = std::make_unique<ControllerProgram>(setting);
    process = std::make_unique<rt::HeadlessProcess>(program->main());
    useBrowse();

    simulator().key("End");
    EXPECT_EQ(selectedId(), 400);
    for (int i = 0; i < 3; ++i) {
        simulator().key("PageUp");
    }
    EXPECT_EQ(selectedId(), 370) << describeList();
    EXPECT_LE(program->largestPage(), mostRowsInMemory);
}

struct FilterCase {
    const char* name;
    std::function<int(const data_test::ItemRecord&)> filter;
    std::vector<int> firstShown;
    int last;
};

class RecordBrowserFilterTest : public RecordBrowserTest, public testing::WithParamInterface<FilterCase> {};

TEST_P(RecordBrowserFilterTest, filter_decidesWhichItemsTheListReachesInEveryDirection)
{
    Setting setting;
    setting.filter = GetParam().filter;
    start(100, setting);
    const std::vector<int> shown = shownIds();
    ASSERT_GE(shown.size(), 3u) << describeList();
    EXPECT_EQ(std::vector<int>(shown.begin(), shown.begin() + 3), GetParam().firstShown) << describeList();

    simulator().key("End");
    EXPECT_EQ(selectedId(), GetParam().last) << describeList();
    simulator().key("Down");
    EXPECT_EQ(selectedId(), GetParam().last) << "nothing lies beyond the last item: " << describeList();
    for (int i = 0; i < 12; ++i) {
        simulator().key("Up");
    }
    simulator().key("Home");
    EXPECT_EQ(selectedId(), GetParam().firstShown.front()) << describeList();

    // The thumb's place guesses a record the filter may not take; the list never comes out empty.
    for (const int share : {500, 10, rt::ListState::ThumbRange, 0}) {
        dropThumb(share);
        const std::vector<int> ids = shownIds();
        ASSERT_FALSE(ids.empty()) << "dropped at " << share;
        EXPECT_LE(ids.back(), GetParam().last) << "dropped at " << share << ": " << describeList();
        EXPECT_NE(selectedId(), 0) << "dropped at " << share << ": " << describeList();
        EXPECT_GE(thumb(), 0) << "dropped at " << share;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Filters, RecordBrowserFilterTest,
    testing::Values(
        FilterCase{
            "skipping", [](const data_test::ItemRecord& item) { return item.id % 3 == 0 ? 0 : 2; }, {3, 6, 9}, 99},
        FilterCase{
            "endingTheRead", [](const data_test::ItemRecord& item) { return item.id > 25 ? 1 : 0; }, {1, 2, 3}, 25}),
    [](const testing::TestParamInfo<FilterCase>& param) { return param.param.name; });

TEST_F(RecordBrowserTest, temporaryOrder_sortsTheListAndRestoringBringsTheKeyOrderBack)
{
    Setting setting;
    setting.sortText = "-ZOR:SUBJECT" + std::string(5000, ' ');
    start(60, setting);
    clickId(4);

    simulator().click("?SORT");
    EXPECT_EQ(selectedId(), 4) << "the selected item stays selected in the new order: " << describeList();
    simulator().key("Home");
    std::vector<int> shown = shownIds();
    shown.resize(3);
    EXPECT_THAT(shown, ElementsAre(60, 59, 58));
    simulator().key("End");
    EXPECT_EQ(selectedId(), 1);

    simulator().click("?RESTORE");
    EXPECT_EQ(selectedId(), 1) << describeList();
    simulator().key("Home");
    shown = shownIds();
    shown.resize(3);
    EXPECT_THAT(shown, ElementsAre(1, 2, 3));
}

TEST_F(RecordBrowserTest, temporaryOrderNamingNoFieldOfTheView_changesNothingAndReportsNothing)
{
    Setting setting;
    setting.sortText = "+ZOR:NOSUCHFIELD";
    start(30, setting);
    simulator().key("PageDown");
    const std::vector<int> before = shownIds();
    const int selected = selectedId();

    simulator().click("?SORT");
    EXPECT_EQ(shownIds(), before);
    EXPECT_EQ(selectedId(), selected);
    simulator().click("?RESTORE");
    EXPECT_EQ(shownIds(), before);
    EXPECT_EQ(backend().dialogCount(), 0u);
}

TEST_F(RecordBrowserTest, withoutASelectedRow_changeDeletePrintAndTheirKeysDoNothing)
{
    start(0);
    ASSERT_EQ(list().rowCount, 0);
    simulator().click("?CHANGE");
    simulator().click("?DELETE");
    simulator().click("?PRINT");
    simulator().key("Delete");
    simulator().doubleClick("?LIST");
    EXPECT_THAT(program->calls(), IsEmpty());
    EXPECT_EQ(backend().dialogCount(), 0u);
    EXPECT_EQ(program->lastFormShown(), 0);

    // Insert needs no selected row; the new item is shown selected.
    simulator().key("Insert");
    simulator().useWindow(InsertCaption);
    simulator().type("?SUBJECT", "First item");
    simulator().click("?OK");
    useBrowse();
    EXPECT_THAT(program->calls(), ElementsAre("1/1 -> 1"));
    EXPECT_EQ(selectedId(), 1) << describeList();
    EXPECT_EQ(selectedCells().at(1), "First item");
}

TEST_F(RecordBrowserTest, print_readsTheSelectedItemAndCallsThePrintProcedure)
{
    start(40);
    simulator().key("PageDown");
    simulator().key("PageDown");
    clickId(17);
    simulator().click("?PRINT");
    EXPECT_THAT(program->printed(), ElementsAre(17));
    EXPECT_THAT(program->calls(), ElementsAre("2/5 -> 1"));
    EXPECT_EQ(selectedId(), 17);
}

TEST_F(RecordBrowserTest, insertFarFromThePageShown_showsTheNewItemSelected)
{
    start(3000);
    simulator().click("?INSERT");
    simulator().useWindow(InsertCaption);
    simulator().type("?SUBJECT", "Newest");
    simulator().click("?OK");
    useBrowse();
    EXPECT_EQ(selectedId(), 3001) << describeList();
    EXPECT_EQ(selectedCells().at(1), "Newest");
    simulator().key("Up");
    EXPECT_EQ(selectedId(), 3000) << "the page around the new item reads on: " << describeList();
    EXPECT_LE(program->largestPage(), mostRowsInMemory);
}

TEST_F(RecordBrowserTest, changeThatMovesTheItemInTheOrder_showsItSelectedAtItsNewPlace)
{
    start(30);
    simulator().click("?SORT"); // by subject, descending: item 30 first
    simulator().key("Home");
    ASSERT_EQ(selectedId(), 30) << describeList();

    simulator().doubleClickCell("?LIST", 1, 2);
    simulator().useWindow(ChangeCaption);
    simulator().replace("?SUBJECT", "AAA moved to the end");
    simulator().click("?OK");
    useBrowse();
    EXPECT_EQ(selectedId(), 30) << describeList();
    EXPECT_EQ(selectedCells().at(1), "AAA moved to the end");
    simulator().key("Down");
    EXPECT_EQ(selectedId(), 30) << "it is the last item now: " << describeList();
}

// Another connection commits a change to item 1 while the browse reads its first page (here: as the filter
// looks at item 3). When the user comes back to the browse from another window, the list catches up.
TEST_F(RecordBrowserTest, changeCommittedWhileThePageIsRead_showsWhenTheUserComesBack)
{
    std::atomic<bool> armed{true};
    Setting setting;
    setting.filter = [&armed, file = path()](const data_test::ItemRecord& record) {
        if (record.id == 3 && armed.exchange(false)) {
            rt::DataFile other(data_test::itemFile());
            other.setPath(file);
            data_test::itemOf(other).id = 1;
            EXPECT_TRUE(other.open() && other.get(data_test::idKey));
            data_test::itemOf(other).subject = "Changed meanwhile";
            EXPECT_TRUE(other.put());
            other.close();
        }
        return 0;
    };
    start(5, std::move(setting));
    ASSERT_FALSE(armed);
    ASSERT_EQ(list().rows.at(0).at(1), "Subject 0001") << "the row was read before the change";

    // Away to another window and back, then the browse's next window event.
    const auto window = browseWindow();
    rt::ActivateWindow(0);
    simulator().waitUntilIdle("leaving the browse");
    rt::SendInput(window->id, rt::FocusInput{0});
    ASSERT_TRUE(rt::PostToThread(window->thread, rt::PostedEvent{EVENT::Timer, 0, window->id}));
    simulator().waitUntilIdle("coming back");
    EXPECT_EQ(list().rows.at(0).at(1), "Changed meanwhile") << describeList();
}

TEST_F(RecordBrowserTest, toolbarButton_becomesTheThreadsNavigationRequest)
{
    start(5);
    simulator().click("?CHANGE"); // an ordinary button is no toolbar request
    simulator().useWindow(ChangeCaption);
    simulator().click("?CANCEL");
    useBrowse();
    EXPECT_EQ(program->navigation(), 0);
    // Toolbar buttons are pressed through the backend's toolbar, not the window's client area.
    rt::SendInput(browseWindow()->id, rt::ActivateInput{-21, 0});
    simulator().waitUntilIdle("the toolbar button");
    EXPECT_EQ(program->navigation(), -21);
}

} // namespace

} // namespace controller_test

// The resizer's set-up, registration, settings entries, window procedure, deferred layout and the hand-over
// to splitters.
#include "ResizerFixture.h"
#include "platform/runtime/Properties.h"
#include "platform/runtime/PropertyTable.h"
#include "platform/win32/WindowProcedures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace resize_testing;
using namespace win32;
using resize::RECT;

class TolvaneTest : public testing::Test {
protected:
    void TearDown() override { rt::ResetModules(); }
};

HWND clientOf(const rt::Window& window)
{
    return rt::ClientHandle(window.id());
}

int count(const std::vector<int>& events, int event)
{
    return static_cast<int>(std::count(events.begin(), events.end(), event));
}

int replacedCalls = 0;

LRESULT replacedProcedure(HWND, UINT, WPARAM, LPARAM)
{
    ++replacedCalls;
    return 42;
}

TEST_F(TolvaneTest, registrationKeepsTheFirstStrategyAndRecordsWhereTheControlStuckOut)
{
    withWindow({0, 0, 400, 320}, [](rt::Window& window) {
        window.control(First)->rect = {-3, 10, 20, 10};
        // Its right edge lies 6 pixels past the window's outer width.
        window.control(Third)->rect = {386, 300, 20, 30};
        TestResizer resizer;
        resizer.strategies = {{Third, 100, 0, 0, 0}, {First, 10, 20, 30, 40}, {First, 50, 50, 50, 50}};
        resizer.Construct();
        resizer.Setup(window, 0, 0);
        resizer.CopyStrategy(First, Third);  // already registered
        resizer.CopyStrategy(Second, Sheet); // nothing to copy from
        resizer.CopyStrategy(Sheet, First);

        const auto& q = *resizer.Q;
        ASSERT_EQ(q.size(), 3u);
        EXPECT_EQ(q[0].CONTROL, First) << "in ascending order of control";
        EXPECT_EQ(q[1].CONTROL, Third);
        EXPECT_EQ(q[2].CONTROL, Sheet);
        EXPECT_EQ((std::vector<int>{q[0].XPERCENT, q[0].YPERCENT, q[0].WPERCENT, q[0].HPERCENT}),
                  (std::vector<int>{10, 20, 30, 40}));
        EXPECT_EQ((std::vector<int>{q[2].XPERCENT, q[2].YPERCENT, q[2].WPERCENT, q[2].HPERCENT}),
                  (std::vector<int>{10, 20, 30, 40}));
        EXPECT_EQ(q[0].HWND, rt::ControlHandle(window.id(), First));
        EXPECT_EQ(q[0].ORIGSIZE, (RECT{-3, 10, 17, 20}));
        EXPECT_EQ(q[0].MINXPOS, -3);
        EXPECT_EQ(q[0].MINYPOS, 0);
        EXPECT_EQ(q[1].MINWIDTH, 6);
        EXPECT_EQ(q[1].WPOS, 0) << "negative distances are kept as 0 at registration";
        EXPECT_EQ(q[1].MINHEIGHT, 10);
        EXPECT_EQ(q[1].HPOS, 0);
        EXPECT_EQ(q[0].WPOS, 383);

        resizer.SaveOriginalPositions();
        EXPECT_EQ(resizer.Q->at(1).WPOS, -6) << "taking the originals again keeps the difference as it is";
        EXPECT_EQ(resizer.Q->at(1).MINWIDTH, 6);
        resizer.Destroy();
    });
}

struct SettingsCase {
    const char* name;
    const char* storedWidth; // null: no entry
    const char* storedHeight;
    int writes;
    int isFetch;
};

std::ostream& operator<<(std::ostream& out, const SettingsCase& row)
{
    return out << row.name;
}

class TolvaneSettingsTest : public testing::TestWithParam<SettingsCase> {
protected:
    void TearDown() override { rt::ResetModules(); }
};

TEST_P(TolvaneSettingsTest, theDesignedSizeIsWrittenOnlyWhenItDiffersFromWhatIsStored)
{
    const SettingsCase& row = GetParam();
    withWindow({0, 0, 400, 320}, [&](rt::Window& window) {
        TestResizer resizer;
        resizer.Construct();
        resizer.CLASSNAME = "Section";
        if (row.storedWidth != nullptr) {
            resizer.settings["Section/Tolvane:OrigWidth"] = row.storedWidth;
        }
        if (row.storedHeight != nullptr) {
            resizer.settings["Section/Tolvane:OrigHeight"] = row.storedHeight;
        }
        resizer.Setup(window, 0, 0);
        EXPECT_EQ(resizer.writes, row.writes);
        EXPECT_EQ(resizer.ISFETCH, row.isFetch);
        EXPECT_EQ(resizer.settings["Section/Tolvane:OrigWidth"], "400");
        EXPECT_EQ(resizer.settings["Section/Tolvane:OrigHeight"], "320");
        resizer.Destroy();
    });
}

INSTANTIATE_TEST_SUITE_P(Runs, TolvaneSettingsTest,
                         testing::Values(SettingsCase{"firstRun", nullptr, nullptr, 2, 0},
                                         SettingsCase{"sameDesignedSize", "400", "320", 0, 1},
                                         SettingsCase{"onlyTheHeightDiffers", "400", "300", 2, 0}),
                         [](const testing::TestParamInfo<SettingsCase>& row) { return std::string(row.param.name); });

TEST_F(TolvaneTest, setUpTakesOverTheClientAreaOnceAndKeepsTheWindowAtItsDesignedSize)
{
    withWindow({0, 0, 400, 320}, [](rt::Window& window) {
        rt::SetWindowProperty(window, 0, PROP::Imm, std::nullopt, "1");
        TestResizer first;
        first.Construct();
        first.Setup(window, 1, 0);
        EXPECT_EQ(GetWindowLongA(clientOf(window), GWL_USERDATA), reinterpret_cast<LONG_PTR>(&first));
        EXPECT_NE(first.WNDPROC, 0);
        EXPECT_EQ(first.HWND, rt::WindowHandle(window.id()));
        EXPECT_EQ(rt::GetWindowProperty(window, 0, PROP::Imm), "") << "the procedure notices sizes itself";
        EXPECT_EQ(rt::GetWindowProperty(window, 0, PROP::MinWidth), rt::GetWindowProperty(window, 0, PROP::Width));
        EXPECT_EQ(rt::GetWindowProperty(window, 0, PROP::MinHeight), rt::GetWindowProperty(window, 0, PROP::Height));
        const std::string designedWidth = rt::GetWindowProperty(window, 0, PROP::Width);
        const std::string designedHeight = rt::GetWindowProperty(window, 0, PROP::Height);
        drag(window, 100, 100);
        EXPECT_EQ(rt::GetWindowProperty(window, 0, PROP::Width), designedWidth) << "not smaller than designed";
        EXPECT_EQ(rt::GetWindowProperty(window, 0, PROP::Height), designedHeight);

        TestResizer second;
        second.Construct();
        second.Setup(window, 0, 0);
        EXPECT_EQ(second.WNDPROC, 0) << "the window is taken";
        EXPECT_EQ(GetWindowLongA(clientOf(window), GWL_USERDATA), reinterpret_cast<LONG_PTR>(&first));
        pump(window, first);
        first.Destroy();
        second.Destroy();
    });
}

TEST_F(TolvaneTest, withoutSubclassTheImmediateSizeEventSchedulesTheLayout)
{
    withWindow({0, 0, 400, 320}, [](rt::Window& window) {
        rt::SetWindowProperty(window, 0, PROP::Imm, std::nullopt, "1");
        window.control(First)->rect = {300, 10, 20, 10};
        TestResizer resizer;
        resizer.strategies = {{First, 100, 0, 0, 0}};
        resizer.Construct();
        resizer.TYPERESIZE = resize::Tolvane::NoSubclass;
        resizer.Setup(window, 0, 2);
        EXPECT_EQ(resizer.TYPERESIZE, 2);
        EXPECT_EQ(resizer.WNDPROC, 0);
        EXPECT_EQ(GetWindowLongA(clientOf(window), GWL_USERDATA), 0);
        EXPECT_EQ(rt::GetWindowProperty(window, 0, PROP::Imm), "1") << "untouched";
        pump(window, resizer);

        resizer.TYPERESIZE = 0;
        drag(window, 450, 320);
        const auto events = pump(window, resizer);
        EXPECT_EQ(count(events, EVENT::Sized), 1);
        EXPECT_EQ(count(events, EVENT::DeferredResize), 1);
        EXPECT_EQ(window.control(First)->rect.x, 350);
        resizer.Destroy();
    });
}

TEST_F(TolvaneTest, sizeMessagesByKind)
{
    withWindow({0, 0, 400, 320}, [](rt::Window& window) {
        SetWindowLongA(clientOf(window), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&replacedProcedure));
        replacedCalls = 0;
        TestResizer resizer;
        resizer.Construct();
        resizer.Setup(window, 0, 0);
        pump(window, resizer);
        const HWND client = clientOf(window);

        EXPECT_EQ(SendMessageA(client, WM_SIZE, SIZE_MAXIMIZED, 0), 0);
        EXPECT_EQ(replacedCalls, 0) << "the replaced procedure does not see it";
        EXPECT_EQ(SendMessageA(client, WM_SIZE, SIZE_MINIMIZED, 0), 42);
        EXPECT_EQ(SendMessageA(client, WM_SIZE, SIZE_MAXSHOW, 0), 42);
        EXPECT_EQ(SendMessageA(client, 0x0400, 0, 0), 42) << "other messages pass on";
        EXPECT_EQ(resizer.ISRESIZE, 0);
        EXPECT_TRUE(pump(window, resizer).empty()) << "no layout for any of them";

        window.iconized = true;
        EXPECT_EQ(SendMessageA(client, WM_SIZE, SIZE_RESTORED, 0), 42);
        EXPECT_TRUE(pump(window, resizer).empty()) << "nor while the window is iconized";
        window.iconized = false;

        EXPECT_EQ(SendMessageA(client, WM_SIZE, SIZE_MAXHIDE, 0), 42);
        EXPECT_EQ(resizer.ISRESIZE, 1);
        EXPECT_EQ(SendMessageA(client, WM_SIZE, SIZE_RESTORED, 0), 42);
        EXPECT_EQ(replacedCalls, 6);
        EXPECT_EQ(count(pump(window, resizer), EVENT::DeferredResize), 1) << "one layout is pending at a time";
        EXPECT_EQ(resizer.ISRESIZE, 0);
        resizer.Destroy();
    });
}

TEST_F(TolvaneTest, aLayoutIsComputedForTheSizeTheWindowHasWhenItsEventArrives)
{
    withWindow({0, 0, 400, 320}, [](rt::Window& window) {
        window.control(First)->rect = {300, 10, 20, 10};
        TestResizer resizer;
        resizer.strategies = {{First, 100, 0, 0, 0}};
        resizer.Construct();
        resizer.Setup(window, 0, 0);
        resizer.Open();
        pump(window, resizer);
        drag(window, 420, 320);
        drag(window, 470, 320);
        const auto events = pump(window, resizer);
        EXPECT_EQ(count(events, EVENT::DeferredResize), 1);
        EXPECT_EQ(resizer.passes, 1);
        EXPECT_EQ(count(events, EVENT::Sized), 1) << "announced once the controls have moved";
        EXPECT_EQ(window.control(First)->rect.x, 370);
        resizer.Destroy();
    });
}

TEST_F(TolvaneTest, beforeOpenALayoutMovesTheControlsWithoutAnnouncingTheSize)
{
    withWindow({0, 0, 400, 320}, [](rt::Window& window) {
        window.control(First)->rect = {300, 10, 20, 10};
        TestResizer resizer;
        resizer.strategies = {{First, 100, 0, 0, 0}};
        resizer.Construct();
        resizer.Setup(window, 0, 0);
        drag(window, 450, 320);
        const auto events = pump(window, resizer);
        EXPECT_EQ(window.control(First)->rect.x, 350);
        EXPECT_EQ(count(events, EVENT::Sized), 0);
        resizer.Destroy();
    });
}

TEST_F(TolvaneTest, aDirectLayoutThatEnlargesTheWindowSchedulesOneMoreForTheNewSize)
{
    withWindow({0, 0, 400, 320}, [](rt::Window& window) {
        window.control(First)->rect = {10, 270, 50, 20};
        TestResizer resizer;
        resizer.strategies = {{First, 0, 100, 0, 0}};
        resizer.Construct();
        resizer.Setup(window, 0, 0);
        resizer.Open();
        pump(window, resizer);
        window.outer.height = 40; // restored from somewhere smaller than the controls need
        resizer.ApplyLayout();
        EXPECT_EQ(window.outer.height, 50);
        EXPECT_EQ(resizer.ISRESIZE, 1);
        const auto events = pump(window, resizer);
        EXPECT_EQ(count(events, EVENT::DeferredResize), 1);
        EXPECT_EQ(resizer.ISRESIZE, 0);
        EXPECT_EQ(edges(window.control(First)->rect), (RECT{10, 0, 60, 20}));
        resizer.Destroy();
    });
}

// A splitter that writes down what the resizer hands it.
class RecordingSplitter : public resize::Splitter {
public:
    void ApplyLayout() override { calls.push_back("layout"); }
    void RestoreLayout() override { calls.push_back("restore"); }
    void NotifySplitters() override { calls.push_back("notify"); }
    void ReplaceControl(std::int32_t control, std::int32_t newControl, HWND) override
    {
        calls.push_back("replace " + std::to_string(control) + " " + std::to_string(newControl));
    }
    void RemoveControl(std::int32_t control) override { calls.push_back("remove " + std::to_string(control)); }
    void Open() override { calls.push_back("open"); }
    std::vector<std::string> calls;
};

TEST_F(TolvaneTest, splittersReceiveTheResizersOperationsInTheirOrder)
{
    withWindow({0, 0, 400, 320}, [](rt::Window& window) {
        window.control(First)->rect = {300, 10, 20, 10};
        TestResizer resizer;
        resizer.strategies = {{First, 100, 0, 0, 0}};
        resizer.Construct();
        resizer.Setup(window, 0, 0);
        RecordingSplitter a;
        RecordingSplitter b;
        resizer.QSPLIT->push_back({&a});
        resizer.QSPLIT->push_back({&b});

        resizer.RestoreLayout(); // ISFETCH is 0 on a first run: nothing at all
        EXPECT_EQ(resizer.passes, 0);
        resizer.Open();
        resizer.ApplyLayout();
        resizer.NotifySplitters();
        resizer.ReplaceControl(Second, 12, 0x1234);
        EXPECT_EQ(resizer.CURSIZE, (RECT{})) << "cleared by a replacement";
        ASSERT_EQ(resizer.QCHANGE->size(), 1u) << "recorded for a control never registered";
        resizer.ReplaceControl(Second, 13, 0x1234);
        EXPECT_EQ(resizer.QCHANGE->at(0).NEWCONTROL, 13);
        resizer.ReplaceControl(First, 21, 0x99);
        EXPECT_EQ(resizer.Q->at(0).CONTROL, 21) << "renumbered where it stands";
        EXPECT_EQ(resizer.Q->at(0).HWND, 0x99u);
        resizer.RemoveControl(21);
        EXPECT_TRUE(resizer.Q->empty());
        resizer.ISFETCH = 1;
        resizer.RestoreLayout();
        const std::vector<std::string> expected{"open",         "layout",    "notify", "replace 2 12", "replace 2 13",
                                                "replace 1 21", "remove 21", "layout", "restore"};
        EXPECT_EQ(a.calls, expected);
        EXPECT_EQ(b.calls, expected);
        pump(window, resizer);
        resizer.Destroy();
    });
}

TEST_F(TolvaneTest, theFirstSplitterOnTheBarFollowsTheMouseAndRestoresItsText)
{
    withWindow({0, 0, 400, 320}, [](rt::Window& window) {
        TestResizer resizer;
        resizer.Construct();
        resizer.Setup(window, 0, 0);
        pump(window, resizer);
        const std::string caption = "Original";
        resize::TextKeeper keeper{&window, Second, &caption, 1};
        rt::SetWindowProperty(window, Second, PROP::Text, std::nullopt, "Changed");
        RecordingSplitter first;
        RecordingSplitter second;
        RecordingSplitter locked;
        first.BARCONTROL = second.BARCONTROL = First;
        first.MODE = 3;
        first.KEEPER = &keeper;
        locked.BARCONTROL = Third;
        locked.HOVERLOCK = 1;
        locked.MODE = 3;
        locked.KEEPER = &keeper;
        resizer.QSPLIT->push_back({&first});
        resizer.QSPLIT->push_back({&second});
        resizer.QSPLIT->push_back({&locked});

        window.post(EVENT::MouseIn, First);
        window.post(EVENT::MouseIn, Third);
        pump(window, resizer);
        EXPECT_EQ(first.HOVER, 1);
        EXPECT_EQ(second.HOVER, 0) << "only the first splitter on the bar";
        EXPECT_EQ(locked.HOVER, 0);

        window.post(EVENT::MouseOut, Third);
        pump(window, resizer);
        EXPECT_EQ(keeper.replaced, 1) << "a locked splitter restores nothing";
        EXPECT_EQ(rt::GetWindowProperty(window, Second, PROP::Text), "Changed");

        window.post(EVENT::MouseOut, First);
        pump(window, resizer);
        EXPECT_EQ(first.HOVER, 0);
        EXPECT_EQ(keeper.replaced, 0);
        EXPECT_EQ(rt::GetWindowProperty(window, Second, PROP::Text), "Original");
        resizer.Destroy();
    });
}

TEST_F(TolvaneTest, destroyFreesTheQueuesAndLeavesTheWindowsProcedure)
{
    withWindow({0, 0, 400, 320}, [](rt::Window& window) {
        TestResizer resizer;
        resizer.Construct();
        resizer.Setup(window, 0, 0);
        pump(window, resizer);
        resizer.Destroy();
        EXPECT_EQ(resizer.Q, nullptr);
        EXPECT_EQ(resizer.QPOS, nullptr);
        EXPECT_EQ(resizer.QSPLIT, nullptr);
        EXPECT_EQ(resizer.QCHANGE, nullptr);
        EXPECT_EQ(GetWindowLongA(clientOf(window), GWL_USERDATA), reinterpret_cast<LONG_PTR>(&resizer));
    });
}

} // namespace

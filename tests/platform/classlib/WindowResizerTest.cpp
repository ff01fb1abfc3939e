// The simple resizer: which rule each kind of control gets, how the controls follow a new size, and the
// designed size as the window's minimum.
#include "platform/classlib/WindowResizer.h"

#include "platform/runtime/Control.h"
#include "platform/runtime/Process.h"
#include "platform/runtime/Properties.h"
#include "platform/runtime/PropertyTable.h"
#include "platform/runtime/Window.h"
#include "platform/runtime/WindowFunctions.h"
#include "tests/support/RecordingBackend.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using cl::WindowResizer;
using rt::ControlType;

rt::ControlDefinition control(int number, ControlType type, rt::Rect at)
{
    rt::ControlDefinition item;
    item.number = number;
    item.type = type;
    item.at = at;
    return item;
}

// 200 x 100 dialog units: a list, an entry alone on its row, an entry with a look-up button on its right,
// buttons in the corners, a string.
void addTestWindow()
{
    rt::WindowDefinition window;
    window.resourceKey = "resizer$test";
    window.name = "WINDOW";
    window.caption = "Resizer";
    window.at = rt::Rect{0, 0, 200, 100};
    window.resizable = true;
    window.controls = {
        control(1, ControlType::LIST, {10, 10, 100, 50}),   control(2, ControlType::ENTRY, {120, 10, 40, 10}),
        control(3, ControlType::ENTRY, {120, 30, 40, 10}),  control(4, ControlType::BUTTON, {165, 30, 10, 10}),
        control(5, ControlType::BUTTON, {150, 80, 40, 14}), control(6, ControlType::BUTTON, {10, 80, 40, 14}),
        control(7, ControlType::STRING, {10, 65, 30, 10}),  control(8, ControlType::TEXT, {120, 45, 20, 20}),
        control(9, ControlType::BUTTON, {60, 20, 10, 10}),
    };
    rt::AddWindowDefinition(std::move(window));
}

// Runs `work` on a runtime thread with the test window open.
void withWindow(const std::function<void(rt::Window&)>& work)
{
    addTestWindow();
    testing_support::RecordingBackend backend;
    testing_support::Watchdog watchdog("resizer window");
    rt::RunProcess(backend, [&] {
        auto window = rt::NewWindow("resizer$test", "WINDOW");
        rt::OpenWindowObject(*window);
        work(*window);
        rt::CloseWindowObject(window);
    });
}

struct RuleCase {
    int control;
    int rule;
};

class WindowResizerRuleTest : public testing::TestWithParam<RuleCase> {};

TEST_P(WindowResizerRuleTest, byControlType_givesEachControlTheRuleOfItsKindAndPlace)
{
    withWindow([](rt::Window& window) {
        WindowResizer resizer;
        resizer.Setup(window, WindowResizer::ByControlType, true, false);
        EXPECT_EQ(resizer.RuleOf(GetParam().control), WindowResizer::Keep) << "rules wait for ApplyStrategies";
        resizer.ApplyStrategies();
        EXPECT_EQ(resizer.RuleOf(GetParam().control), GetParam().rule);
    });
}

INSTANTIATE_TEST_SUITE_P(Controls, WindowResizerRuleTest,
                         testing::Values(RuleCase{1, WindowResizer::StretchX | WindowResizer::StretchY}, // list
                                         RuleCase{2, WindowResizer::StretchX}, // entry alone on its row
                                         RuleCase{3, WindowResizer::Keep},     // entry before a button
                                         RuleCase{4, WindowResizer::MoveX},    // button at the right edge
                                         RuleCase{5,
                                                  WindowResizer::MoveX | WindowResizer::MoveY}, // bottom-right button
                                         RuleCase{6, WindowResizer::MoveY},                     // bottom-left button
                                         RuleCase{7, WindowResizer::Keep},                      // string
                                         RuleCase{8, WindowResizer::StretchX | WindowResizer::StretchY}, // text box
                                         RuleCase{9, WindowResizer::Keep}), // button inside the window
                         [](const auto& row) { return "control" + std::to_string(row.param.control); });

TEST(WindowResizerTest, resizeNow_movesAndStretchesFromTheCapturedPlaces)
{
    withWindow([](rt::Window& window) {
        WindowResizer resizer;
        resizer.Setup(window, WindowResizer::ByControlType, true, false);
        resizer.ApplyStrategies();
        const rt::Rect list = window.control(1)->rect;
        const rt::Rect corner = window.control(5)->rect;
        const rt::Rect label = window.control(7)->rect;
        const int width = window.clientWidth();
        const int height = window.clientHeight();

        window.setClientSize(width + 60, height + 40);
        resizer.ResizeNow();
        EXPECT_EQ(window.control(1)->rect, (rt::Rect{list.x, list.y, list.width + 60, list.height + 40}));
        EXPECT_EQ(window.control(5)->rect, (rt::Rect{corner.x + 60, corner.y + 40, corner.width, corner.height}));
        EXPECT_EQ(window.control(7)->rect, label);

        // Laying out twice for the same size changes nothing; a new base measures from the present layout.
        resizer.ResizeNow();
        EXPECT_EQ(window.control(1)->rect.width, list.width + 60);
        resizer.CapturePositions();
        window.setClientSize(width + 70, height + 40);
        resizer.ResizeNow();
        EXPECT_EQ(window.control(1)->rect.width, list.width + 70);
        EXPECT_EQ(window.control(5)->rect.x, corner.x + 70);
    });
}

TEST(WindowResizerTest, controlMadeAtRunTime_isLeftToItsMaker)
{
    withWindow([](rt::Window& window) {
        // A region laid over the entry alone on its row, as a link lays one over its control.
        const int overlay = window.createControl(2802, ControlType::REGION, 0, {120, 10, 40, 10});
        ASSERT_NE(overlay, 0);
        const rt::Rect over = window.control(overlay)->rect;
        const int listWidth = window.control(1)->rect.width;
        WindowResizer resizer;
        resizer.Setup(window, WindowResizer::ByControlType, true, false);
        resizer.ApplyStrategies();
        window.setClientSize(window.clientWidth() + 60, window.clientHeight() + 40);
        resizer.ResizeNow();
        EXPECT_EQ(resizer.RuleOf(overlay), WindowResizer::Keep);
        EXPECT_EQ(window.control(overlay)->rect, over);
        EXPECT_EQ(window.control(1)->rect.width, listWidth + 60) << "the declared list still stretches";
    });
}

TEST(WindowResizerTest, setupWithMinimum_makesTheDesignedSizeTheSmallest_withoutItNoLimit)
{
    withWindow([](rt::Window& window) {
        WindowResizer resizer;
        resizer.Setup(window, WindowResizer::ByControlType, false, false);
        EXPECT_EQ(window.minWidth, 0);
        EXPECT_EQ(window.minHeight, 0);
        resizer.Setup(window, WindowResizer::ByControlType, true, false);
        EXPECT_EQ(rt::GetWindowProperty(window, 0, PROP::MinWidth), "200");
        EXPECT_EQ(rt::GetWindowProperty(window, 0, PROP::MinHeight), "100");
    });
}

TEST(WindowResizerTest, fixedStrategy_keepsEveryControlInPlace)
{
    withWindow([](rt::Window& window) {
        WindowResizer resizer;
        resizer.Setup(window, WindowResizer::Fixed, false, false);
        resizer.ApplyStrategies();
        const rt::Rect list = window.control(1)->rect;
        window.setClientSize(window.clientWidth() + 50, window.clientHeight() + 50);
        resizer.ResizeNow();
        EXPECT_EQ(window.control(1)->rect, list);
    });
}

} // namespace

// Where the window functions say windows and controls lie, and how SetWindowPos places them.
#include "platform/win32/WindowPlaces.h"

#include "WindowTestProgram.h"
#include "platform/runtime/Control.h"
#include "platform/runtime/Properties.h"
#include "platform/runtime/PropertyTable.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace win32;
using win32_testing::withChildInFrame;

class WindowPlacesTest : public testing::Test {
protected:
    void TearDown() override { rt::ResetModules(); }
};

RECT rectOf(HWND handle)
{
    RECT rect{-1, -1, -1, -1};
    EXPECT_EQ(GetWindowRect(handle, &rect), 1);
    return rect;
}

// The rectangle with its top-left corner made relative to `reference`, its size kept.
RECT relativeTo(HWND reference, RECT rect)
{
    POINT corner{rect.left, rect.top};
    EXPECT_EQ(ScreenToClient(reference, &corner), 1);
    return {corner.x, corner.y, corner.x + rect.right - rect.left, corner.y + rect.bottom - rect.top};
}

RECT asRect(const rt::Rect& at)
{
    return {at.x, at.y, at.x + at.width, at.y + at.height};
}

TEST_F(WindowPlacesTest, aWindowInsideTheFrameMeasuresBackToItsPlaceInTheFramesClientArea)
{
    withChildInFrame([](rt::Window& frame, rt::Window& child) {
        const HWND window = rt::WindowHandle(child.id());
        const HWND mdiClient = GetParent(window);
        EXPECT_EQ(mdiClient, rt::ClientHandle(frame.id()));
        EXPECT_EQ(GetParent(rt::WindowHandle(frame.id())), 0u) << "the frame is a top-level window";
        EXPECT_EQ(GetParent(rt::ClientHandle(child.id())), window);
        EXPECT_EQ(GetParent(rt::ControlHandle(child.id(), win32_testing::Button)), rt::ClientHandle(child.id()));

        const RECT screen = rectOf(window);
        const RECT frameClient = rectOf(mdiClient);
        EXPECT_EQ(frameClient.left, frame.outer.x + rt::FrameBorder);
        EXPECT_EQ(frameClient.top, frame.outer.y + rt::FrameBorder + rt::CaptionHeight);
        EXPECT_EQ(screen.left, frameClient.left + child.outer.x) << "screen coordinates";
        EXPECT_EQ(relativeTo(mdiClient, screen), asRect(child.outer)) << "outer size, frame and caption included";
    });
}

TEST_F(WindowPlacesTest, aControlMeasuresBackToItsPlaceInTheClientArea)
{
    withChildInFrame([](rt::Window&, rt::Window& child) {
        const HWND window = rt::WindowHandle(child.id());
        const rt::Control& button = *child.control(win32_testing::Button);
        const RECT screen = rectOf(rt::ControlHandle(child.id(), button.number()));
        EXPECT_EQ(relativeTo(window, screen), asRect(button.rect));
        EXPECT_EQ(relativeTo(rt::ClientHandle(child.id()), screen), asRect(button.rect));
        const RECT client = rectOf(rt::ClientHandle(child.id()));
        EXPECT_EQ(client.right - client.left, child.clientWidth());

        RECT untouched{1, 2, 3, 4};
        EXPECT_EQ(GetWindowRect(rt::ControlHandle(child.id(), 99), &untouched), 0);
        EXPECT_EQ(untouched, (RECT{1, 2, 3, 4}));
    });
}

TEST_F(WindowPlacesTest, onlyTheFramesClientAreaCanBeMeasuredFromAnotherThread)
{
    withChildInFrame([](rt::Window& frame, rt::Window& child) {
        BOOL frameClient = 0;
        BOOL childWindow = 1;
        std::thread([&] {
            RECT rect;
            frameClient = GetWindowRect(rt::ClientHandle(frame.id()), &rect);
            childWindow = GetWindowRect(rt::WindowHandle(child.id()), &rect);
        }).join();
        EXPECT_EQ(frameClient, 1);
        EXPECT_EQ(childWindow, 0);
    });
}

TEST_F(WindowPlacesTest, setWindowPosPlacesControlsAndHidesOnlyWhatIsShown)
{
    withChildInFrame([](rt::Window&, rt::Window& child) {
        using win32_testing::Button;
        using win32_testing::ButtonOnSecondTab;
        const HWND button = rt::ControlHandle(child.id(), Button);
        ASSERT_EQ(SetWindowPos(button, HWND_BOTTOM, 30, 40, 70, 20, SWP_NOZORDER | SWP_NOREDRAW), 1);
        EXPECT_EQ(child.control(Button)->rect, (rt::Rect{30, 40, 70, 20}));
        ASSERT_EQ(SetWindowPos(button, HWND_BOTTOM, 1, 2, 0, 0, SWP_NOZORDER | SWP_NOSIZE), 1);
        EXPECT_EQ(child.control(Button)->rect, (rt::Rect{1, 2, 70, 20}));

        // The button on the tab that is not shown stays hidden, and shows again with its tab.
        const HWND onTab = rt::ControlHandle(child.id(), ButtonOnSecondTab);
        ASSERT_EQ(SetWindowPos(onTab, HWND_BOTTOM, 5, 6, 7, 8, SWP_NOZORDER | SWP_HIDEWINDOW), 1);
        EXPECT_EQ(child.control(ButtonOnSecondTab)->rect, (rt::Rect{5, 6, 7, 8}));
        EXPECT_FALSE(child.control(ButtonOnSecondTab)->hidden);
        rt::SetWindowProperty(child, win32_testing::Sheet, PROP::ChoiceFeq, std::nullopt, "4");
        EXPECT_TRUE(rt::IsControlVisible(child, *child.control(ButtonOnSecondTab)));

        // A shown control is hidden.
        ASSERT_EQ(SetWindowPos(button, HWND_BOTTOM, 1, 2, 70, 20, SWP_NOZORDER | SWP_HIDEWINDOW), 1);
        EXPECT_EQ(rt::GetWindowProperty(child, Button, PROP::Hide), "1");
        EXPECT_EQ(SetWindowPos(rt::ClientHandle(child.id()), HWND_TOP, 0, 0, 1, 1, 0), 0)
            << "the client area follows its window";
    });
}

TEST_F(WindowPlacesTest, setWindowPosKeepsAWindowAtItsMinimumSize)
{
    withChildInFrame([](rt::Window&, rt::Window& child) {
        rt::SetWindowProperty(child, 0, PROP::MinWidth, std::nullopt, "200");
        rt::SetWindowProperty(child, 0, PROP::MinHeight, std::nullopt, "120");
        const rt::Rect designed = child.outer;
        const HWND window = rt::WindowHandle(child.id());
        ASSERT_EQ(SetWindowPos(window, HWND_TOP, 30, 40, 50, 50, SWP_SHOWWINDOW), 1);
        EXPECT_EQ(child.outer, (rt::Rect{30, 40, designed.width, designed.height}));
        ASSERT_EQ(SetWindowPos(window, HWND_TOP, 0, 0, designed.width + 9, designed.height + 3, SWP_NOMOVE), 1);
        EXPECT_EQ(child.outer, (rt::Rect{30, 40, designed.width + 9, designed.height + 3}));
        EXPECT_EQ(InvalidateRect(window, nullptr, 1), 1);
        EXPECT_EQ(InvalidateRect(0, nullptr, 1), 0);
    });
}

} // namespace

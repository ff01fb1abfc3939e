// The window-procedure chain: user data and procedures per handle, the replaced procedure called on, and
// the size message that every change of a window's size sends through the chain on the window's thread.
#include "platform/win32/WindowProcedures.h"

#include "WindowTestProgram.h"
#include "platform/runtime/Properties.h"
#include "platform/runtime/PropertyTable.h"
#include "platform/win32/WindowPlaces.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using namespace win32;
using win32_testing::withChildInFrame;

struct Seen {
    HWND handle = 0;
    UINT message = 0;
    WPARAM kind = 0;
    LPARAM size = 0;
    bool operator==(const Seen&) const = default;
};

std::vector<Seen> seen;
std::vector<Seen> seenByReplaced;
WNDPROC replaced = nullptr;

LRESULT replacedProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    seenByReplaced.push_back({handle, message, wParam, lParam});
    return 7;
}

// Records the message, then passes it on to the procedure it replaced.
LRESULT recordingProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    seen.push_back({handle, message, wParam, lParam});
    return CallWindowProcA(replaced, handle, message, wParam, lParam);
}

LPARAM sizeParam(int width, int height)
{
    return static_cast<LPARAM>((height << 16) | width);
}

class WindowProceduresTest : public testing::Test {
protected:
    void SetUp() override
    {
        seen.clear();
        seenByReplaced.clear();
        replaced = nullptr;
    }
    void TearDown() override { rt::ResetModules(); }

    static HWND handleOf(rt::Window& window) { return rt::WindowHandle(window.id()); }
    static HWND clientOf(rt::Window& window) { return rt::ClientHandle(window.id()); }

    static void subclass(HWND handle)
    {
        replaced = reinterpret_cast<WNDPROC>(
            SetWindowLongA(handle, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&recordingProcedure)));
    }
};

TEST_F(WindowProceduresTest, userDataStartsAtZeroAndEachSetReturnsTheValueItReplaced)
{
    withChildInFrame([](rt::Window&, rt::Window& child) {
        for (HWND handle : {handleOf(child), clientOf(child), rt::ControlHandle(child.id(), 1)}) {
            EXPECT_EQ(GetWindowLongA(handle, GWL_USERDATA), 0);
            EXPECT_EQ(SetWindowLongA(handle, GWL_USERDATA, 0x7FFF12345678), 0);
            EXPECT_EQ(GetWindowLongA(handle, GWL_USERDATA), 0x7FFF12345678) << "user data is pointer-sized";
            EXPECT_EQ(SetWindowLongA(handle, GWL_USERDATA, 5), 0x7FFF12345678);
        }
        EXPECT_EQ(GetWindowLongA(handleOf(child), GWL_USERDATA), 5) << "each handle keeps its own";
        EXPECT_EQ(GetWindowLongA(rt::ControlHandle(child.id(), 99), GWL_USERDATA), 0) << "no such control";
        EXPECT_EQ(SetWindowLongA(0, GWL_USERDATA, 1), 0);
    });
}

TEST_F(WindowProceduresTest, replacingTheProcedureReturnsTheOldOneWhichStillHandlesWhatIsPassedOn)
{
    withChildInFrame([](rt::Window&, rt::Window& child) {
        const HWND client = clientOf(child);
        const LONG_PTR original = GetWindowLongA(client, GWL_WNDPROC);
        ASSERT_NE(original, 0) << "every handle has a procedure from the start";
        EXPECT_EQ(SetWindowLongA(client, GWL_WNDPROC, 0), 0) << "a null procedure is refused";
        EXPECT_EQ(SetWindowLongA(client, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&replacedProcedure)), original);
        subclass(client);
        EXPECT_EQ(reinterpret_cast<LONG_PTR>(replaced), reinterpret_cast<LONG_PTR>(&replacedProcedure));

        EXPECT_EQ(SendMessageA(client, 0x0400, 1, 2), 7) << "the answer comes back through the chain";
        EXPECT_EQ(seen, (std::vector<Seen>{{client, 0x0400, 1, 2}}));
        EXPECT_EQ(seenByReplaced, seen);
        EXPECT_EQ(SendMessageA(handleOf(child), 0x0400, 1, 2), 0) << "the window's own procedure is untouched";
        EXPECT_EQ(CallWindowProcA(nullptr, client, 0x0400, 0, 0), 0);
    });
}

TEST_F(WindowProceduresTest, userResizeSendsTheSizeMessageToTheWindowAndItsClientArea)
{
    withChildInFrame([](rt::Window&, rt::Window& child) {
        subclass(clientOf(child));
        rt::Rect outer = child.outer;
        outer.width += 100;
        outer.height += 20;
        child.handleInput(rt::PlaceInput{outer, false, false});
        const LPARAM size = sizeParam(child.clientWidth(), child.clientHeight());
        EXPECT_EQ(seen, (std::vector<Seen>{{clientOf(child), WM_SIZE, SIZE_RESTORED, size}}));

        seen.clear();
        child.handleInput(rt::PlaceInput{{outer.x + 5, outer.y, outer.width, outer.height}, false, false});
        EXPECT_TRUE(seen.empty()) << "a move is no size change";
    });
}

TEST_F(WindowProceduresTest, maximizedAndMinimizedReachTheWindowWhileItsClientAreaOnlyChangesSize)
{
    withChildInFrame([](rt::Window&, rt::Window& child) {
        subclass(handleOf(child));
        std::vector<Seen>& windowSeen = seen;
        const rt::Rect designed = child.outer;
        const rt::Rect large{0, 0, designed.width + 200, designed.height + 100};

        child.handleInput(rt::PlaceInput{large, true, false});
        ASSERT_EQ(windowSeen.size(), 1u);
        EXPECT_EQ(windowSeen[0].kind, SIZE_MAXIMIZED);
        child.handleInput(rt::PlaceInput{large, false, true});
        ASSERT_EQ(windowSeen.size(), 2u);
        EXPECT_EQ(windowSeen[1].kind, SIZE_MINIMIZED);
        child.handleInput(rt::PlaceInput{designed, false, false});
        ASSERT_EQ(windowSeen.size(), 3u);
        EXPECT_EQ(windowSeen[2].kind, SIZE_RESTORED);

        // The client area of the same window, subclassed instead, sees every size it is given as restored.
        seen.clear();
        SetWindowLongA(handleOf(child), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(replaced));
        subclass(clientOf(child));
        child.handleInput(rt::PlaceInput{large, true, false});
        child.handleInput(rt::PlaceInput{large, false, true});
        child.handleInput(rt::PlaceInput{designed, false, false});
        ASSERT_EQ(seen.size(), 2u) << "minimizing leaves the client area as it was";
        EXPECT_EQ(seen[0].kind, SIZE_RESTORED);
        EXPECT_EQ(seen[1].kind, SIZE_RESTORED);
        EXPECT_EQ(seen[1].size, sizeParam(child.clientWidth(), child.clientHeight()));
    });
}

TEST_F(WindowProceduresTest, theProgramChangingTheSizeSendsTheMessageBeforeTheChangeReturns)
{
    withChildInFrame([](rt::Window&, rt::Window& child) {
        subclass(clientOf(child));
        rt::SetWindowProperty(child, 0, PROP::Width, std::nullopt, "250");
        ASSERT_EQ(seen.size(), 1u) << "PROP:Width";
        EXPECT_EQ(seen[0].size & 0xFFFF, child.clientWidth());

        ASSERT_EQ(
            SetWindowPos(handleOf(child), HWND_TOP, 0, 0, child.outer.width, child.outer.height + 30, SWP_SHOWWINDOW),
            1);
        ASSERT_EQ(seen.size(), 2u) << "SetWindowPos";
        EXPECT_EQ(seen[1].size >> 16, child.clientHeight());
    });
}

// A procedure that answers a size message by enlarging the window once more gets the second message inside
// the first, as Windows sends it.
LRESULT growingProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    seen.push_back({handle, message, wParam, lParam});
    if (message == WM_SIZE && seen.size() == 1) {
        RECT rect;
        const HWND window = GetParent(handle);
        GetWindowRect(window, &rect);
        POINT corner{rect.left, rect.top};
        ScreenToClient(GetParent(window), &corner);
        SetWindowPos(window, HWND_TOP, corner.x, corner.y, rect.right - rect.left + 10, rect.bottom - rect.top,
                     SWP_SHOWWINDOW);
        seen.push_back({0, 0, 0, 0});
    }
    return CallWindowProcA(replaced, handle, message, wParam, lParam);
}

TEST_F(WindowProceduresTest, aProcedureThatResizesTheWindowIsEnteredAgainBeforeItReturns)
{
    withChildInFrame([](rt::Window&, rt::Window& child) {
        replaced = reinterpret_cast<WNDPROC>(
            SetWindowLongA(clientOf(child), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&growingProcedure)));
        const rt::Rect start = child.outer;
        child.handleInput(rt::PlaceInput{{start.x, start.y, start.width + 40, start.height}, false, false});
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_EQ(seen[0].size & 0xFFFF, start.width + 40 - 2 * rt::FrameBorder);
        EXPECT_EQ(seen[1].size & 0xFFFF, start.width + 50 - 2 * rt::FrameBorder) << "nested in the first";
        EXPECT_EQ(seen[2].handle, 0u) << "the first returns last";
        EXPECT_EQ(child.outer, (rt::Rect{start.x, start.y, start.width + 50, start.height})) << "kept in place";
    });
}

TEST_F(WindowProceduresTest, windowsOfAnotherThreadAreNotReached)
{
    withChildInFrame([](rt::Window&, rt::Window& child) {
        const HWND client = clientOf(child);
        LONG_PTR fromOtherThread = -1;
        std::thread([&] {
            fromOtherThread = SetWindowLongA(client, GWL_USERDATA, 9) + SendMessageA(client, WM_SIZE, 0, 0);
        }).join();
        EXPECT_EQ(fromOtherThread, 0);
        EXPECT_EQ(GetWindowLongA(client, GWL_USERDATA), 0);
    });
}

} // namespace

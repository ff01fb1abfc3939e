#include "WindowPlaces.h"

#include "WindowHandles.h"
#include "platform/runtime/Control.h"
#include "platform/runtime/Process.h"
#include "platform/runtime/PropertyTable.h"
#include "platform/runtime/Window.h"

#include <algorithm>

namespace win32 {

namespace {

using Kind = rt::HandleTarget::Kind;

struct Point {
    int x = 0;
    int y = 0;
};

RECT toRect(Point origin, const rt::Rect& at)
{
    const LONG left = origin.x + at.x;
    const LONG top = origin.y + at.y;
    return {left, top, left + at.width, top + at.height};
}

// The top-left corner of the area a window's outer rectangle is measured in: the frame's client area for a
// window inside the frame, the screen otherwise.
Point parentOrigin(const rt::Window& window)
{
    if (window.kind() != rt::WindowKind::MdiChild) {
        return {};
    }
    const rt::Rect area = rt::FrameClientArea();
    return {area.x, area.y};
}

Point clientOrigin(const rt::Window& window)
{
    const Point parent = parentOrigin(window);
    return {parent.x + window.outer.x + rt::FrameBorder,
            parent.y + window.outer.y + rt::FrameBorder + rt::CaptionHeight};
}

bool isFrameClient(HWND handle)
{
    const rt::WindowId frame = rt::ApplicationFrame();
    return frame != 0 && handle == rt::ClientHandle(frame);
}

} // namespace

BOOL GetWindowRect(HWND hWnd, RECT* lpRect)
{
    if (lpRect == nullptr) {
        return 0;
    }
    const auto found = detail::locate(hWnd);
    if (!found) {
        // The frame's client area holds windows of every thread, so any thread may measure it.
        if (!isFrameClient(hWnd)) {
            return 0;
        }
        *lpRect = toRect({}, rt::FrameClientArea());
        return 1;
    }
    const rt::Window& window = *found->window;
    switch (found->kind) {
    case Kind::Window:
        *lpRect = toRect(parentOrigin(window), window.outer);
        return 1;
    case Kind::Client:
        *lpRect = toRect(clientOrigin(window), {0, 0, window.clientWidth(), window.clientHeight()});
        return 1;
    case Kind::Control:
        *lpRect = toRect(clientOrigin(window), found->control->rect);
        return 1;
    }
    return 0;
}

BOOL ScreenToClient(HWND hWnd, POINT* lpPoint)
{
    if (lpPoint == nullptr) {
        return 0;
    }
    Point origin;
    const auto found = detail::locate(hWnd);
    if (!found) {
        if (!isFrameClient(hWnd)) {
            return 0;
        }
        const rt::Rect area = rt::FrameClientArea();
        origin = {area.x, area.y};
    } else if (found->kind == Kind::Control) {
        const Point client = clientOrigin(*found->window);
        origin = {client.x + found->control->rect.x, client.y + found->control->rect.y};
    } else {
        origin = clientOrigin(*found->window);
    }
    lpPoint->x -= origin.x;
    lpPoint->y -= origin.y;
    return 1;
}

HWND GetParent(HWND hWnd)
{
    const auto found = detail::locate(hWnd);
    if (!found) {
        return 0;
    }
    const rt::WindowId id = found->window->id();
    switch (found->kind) {
    case Kind::Window: {
        const rt::WindowId frame = rt::ApplicationFrame();
        return found->window->kind() == rt::WindowKind::MdiChild && frame != 0 ? rt::ClientHandle(frame) : 0;
    }
    case Kind::Client:
        return rt::WindowHandle(id);
    case Kind::Control:
        return rt::ClientHandle(id);
    }
    return 0;
}

BOOL SetWindowPos(HWND hWnd, HWND, int X, int Y, int cx, int cy, UINT uFlags)
{
    const auto found = detail::locate(hWnd);
    if (!found || found->kind == Kind::Client) {
        return 0;
    }
    rt::Window& window = *found->window;
    const bool move = (uFlags & SWP_NOMOVE) == 0;
    const bool size = (uFlags & SWP_NOSIZE) == 0;
    if (found->kind == Kind::Control) {
        rt::Control& control = *found->control;
        rt::Rect at = control.rect;
        if (move) {
            at.x = X;
            at.y = Y;
        }
        if (size) {
            at.width = std::max(cx, 0);
            at.height = std::max(cy, 0);
        }
        const bool placeChanged = at != control.rect;
        control.rect = at;
        bool shownChanged = false;
        if ((uFlags & SWP_HIDEWINDOW) != 0 && rt::IsControlVisible(window, control)) {
            control.hidden = true;
            shownChanged = true;
        } else if ((uFlags & SWP_SHOWWINDOW) != 0 && control.hidden) {
            control.hidden = false;
            shownChanged = true;
        }
        if (placeChanged || shownChanged) {
            window.markChanged();
        }
        return 1;
    }
    const rt::Window::SizeState before = window.sizeState();
    const rt::Rect outerBefore = window.outer;
    if (move) {
        window.outer.x = X;
        window.outer.y = Y;
    }
    if (size) {
        window.outer.width = std::max(cx, 0);
        window.outer.height = std::max(cy, 0);
        if (!window.iconized) {
            window.setClientSize(std::max(window.clientWidth(), window.minWidth),
                                 std::max(window.clientHeight(), window.minHeight));
        }
    }
    if (window.outer != outerBefore) {
        window.markChanged();
    }
    window.announceSize(before);
    return 1;
}

BOOL InvalidateRect(HWND hWnd, const RECT*, BOOL)
{
    const auto found = detail::locate(hWnd);
    if (!found) {
        return 0;
    }
    found->window->markChanged();
    return 1;
}

} // namespace win32

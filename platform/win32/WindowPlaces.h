// Where windows and controls lie, as the Windows functions give them: screen coordinates in pixels, the
// outer frame included in a window's rectangle. A window inside the application frame lies in the frame's
// client area (its parent); controls lie in their window's client area. Except for the frame's client area,
// which any thread may measure, the functions work on windows of the calling thread only and fail (0) for
// any other handle.
#pragma once

#include "WindowTypes.h"

namespace win32 {

BOOL GetWindowRect(HWND hWnd, RECT* lpRect);
// Makes a screen point relative to the top-left corner of the handle's client area.
BOOL ScreenToClient(HWND hWnd, POINT* lpPoint);
// A window inside the frame: the frame's client area; a client area: its window; a control: its window's
// client area; 0 for a top-level window.
HWND GetParent(HWND hWnd);
// Places a window (in its parent's client coordinates; never below its minimum size) or a control (in its
// window's client coordinates). A window that changes size gets its size message before this returns.
// SWP_HIDEWINDOW hides a control that is shown, SWP_SHOWWINDOW shows a hidden one; windows have no stacking
// order in the model, so the insert-after handle changes nothing. The backend shows the new places together
// once the window's thread next waits for input, so SWP_NOREDRAW is what every move does anyway.
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags);
// The window is drawn again once its thread next waits for input.
BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase);

} // namespace win32

// The window-procedure chain of the Windows functions: each handle of a window (the window, its client
// area, a control) has a procedure and user data; a program replaces the procedure and passes what it does
// not handle on to the one it replaced. The runtime sends WM_SIZE through the chain whenever the window's
// size changes. Every function works on windows of the calling thread only, as their procedures run there.
#pragma once

#include "WindowTypes.h"

namespace win32 {

// GWL_WNDPROC: the handle's procedure; GWL_USERDATA: its user data (0 until set). 0 for any other index and
// for a handle that names no window of the calling thread.
LONG_PTR GetWindowLongA(HWND hWnd, int nIndex);
// Stores the value and returns the one it replaced; 0, storing nothing, for a handle that names no window of
// the calling thread, another index, or a null procedure.
LONG_PTR SetWindowLongA(HWND hWnd, int nIndex, LONG_PTR dwNewLong);
// Calls the procedure with the message; 0 when there is none.
LRESULT CallWindowProcA(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// Hands the message to the handle's procedure at once and returns its answer.
LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);

} // namespace win32

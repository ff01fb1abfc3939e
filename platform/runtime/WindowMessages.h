// Messages sent to the procedures of a window's handles (the window and its client area) when the window
// changes, numbered as Windows numbers them so that procedures written for Windows take them unchanged.
// A window procedure runs at once, on the thread that owns the window.
#pragma once

#include <cstdint>

namespace rt {

using WindowProcedure = std::intptr_t (*)(std::uintptr_t handle, std::uint32_t message, std::uintptr_t wParam,
                                          std::intptr_t lParam);

// The size of a window changed; lParam holds the new client width in its low 16 bits and the height in
// the next 16, wParam one of the kinds below.
inline constexpr std::uint32_t SizeMessage = 5;
namespace SizeKind {
inline constexpr std::uintptr_t Restored = 0;
inline constexpr std::uintptr_t Minimized = 1;
inline constexpr std::uintptr_t Maximized = 2;
} // namespace SizeKind

// The procedure every handle starts with: it handles nothing and answers 0.
std::intptr_t DefaultWindowProcedure(std::uintptr_t handle, std::uint32_t message, std::uintptr_t wParam,
                                     std::intptr_t lParam);

// What a handle keeps for the Windows functions: its procedure and the user data stored with it (0 until
// someone stores some; the platform never does).
struct ProcedureSlot {
    WindowProcedure procedure = DefaultWindowProcedure;
    std::intptr_t userData = 0;
};

// Hands a message to the procedure of `handle` and returns its answer. 0 when the handle names no open
// window, client area or control of the calling thread.
std::intptr_t SendWindowMessage(std::uintptr_t handle, std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam);

} // namespace rt

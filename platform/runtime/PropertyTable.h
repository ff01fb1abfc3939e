// Numbered properties of windows and controls: one table per control kind from property number to getter
// and setter, read and written as text.
#pragma once

#include "EventQueue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

class Control;
class Window;

// Reads property `prop` of control `control` of the window, or of the window itself when `control` is 0.
// A control that does not exist, and a property the control's kind does not have, read as the empty text.
// Numbers read as decimal text; truth values read "1" when true and "" when false, so a false value is
// blank and reads back as false. Positions and sizes are in the window's units (dialog units, or pixels
// while the window's PROP:Pixels is set).
std::string GetWindowProperty(const Window& window, int control, int prop, std::optional<int> index = std::nullopt);

// Writes property `prop` from text. Writes to a control that does not exist, to a read-only property, or
// with a text the property's setter refuses (a non-number for a number, a colour out of range, an alert
// slot outside 1..255) change nothing. A written truth value is false when the text is blank or a number
// equal to 0 ("0", "0.0"), and true otherwise. A write that changes what is shown marks the window changed.
void SetWindowProperty(Window& window, int control, int prop, std::optional<int> index, std::string_view value);

// PROP:Visible: neither the control nor a control containing it is hidden, and each tab containing it is
// its sheet's chosen tab.
bool IsControlVisible(const Window& window, const Control& control);

// The tab a sheet shows: its PROP:ChoiceFeq when that names one of its tabs, else its first tab; 0 when it
// has none.
int ChosenTab(const Window& window, const Control& sheet);

// Handles (PROP:Handle, PROP:ClientHandle) are pointer-sized numbers that stay the same for the life of a
// window: the window id in the high bits and a slot in the low 20 bits. Slot 1 is the window, slot 2 its
// client area, and control n has slot n + 0x80000, which keeps negative menu numbers apart from the
// window's own slots. No handle is 0; 0 stands for "no handle" (no window, control 0, or a number out of
// range).
inline constexpr int HandleSlotBits = 20;
inline constexpr std::uint64_t HandleSlotMask = (std::uint64_t{1} << HandleSlotBits) - 1;
inline constexpr int ControlHandleBias = 0x80000;

std::uint64_t WindowHandle(WindowId window);
std::uint64_t ClientHandle(WindowId window);
// Control numbers from -0x7FFFD to 0x7FFFF, 0 excluded, have a handle.
std::uint64_t ControlHandle(WindowId window, int control);

struct HandleTarget {
    enum class Kind { Window, Client, Control };
    WindowId window = 0;
    Kind kind = Kind::Window;
    int control = 0; // for Kind::Control
};

// What a handle names; empty for a number that is no handle of this encoding. Whether the window is still
// open is the caller's question.
std::optional<HandleTarget> DecodeHandle(std::uint64_t handle);

} // namespace rt

// Event numbers, key codes and handler results shared by the runtime and the programs on it.
#pragma once

namespace EVENT {
inline constexpr int Accepted = 1;
inline constexpr int NewSelection = 2;
// A list was asked to move beyond the rows it holds (keys, wheel or scroll bar at its first or last row),
// so a list that shows a page of a longer file can read the next page.
inline constexpr int ScrollUp = 3;
inline constexpr int ScrollDown = 4;
inline constexpr int PageUp = 5;
inline constexpr int PageDown = 6;
inline constexpr int ScrollTop = 7;
inline constexpr int ScrollBottom = 8;
// The list's thumb was dropped at a share of its trough (ListState::takeDroppedShare); a list that shows a
// page of a longer file reads the rows that lie there.
inline constexpr int ScrollDrag = 9;
inline constexpr int MouseUp = 10;
inline constexpr int MouseIn = 11;
inline constexpr int MouseOut = 12;
inline constexpr int MouseMove = 13;
inline constexpr int AlertKey = 15;
inline constexpr int PreAlert = 16;
inline constexpr int Rejected = 26;
inline constexpr int Selected = 257;
inline constexpr int CloseWindow = 513;
inline constexpr int CloseDown = 514;
inline constexpr int OpenWindow = 515;
inline constexpr int LoseFocus = 517;
inline constexpr int GainFocus = 518;
inline constexpr int Timer = 523;
inline constexpr int Completed = 549;
inline constexpr int Sized = 561;
// The highest number the runtime raises itself; programs may post their own events above it.
inline constexpr int Last = 1023;
inline constexpr int DeferredResize = 1522;
} // namespace EVENT

// Key codes: the low byte is a virtual key or a mouse button; modifiers are added on top.
namespace KEY {
inline constexpr int MouseLeft = 1;
inline constexpr int MouseRight = 2;
inline constexpr int MouseCenter = 3;
inline constexpr int MouseLeft2 = 5;
inline constexpr int MouseRight2 = 6;
inline constexpr int MouseCenter2 = 7;
inline constexpr int Backspace = 0x08;
inline constexpr int Tab = 0x09;
inline constexpr int Enter = 0x0D;
inline constexpr int Escape = 0x1B;
inline constexpr int Space = 0x20;
inline constexpr int PageUp = 0x21;
inline constexpr int PageDown = 0x22;
inline constexpr int End = 0x23;
inline constexpr int Home = 0x24;
inline constexpr int Left = 0x25;
inline constexpr int Up = 0x26;
inline constexpr int Right = 0x27;
inline constexpr int Down = 0x28;
inline constexpr int Insert = 0x2D;
inline constexpr int Delete = 0x2E;
inline constexpr int F1 = 0x70;
inline constexpr int Shift = 0x100;
inline constexpr int Ctrl = 0x200;
inline constexpr int Alt = 0x400;

constexpr int letter(char upper)
{
    return static_cast<unsigned char>(upper);
} // 'A'..'Z', '0'..'9'
constexpr int base(int keyCode)
{
    return keyCode & 0xFF;
}
constexpr bool isMouseButton(int keyCode)
{
    return base(keyCode) >= MouseLeft && base(keyCode) <= MouseCenter2 && base(keyCode) != 4;
}
} // namespace KEY

// What an event handler answers.
namespace Handler {
inline constexpr int CarryOn = 0;
inline constexpr int LeaveLoop = 3;
inline constexpr int Consumed = 5;
} // namespace Handler

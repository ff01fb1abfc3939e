// Input that a display backend (or the input simulator) sends to the runtime thread owning a window.
#pragma once

#include "Geometry.h"
#include "RichText.h"

#include <string>
#include <variant>

namespace rt {

// A key press on the window, delivered to its focused control. `keyCode` carries the modifiers.
struct KeyInput {
    int keyCode = 0;
};

// Mouse input in client pixels of the window. `button` is a key code of a mouse button (with modifiers
// for presses); 0 for moves.
struct MouseInput {
    enum class Kind { Move, Press, DoubleClick, Release, Leave };
    Kind kind = Kind::Move;
    int keyCode = 0;
    int x = 0;
    int y = 0;
};

// The text of an editable control as the user left it after typing (the backend owns the editing).
struct TextInput {
    int control = 0;
    std::string text;
};

// A control whose natural action the user performed without the mouse reaching the runtime first:
// a menu item chosen, a button pressed with the keyboard, a tab chosen, a drop-list entry chosen
// (`value` is then the chosen row from 1, for a check box the new state).
struct ActivateInput {
    int control = 0;
    int value = 0;
};

struct FocusInput {
    int control = 0; // 0: the window got the focus from another window
};

// The user moved or resized the window (outer rectangle in pixels, relative to its parent area), or
// changed its state.
struct PlaceInput {
    Rect outer;
    bool maximized = false;
    bool iconized = false;
};

struct CloseInput {};

// The mouse wheel turned over the window at a point in client pixels; `steps` above 0 scroll up.
struct WheelInput {
    int x = 0;
    int y = 0;
    int steps = 0;
};

// The list's scroll bar was moved so that `firstRow` (from 1) is its top row; a row before the first or
// after the last asks for rows the list does not hold (EVENT:ScrollUp or EVENT:ScrollDown).
struct ScrollInput {
    int control = 0;
    int firstRow = 1;
};

// The list's thumb was dropped at `share` of the way down its trough, in ListState::ThumbRange parts.
struct ThumbInput {
    int control = 0;
    int share = 0;
};

// The selection of a rich-text box moved or its look there changed.
struct RichSelectionInput {
    int control = 0;
    RichSelection selection;
};

using InputMessage = std::variant<KeyInput, MouseInput, TextInput, ActivateInput, FocusInput, PlaceInput, CloseInput,
                                  ScrollInput, WheelInput, ThumbInput, RichSelectionInput>;

} // namespace rt

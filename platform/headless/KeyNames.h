// Key names as a person writes them ("Ctrl+H", "Shift+Tab", "F1") and the key codes they stand for.
#pragma once

#include <optional>
#include <string_view>

namespace rt {

// The key code of a key name: modifiers ("Shift", "Ctrl" or "Control", "Alt") joined to one key by "+",
// case ignored. Keys: a letter or digit, "Tab", "Enter" ("Return"), "Escape" ("Esc"), "Space",
// "Backspace", "Insert" ("Ins"), "Delete" ("Del"), "Home", "End", "PageUp" ("PgUp"), "PageDown"
// ("PgDn"), "Up", "Down", "Left", "Right", "F1" to "F12". None for anything else.
std::optional<int> KeyCodeFromName(std::string_view name);

// The mouse button and modifiers of a "with" clause of a click: "Shift", "Ctrl", "Alt", and one of
// "Left", "Right", "Center" ("Middle"), joined by "+", case ignored. The result is a mouse key code with
// its modifiers; the left button when none is named. None for anything else.
std::optional<int> MouseKeyFromName(std::string_view name);

} // namespace rt

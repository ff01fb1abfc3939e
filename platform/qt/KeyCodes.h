// Qt keys, modifiers and mouse buttons as the runtime's key codes.
#pragma once

#include <QString>
#include <Qt>

namespace rt::qt {

// The runtime's modifier bits (Shift, Ctrl, Alt) of Qt's modifiers.
int ModifierBits(Qt::KeyboardModifiers modifiers);

// The key code of a key press: the virtual key in the low byte and the modifier bits above it; 0 for keys
// the runtime has no code for (modifier keys alone, dead keys). Back-tab is Tab with Shift.
int KeyCode(int qtKey, Qt::KeyboardModifiers modifiers);

// The key code of a mouse button (1 left, 2 right, 3 middle) with the modifier bits; 0 for other buttons.
int MouseButtonCode(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

// A key code as desktop menus show it ("Ctrl+X"); empty for a code that names no key.
QString KeyText(int keyCode);

// What kind of widget has the keyboard, for deciding who handles a key.
enum class KeyTarget {
    Text,          // a one-line entry, a spin box, an editable combo box
    MultiLineText, // a text box
    DropDown,      // a drop list
    Other,         // lists, buttons, check boxes, the window itself
};

// Who handles a key press: the runtime (as KeyInput), the widget, or both.
enum class KeyRoute { Runtime, Widget, Both };

// The runtime does the Tab order, the default button, alert keys and list keys; widgets that edit text keep
// their typing and caret keys. A Ctrl or Alt combination that the text widget knows as an editing key
// (`standardEditKey`: copy, paste, undo, word moves ...) goes to both, every other one to the runtime only.
KeyRoute RouteKey(KeyTarget target, int keyCode, bool standardEditKey);

} // namespace rt::qt

// Control kinds, numbered as PROP:Type reports them.
#pragma once

namespace rt {

enum class ControlType : int {
    STRSTRING = 1, // a string showing a variable
    STRING = 2,    // a constant string
    REGION = 4,
    ENTRY = 8,
    BUTTON = 9,
    PROMPT = 10,
    CHECK = 12,
    LIST = 14,
    COMBO = 15,
    SPIN = 16,
    TEXT = 17, // multi-line text, and the rich-text box
    MenuItemKind = 20,
    RADIO = 21,
    DROPLIST = 33,
    DROPCOMBO = 34, // a drop-down combo box
    // Kinds the program does not branch on; numbered clear of the ones above.
    SHEET = 40,
    TAB = 41,
    GROUP = 42,
    OPTION = 43,
    PROGRESS = 44,
    BOX = 45, // a decorative area
    IMAGE = 46,
    MENU = 47,
    TOOLBAR = 48,
};

} // namespace rt

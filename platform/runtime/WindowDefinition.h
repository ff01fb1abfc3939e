// Window definitions: what a window looks like before it is opened, kept by resource key and window name.
#pragma once

#include "ControlType.h"
#include "Geometry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

struct FontDefinition {
    std::string name = "MS Sans Serif";
    int size = 8;
    int style = 400;
};

// Controls that bind a variable take the window's bound variables in definition order.
struct ControlDefinition {
    int number = 0;    // 0: the next number in definition order; menu items and toolbars are negative
    std::string label; // "?BROWSE:1"
    ControlType type = ControlType::STRING;
    int parent = 0;         // containing sheet, tab, group or option group (by number); 0 the window
    std::optional<Rect> at; // dialog units; no value: the platform's default place and size
    std::string text;
    std::string picture;
    std::string tip;
    std::string message; // shown in the status bar while the control has the focus or the mouse
    std::string icon;
    std::string format; // lists and drop lists
    std::string from;   // fixed entries of a drop list, joined by "|"
    std::string cursor;
    bool bindsVariable = false;
    bool hidden = false;
    bool disabled = false;
    bool isDefault = false; // the window's default button
    bool skip = false;      // not in the Tab order
    bool readOnly = false;
    bool immediate = false; // PROP:Imm
    bool vscroll = false;
    bool hscroll = false;
    bool richText = false;  // a TEXT control that edits rich text
    int standardAction = 0; // menu items and buttons: a StandardAction number
    int drop = 0;           // rows shown when a list drops down
    int key = 0;            // a key code that accepts the control (menu shortcuts)
    int rangeLow = 0;
    int rangeHigh = 100;
    std::optional<FontDefinition> font;
    int fontColor = -1;
    int background = -1;
    int value = 0; // a radio's value in its option group
};

enum class WindowKind { Frame, MdiChild, Window, Report };

struct StatusZone {
    int width = -1; // pixels; -1 takes what is left
};

struct WindowDefinition {
    std::string resourceKey; // "varida$varida002"
    std::string name;        // "QUICKWINDOW"
    std::string caption;
    std::optional<Rect> at; // dialog units; x and y missing (-1) for the platform's default place
    FontDefinition font;
    std::string icon;
    std::string helpContext;
    bool resizable = false;
    bool maximizeBox = false;
    bool systemMenu = true;
    bool modal = false;
    bool centered = false;
    bool noFrame = false; // a window without caption and border
    // A window that only shows how far work has come: it opens in front but leaves the keyboard and the
    // activation where they were, so the user's window keeps taking keys (Exit, Alt+F4) while the work runs.
    bool takesNoInput = false;
    std::vector<StatusZone> statusZones;
    // MENU and MenuItemKind controls; `parent` nests them; an item numbered 0 is a separator line.
    std::vector<ControlDefinition> menus;
    std::vector<ControlDefinition> toolbar; // the TOOLBAR control and what lies on it
    std::vector<ControlDefinition> controls;
};

// The window definitions of the program. Programs add theirs at start-up.
void AddWindowDefinition(WindowDefinition definition);
const WindowDefinition* FindWindowDefinition(std::string_view resourceKey, std::string_view name);
// Every window definition added so far, by resource key and window name.
std::vector<const WindowDefinition*> WindowDefinitions();

} // namespace rt

namespace rt::StandardAction {
inline constexpr int Cut = 10;
inline constexpr int Copy = 11;
inline constexpr int Paste = 12;
inline constexpr int Close = 15;
inline constexpr int PrintSetup = 16;
inline constexpr int Help = 17;
} // namespace rt::StandardAction

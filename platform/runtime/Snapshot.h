// What a backend needs to draw a window: a copy of the window's model made on its thread.
#pragma once

#include "ControlType.h"
#include "EventQueue.h"
#include "Geometry.h"
#include "Justify.h"
#include "Window.h"
#include "WindowDefinition.h"

#include <optional>
#include <string>
#include <vector>

namespace rt {

struct ListColumnSnapshot {
    int width = 0; // pixels
    std::string header;
    Justify headerJustify = Justify::Left;
    int headerIndent = 0; // pixels
    Justify dataJustify = Justify::Left;
    int dataIndent = 0;
    bool resizable = false;
    bool rightBorder = false;
    int style = 0; // list style number of the column's cells; 0 none
    int groupDepth = 0;
};

// A list style: font and colours of the cells that name it; -1 is no colour.
struct ListStyleSnapshot {
    std::string font;
    int fontSize = 0;
    int fontStyle = 0;
    int textColor = -1;
    int backColor = -1;
    int selectedTextColor = -1;
    int selectedBackColor = -1;
};

struct ListSnapshot {
    std::vector<ListColumnSnapshot> columns;
    std::vector<ListStyleSnapshot> styles;      // index = style number - 1
    int headerHeight = 0;                       // pixels; 0 when the list has no header
    int rowHeight = 0;                          // pixels
    int rowCount = 0;                           // rows in the queue
    int firstRow = 1;                           // the top visible row, from 1
    int selectedRow = 0;                        // 0: none
    std::vector<std::vector<std::string>> rows; // the visible rows' cell texts, through their pictures
    std::vector<std::string> tips;              // per visible row, the tip of the row (may be empty)
    bool vscroll = false;
    // Where the thumb lies in the whole list, 0 to ListState::ThumbRange, for a list that holds a page of a
    // longer one; -1 when it holds all its rows and the scroll bar goes by rows.
    int thumb = -1;
};

struct ControlSnapshot {
    int number = 0;
    ControlType type = ControlType::STRING;
    std::string label;
    int parent = 0;
    Rect rect; // pixels, client coordinates
    std::string text;
    std::string screenText;
    std::string tip;
    std::string message;
    std::string icon;
    std::string cursor;
    FontDefinition font;
    int fontStyle = 400;
    int fontColor = -1;
    int background = -1;
    bool hidden = false;
    bool visible = true; // shown: neither it nor a container is hidden, and it lies on the chosen tab
    bool disabled = false;
    bool readOnly = false;
    bool isDefault = false;
    bool richText = false;
    bool focused = false;
    int checked = 0;
    int value = 0; // a radio's value, a sheet's chosen tab, a drop list's chosen row (from 1)
    int rangeLow = 0;
    int rangeHigh = 100;
    int bevelInner = 0;
    int bevelOuter = 0;
    int standardAction = 0;
    std::vector<std::string> entries;    // drop lists and combo boxes
    std::vector<std::string> entryIcons; // per entry, its icon name when the list shows icons; may be empty
    std::optional<ListSnapshot> list;
};

struct WindowSnapshot {
    WindowId id = 0;
    WindowKind kind = WindowKind::Window;
    int thread = 0;
    bool suspended = false; // a nested window of the same thread has the input
    std::string caption;
    std::string definitionName; // resource key and window name: windows of one kind share it
    Rect outer;
    int clientWidth = 0;
    int clientHeight = 0;
    bool maximized = false;
    bool iconized = false;
    bool resizable = false;
    bool maximizeBox = false;
    bool noFrame = false;
    bool takesNoInput = false;
    int minClientWidth = 0;
    int minClientHeight = 0;
    std::string icon;
    std::string helpContext;
    FontDefinition font;
    std::vector<StatusZone> statusZones;
    std::vector<std::string> statusTexts;
    std::vector<ControlDefinition> menus;
    std::vector<ControlSnapshot> controls; // in number order; toolbar controls included
    std::vector<DrawItem> drawing;
    int focus = 0;
    bool focusTextSelected = false; // the focused entry's text is selected: the keyboard brought the focus
};

// Builds the snapshot of an open window (on its thread).
std::shared_ptr<const WindowSnapshot> MakeSnapshot(const Window& window);

// Plain text of what a user would see of a window: caption, place, controls, list rows.
std::string DescribeSnapshot(const WindowSnapshot& snapshot);

} // namespace rt

// A control of an open window: its kind, place, look, bound variable and state. Owned by its window and
// used only on the window's thread.
#pragma once

#include "ControlType.h"
#include "Geometry.h"
#include "Picture.h"
#include "RecordLayout.h"
#include "RichText.h"
#include "WindowDefinition.h"

#include <memory>
#include <string>
#include <vector>

namespace rt {

class Queue;
class ListState;

inline constexpr int MaxAlertSlots = 255;

// The slot rule of alert keys, shared by controls and windows.
void setAlertSlot(std::vector<int>& slots, int slot, int keyCode);

class Control {
public:
    Control(int number, ControlType type);
    ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    int number() const { return m_number; }
    ControlType type() const { return m_type; }

    bool isList() const { return m_type == ControlType::LIST; }
    bool hasRows() const; // lists, combo boxes and drop lists
    // Controls whose value the user edits and that the accept-all pass accepts.
    bool holdsValue() const;
    bool canTakeFocus() const;

    // The text the control shows: its variable through its picture for value controls.
    std::string screenText() const;

    // Shows the bound variable again (what RedisplayControls does for one control).
    void showVariable();
    // Takes the edited text into the bound variable; false with `error` set when the picture refuses it
    // or the text is longer than the field holds.
    bool takeValue(std::string& error);
    // The user's text is still in the control because its field cannot hold it (takeValue refused it).
    bool holdsRefusedText() const;
    // How many bytes of text the control's picture and variable hold.
    std::size_t textRoom() const;

    // Alert-key slots 1..255; 0 is a free slot.
    int alert(int slot) const;
    void setAlert(int slot, int keyCode);
    bool hasAlert(int keyCode) const;

    std::string label;
    int parent = 0;
    Rect rect;            // pixels, relative to the window's client area
    std::string text;     // caption of buttons, prompts, strings, check boxes, tabs, menu items
    std::string editText; // what an editable control holds while the user edits it
    bool edited = false;  // editText changed since the value was last taken
    Picture picture;
    FieldRef variable;      // the bound variable; invalid when none
    Queue* queue = nullptr; // the queue a list shows
    std::string tip;
    std::string message;
    std::string icon;
    std::string cursor;
    std::string from; // fixed entries of a drop list, joined by "|"
    FontDefinition font;
    int fontStyle = 400;
    int fontColor = -1;
    int background = -1;
    bool hidden = false;
    bool disabled = false;
    bool readOnly = false;
    bool immediate = false;
    bool isDefault = false;
    // A button whose press closes the window: text its field cannot hold does not stop it, and stays typed.
    bool closesWindow = false;
    // Made by the program while it runs (CreateControl), not declared with the window: it is laid out by
    // whoever made it.
    bool madeAtRunTime = false;
    bool skip = false;
    bool richText = false;
    bool vscroll = false;
    bool flat = false;
    int bevelInner = 0;
    int bevelOuter = 0;
    int standardAction = 0;
    int drop = 0;
    int key = 0;
    int rangeLow = 0;
    int rangeHigh = 100;
    int value = 0; // a radio's value; a sheet's chosen tab number
    int checked = 0;

    // Icons of a list's rows by icon number (PROP:IconList); entry 0 is unused.
    std::vector<std::string> iconList;
    // A rich-text box: the look at its selection as the backend last reported it.
    RichSelection richSelection;

    // Lists, combo boxes and drop lists keep their rows' state here.
    std::unique_ptr<ListState> list;

private:
    // The value the edited text gives its variable; false with `error` set when it cannot be taken.
    bool editedValue(std::string& result, std::string& error) const;

    int m_number;
    ControlType m_type;
    std::vector<int> m_alerts;
};

} // namespace rt

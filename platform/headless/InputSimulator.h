// Drives a program on the headless backend as a person would: finds windows and controls in what the
// backend shows, sends mouse, keyboard and window input, and waits until the program has taken it.
#pragma once

#include "HeadlessBackend.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/Snapshot.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rt {

// A step of a scenario that could not be done or a check that failed; the message says what a person
// would have noticed.
class ScenarioFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SimulatorOptions {
    // How long the program may take to settle after an action before the simulator gives up.
    std::chrono::milliseconds idleTimeout{10000};
    // What the program's backend prints previews and sets report bodies with; none: previews answered
    // with a file write nothing, and reports use fixed metrics.
    HeadlessBackend::PdfWriter pdfWriter;
    std::shared_ptr<const Typesetter> typesetter;
};

// Every action addresses the chosen window (see useWindow), or else the window in front, and returns once
// the runtime is idle again. An action that cannot be done (no such window or control, a hidden control,
// a row the list does not have), a program that does not settle within the time-out, and a dialog that
// appeared without a scripted answer throw ScenarioFailure. Use it from one thread that is no runtime
// thread.
class InputSimulator {
public:
    explicit InputSimulator(HeadlessBackend& backend, SimulatorOptions options = {});

    HeadlessBackend& backend() { return m_backend; }

    // The windows the following actions address: the open window with this caption (case ignored), or
    // with an empty caption the window in front.
    void useWindow(std::string_view caption);
    // The `ordinal`-th open window with this caption, counted from 1 in the order the windows opened; the
    // window stays chosen when another with the same caption opens or its caption changes.
    void useWindow(std::string_view caption, int ordinal);
    // The window actions address now; throws when none is open.
    std::shared_ptr<const WindowSnapshot> window() const;
    // The window in front: the last one raised or opened that takes input, before the application frame
    // that holds it; null when none is open.
    std::shared_ptr<const WindowSnapshot> frontWindow() const;
    // An open window by caption (case ignored), of several the one opened last; null when none.
    std::shared_ptr<const WindowSnapshot> findWindow(std::string_view caption) const;
    // A control of the addressed window by number or label; throws when there is none.
    const ControlSnapshot& control(const WindowSnapshot& window, std::string_view name) const;

    // Mouse clicks at a control's centre. `mouseKey` is a mouse button key code with its modifiers.
    void click(std::string_view control, int mouseKey = KEY::MouseLeft);
    void doubleClick(std::string_view control, int mouseKey = KEY::MouseLeft);
    // Clicks in a list: a cell (row from 1; the list is scrolled first when the row is out of view), a
    // column header, and the resize border at the right edge of a resizable column's header.
    void clickCell(std::string_view list, int row, int column, int mouseKey = KEY::MouseLeft);
    void doubleClickCell(std::string_view list, int row, int column, int mouseKey = KEY::MouseLeft);
    // A double click whose second press comes `gap` after the first, at the same point: the program runs
    // between the clicks as it does for a person.
    void doubleClickCell(std::string_view list, int row, int column, std::chrono::milliseconds gap,
                         int mouseKey = KEY::MouseLeft);
    void clickHeader(std::string_view list, int column, int mouseKey = KEY::MouseLeft);
    void clickColumnBorder(std::string_view list, int column, int mouseKey = KEY::MouseLeft);
    void moveMouse(std::string_view control);
    void moveMouse(int x, int y); // client pixels
    // A press on a column header that holds the button down; moves then go on with the button held until
    // releaseMouse lets it go where the mouse is.
    void pressHeader(std::string_view list, int column, int mouseKey = KEY::MouseLeft);
    void moveOverHeader(std::string_view list, int column);
    void releaseMouse();
    // Moves the mouse to the middle of a list cell; a row out of view is scrolled into view first.
    void moveMouseToCell(std::string_view list, int row, int column);
    // The cells of a list row as shown; a row out of view is scrolled into view first, as a person would.
    std::vector<std::string> readRow(std::string_view list, int row);
    // Every row of a list, counted as a person scrolls up to its first row and then down to its last (the
    // list stays there).
    int countAllRows(std::string_view list);

    // Puts the focus in the control and types: the text is added to what the control shows, or replaces
    // it. No key is pressed: Tab or Enter afterwards accept it as they would for a person. In a rich-text
    // box the text is typed over its selection ("\n" starts a paragraph), and replacing selects all first.
    void type(std::string_view control, std::string_view text);
    void replace(std::string_view control, std::string_view text);
    // Puts the focus in a rich-text box and selects its characters start..end (from 0; a paragraph end
    // counts one), as a person would with the mouse.
    void select(std::string_view control, int start, int end);
    // The look at a rich-text box's selection as the box shows it.
    RichSelection richLook(std::string_view control) const;
    // Chooses the entry a drop list shows with this text (case ignored), as picking it from the open list.
    void choose(std::string_view control, std::string_view entry);
    // A key by name: "Tab", "Shift+Tab", "Ctrl+H", "Enter", "F1" (see KeyCodeFromName).
    void key(std::string_view name);
    void key(int keyCode);

    // Chooses an enabled menu item by number ("-5") or by its path ("&File|&Print Setup ..."); an MDI
    // child's menu path is looked up in the application frame too.
    void chooseMenu(std::string_view item);

    // Window placement in pixels: the outer rectangle's position and size.
    void moveWindow(std::string_view caption, int x, int y);
    void resizeWindow(std::string_view caption, int width, int height);
    void closeWindow(std::string_view caption);

    // Lets the program run for a while (timers), then waits until it is idle.
    void pause(std::chrono::milliseconds duration);

    // Waits until every runtime thread waits for input; throws when the program does not settle in time or
    // when a dialog appeared that no answer was scripted for. `what` names the action in the message.
    void waitUntilIdle(std::string_view what = "the last action");
    // The same within `timeout` instead of the simulator's time-out.
    void waitUntilIdle(std::string_view what, std::chrono::milliseconds timeout);
    // False once the program did not settle within a wait, until it settles again.
    bool settled() const { return m_settled; }

private:
    struct Target {
        std::shared_ptr<const WindowSnapshot> window;
        const ControlSnapshot* control = nullptr;
    };

    Target visibleControl(std::string_view name) const;
    Target richBox(std::string_view name) const;
    void focus(std::string_view name);
    const ListSnapshot& listOf(const Target& target, std::string_view name) const;
    void scrollList(Target& target, std::string_view list, int firstRow);
    // Scrolls up until the list shows its first row and reads no more before it.
    void scrollToFirstRow(std::string_view list);
    // Scrolls down until the list holds the row or its last row; `row` becomes the row's number in what
    // the list holds then.
    Target listReadTo(std::string_view list, int& row);
    // Scrolls the row into view; `row` becomes its number in what the list holds then. With `partly`, a row
    // the list shows in part needs no scrolling, as a person clicks it where it shows.
    Target listShowingRow(std::string_view list, int& row, bool partly = false);
    void send(const WindowSnapshot& window, InputMessage input);
    void clickControl(std::string_view control, int mouseKey, bool twice);
    std::pair<const WindowSnapshot*, std::pair<int, int>> headerCentre(const Target& target, std::string_view list,
                                                                       int column);
    void clickRow(std::string_view list, int row, int column, int mouseKey, bool twice,
                  std::chrono::milliseconds gap = {});
    void clickAt(const WindowSnapshot& window, int x, int y, int mouseKey, bool twice, std::string_view what,
                 std::chrono::milliseconds gap = {});
    void typeText(std::string_view control, std::string_view text, bool replacing);
    void place(std::string_view caption, const Rect& outer, std::string_view what);

    HeadlessBackend& m_backend;
    SimulatorOptions m_options;
    std::string m_windowCaption; // empty: the window in front
    WindowId m_windowId = 0;     // a window chosen by its place among windows of one caption
    std::size_t m_failuresSeen = 0;
    WindowId m_activeWindow = 0; // the window the simulated user last worked in
    struct MousePoint {
        WindowId window = 0;
        int x = 0;
        int y = 0;
    };
    MousePoint m_mouse; // where the simulated user last put the mouse
    int m_heldKey = 0;  // the mouse button held down, with its modifiers; 0 when none
    bool m_settled = true;
};

} // namespace rt

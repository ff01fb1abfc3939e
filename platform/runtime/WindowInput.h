// Turns the user's input for a window into model changes and events: focus, keys, alert keys, mouse
// presses on controls, list cells and regions, and window moves.
#pragma once

#include "Input.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace rt {

class Control;
class Window;

class WindowInput {
public:
    explicit WindowInput(Window& window) : m_window(window) {}

    // `active`: the window's event loop is the one running on its thread. A window waiting under a
    // nested one takes only moves and resizes.
    void handle(const InputMessage& input, bool active);

    // The control's picture refused what the user typed: say why and give the control the focus again.
    void refuseValue(Control& control, const std::string& error);

    // Gives a control the focus as the user does: the control left is accepted first when it changed.
    void moveFocus(int number);

    // A click or double click on a list is under way: the button pressed there is still held, or was pressed
    // so lately that another press would make a double click.
    bool listClickInProgress() const;

    // The user asks the window to close (its close box; `forExit`: the frame's Exit asks it): the focused
    // control's pending text is taken first, then EVENT:CloseWindow follows. A text that cannot be taken
    // stays typed in its control and does not stop the close.
    void requestClose(bool forExit);

private:
    void key(int keyCode);
    void mouse(const MouseInput& input);
    void activate(const ActivateInput& input);
    void place(const PlaceInput& input);

    // A registered alert key raises EVENT:PreAlert and EVENT:AlertKey; the key's normal action follows
    // unless the handler consumed the pre-alert, when `whenConsumed` runs instead. Without an alert the
    // normal action runs at once.
    void withAlerts(int control, int keyCode, std::function<void()> normal, std::function<void()> whenConsumed = {});

    void replayBacklog();
    void listKey(Control& list, int keyCode);
    void scrollList(Control& list, int firstRow);
    // A list that holds a page of a longer one tells its program with EVENT:ScrollDrag; one that holds
    // all its rows scrolls to the row at that share.
    void dropThumb(Control& list, int share);
    void keyAction(int keyCode);
    void press(int control, int keyCode);
    void consumedPress(int control);
    void release(int control, int keyCode);
    void accept(Control& control, int keyCode = 0);
    void performStandardAction(Control& control);
    // Takes the focused control's edited text. A text it cannot hold is refused with a message (false), or
    // with `keepRefused` stays typed without a word (true).
    bool acceptEdited(bool keepRefused = false);
    void tab(bool backwards);
    bool mnemonic(int base);
    void updateMouseOver();
    int controlAt(int x, int y) const;

    Window& m_window;
    // While an alert key's events are handled, later input waits so it follows the key's normal action.
    bool m_alertPending = false;
    std::vector<InputMessage> m_backlog;
    int m_pressed = 0;     // the control the mouse pressed, released later
    int m_mouseRegion = 0; // the immediate region under the mouse
    bool m_buttonDown = false;
    bool m_listPressed = false; // the last press was on a list
    std::chrono::steady_clock::time_point m_listPressedAt;
    int m_heldRegion = 0; // the immediate region the held button was last over
};

} // namespace rt

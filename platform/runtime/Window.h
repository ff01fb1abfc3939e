// An open window of the runtime: its controls, its state and its event loop. A window belongs to the
// runtime thread that opened it and is used only there; the backend sees it through snapshots.
#pragma once

#include "Control.h"
#include "EventQueue.h"
#include "Input.h"
#include "RecordLayout.h"
#include "WindowDefinition.h"
#include "WindowMessages.h"

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace rt {

class Queue;
class RuntimeThread;
class WindowInput;

// Controls numbered above this cover another control: overlay = covered control + OverlayBase.
inline constexpr int OverlayBase = 2800;
struct WindowSnapshot;

// A variable bound to a control: a field of some record or variable, or the queue a list shows.
using Binding = std::variant<FieldRef, Queue*>;

struct EventRecord {
    int event = 0;
    int control = 0;
    int keyCode = 0;
    int mouseX = 0; // client pixels
    int mouseY = 0;
};

struct DrawItem {
    enum class Kind { Box, Text };
    Kind kind = Kind::Box;
    Rect at; // pixels
    int penColor = 0;
    int fillColor = -1;
    int fontColor = 0;
    std::string text;
};

class Window {
public:
    Window(WindowKind kind, const WindowDefinition& definition, std::vector<Binding> bindings);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    WindowId id() const { return m_id; }
    WindowKind kind() const { return m_kind; }
    const WindowDefinition& definition() const { return m_definition; }
    int thread() const { return m_thread; }
    bool isOpen() const { return m_open; }

    void open();
    void close();

    // The event loop: waits for this window's next event and makes it current. False once the window
    // has closed (a delivered EVENT:CloseWindow closes it unless the handler kept it open).
    bool nextEvent();
    const EventRecord& currentEvent() const { return m_current; }
    // The handler keeps the window open after EVENT:CloseWindow.
    void keepOpen() { m_keepOpen = true; }
    // The handler answered the current event with "consumed": a consumed EVENT:PreAlert stops the key's
    // normal action.
    void consumeCurrentEvent() { m_consumed = true; }
    // Queues an event for this window, delivered by its loop after the events already waiting.
    void post(int event, int control = 0, int keyCode = 0);
    // The same, with work that runs once the event's handler has finished; it learns whether the
    // handler consumed the event.
    void post(EventRecord record, std::function<void(bool consumed)> after);
    // Queues EVENT:CloseWindow. `forExit`: the frame's Exit asks the window, and learns whether it closed.
    void postClose(bool forExit);
    // The user's close request, as the close box makes it (see WindowInput::requestClose).
    void requestClose(bool forExit);
    // Some control still holds text the user typed that its field could not take.
    bool holdsRefusedText() const;
    // A click or double click on one of its lists is under way (see WindowInput::listClickInProgress).
    bool listClickInProgress() const;

    // Controls, by number; null when there is none.
    Control* control(int number);
    const Control* control(int number) const;
    std::vector<Control*> controlsInOrder() const;
    int createControl(int number, ControlType type, int parent, const Rect& duRect);
    void destroyControls(int first, int last);

    // Focus and the accept-all pass.
    int focus() const { return m_focus; }
    // Moves the focus without any event; the first status zone shows the control's message text.
    void setFocus(int number);
    void focusControl(int number, int row = 0);
    // The keyboard brought the focus to its control (Tab, an Alt letter), so an entry shows its text selected
    // and typing replaces it, as dialog entries do; the user's typing or a click there ends it.
    bool focusTextSelected() const { return m_focusTextSelected; }
    void setFocusTextSelected(bool selected);
    void acceptAll();
    bool acceptingAll() const { return m_acceptAll; }

    // Shows every control again from its variable (first and last 0: all).
    void redisplay(int first = 0, int last = 0);

    // Units: dialog units unless PROP:Pixels is set.
    bool pixels = false;
    int toUnitsX(int px) const;
    int toUnitsY(int px) const;
    int fromUnitsX(int units) const;
    int fromUnitsY(int units) const;

    // Geometry in pixels: the outer rectangle relative to the parent area, and the client size.
    Rect outer;
    int clientWidth() const;
    int clientHeight() const;
    void setClientSize(int width, int height);
    // Brings the window within `area` (pixels of the parent area): no larger than it, and placed so that
    // all of it lies inside. A window without a place yet keeps the platform's default place.
    void keepWithin(const Rect& area);

    // The size and state a change is measured from.
    struct SizeState {
        int clientWidth = 0;
        int clientHeight = 0;
        bool maximized = false;
        bool iconized = false;
    };
    SizeState sizeState() const { return {clientWidth(), clientHeight(), maximized, iconized}; }
    // Sends the size message to the procedures of the window and, when its client area changed size, of the
    // client area, as Windows does after a change from `before`; nothing while the window is not open or
    // nothing changed. Call it on the owning thread after every change of the size or state.
    void announceSize(const SizeState& before);
    // The procedure and user data of one of this window's handles (the window, its client area or one of
    // its controls); null for any other handle.
    ProcedureSlot* procedureSlot(std::uintptr_t handle);

    // Window state read and written through properties.
    std::string caption;
    bool maximized = false;
    bool iconized = false;
    bool resizable = false;
    bool maximizeBox = false;
    int minWidth = 0; // pixels of client area; 0: no minimum
    int minHeight = 0;
    int timer = 0; // hundredths of a second; 0: none (set through setTimer)
    void setTimer(int hundredths);
    bool buffer = false;
    bool immediate = false;
    int fontColor = 0;
    std::string icon;
    std::string helpContext;
    std::vector<std::string> statusTexts;
    int alert(int slot) const;
    void setAlert(int slot, int keyCode);
    bool hasAlert(int keyCode) const;

    // Drawing on the window.
    int penColor = 0;
    std::vector<DrawItem> drawing;

    // The mouse as last reported, in client pixels.
    int mouseX = 0;
    int mouseY = 0;

    // Input from the backend, on the owning thread.
    void handleInput(const InputMessage& input);

    // The window changed in a way the backend should show.
    void markChanged() { m_changed = true; }
    // Shows the calling thread's changed windows now, for work that runs a while without taking events.
    static void showChangesNow();
    bool changed() const { return m_changed; }
    std::shared_ptr<const WindowSnapshot> snapshot();

private:
    friend class WindowInput;

    struct Pending {
        EventRecord record;
        std::function<void(bool consumed)> after;
        bool exitClose = false; // the close request of the frame's Exit
    };

    static void route(std::deque<Message>& messages);
    static void takeDueTimers(std::chrono::steady_clock::time_point now);
    static void publishChanges(RuntimeThread& thread);
    // Windows of other threads measure themselves in the frame's client area.
    void publishFrameArea() const;
    std::optional<std::chrono::steady_clock::time_point> nextDeadline(const RuntimeThread& thread) const;
    void continueAcceptAll();
    void addControl(const ControlDefinition& definition, std::vector<Binding>& bindings, std::size_t& nextBinding);

    WindowId m_id;
    WindowKind m_kind;
    WindowDefinition m_definition;
    std::vector<Binding> m_bindings;
    int m_thread = 0;
    bool m_open = false;
    bool m_closing = false;
    bool m_keepOpen = false;
    bool m_consumed = false;
    bool m_changed = true;
    bool m_acceptAll = false;
    bool m_timerPending = false;
    std::chrono::steady_clock::time_point m_nextTick;
    std::map<int, std::unique_ptr<Control>> m_controls;
    std::vector<int> m_alerts;
    std::vector<int> m_acceptQueue;
    int m_focus = 0;
    bool m_focusTextSelected = false;
    std::deque<Pending> m_pending;
    EventRecord m_current;
    bool m_currentExitClose = false;
    // Work that follows the current event once its handler has finished (the normal action of an
    // alert key).
    std::function<void(bool consumed)> m_after;
    std::unique_ptr<WindowInput> m_input;
    std::map<std::uintptr_t, ProcedureSlot> m_procedures;
};

// The window whose event loop runs on the calling thread (the most recently opened one still open).
Window* CurrentWindow();

} // namespace rt

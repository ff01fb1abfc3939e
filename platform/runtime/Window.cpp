// Window creation, the event loop, focus and the accept-all pass.
#include "Window.h"

#include "Backend.h"
#include "Events.h"
#include "ListState.h"
#include "Process.h"
#include "RuntimeThread.h"
#include "Snapshot.h"
#include "WindowInput.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdio>
#include <utility>

namespace rt {

namespace {

std::atomic<WindowId> nextWindowId{1};

using Clock = std::chrono::steady_clock;

Clock::duration timerInterval(int hundredths)
{
    return std::chrono::milliseconds(static_cast<long long>(hundredths) * 10);
}

// Default sizes, in dialog units, of controls whose definition gives none.
Rect defaultPlace(ControlType type)
{
    switch (type) {
    case ControlType::BUTTON:
        return {0, 0, 50, 14};
    case ControlType::ENTRY:
    case ControlType::SPIN:
    case ControlType::COMBO:
    case ControlType::DROPLIST:
    case ControlType::DROPCOMBO:
        return {0, 0, 60, 10};
    case ControlType::CHECK:
    case ControlType::RADIO:
    case ControlType::PROMPT:
    case ControlType::STRING:
    case ControlType::STRSTRING:
        return {0, 0, 60, 10};
    default:
        return {0, 0, 0, 0};
    }
}

} // namespace

Window::Window(WindowKind kind, const WindowDefinition& definition, std::vector<Binding> bindings)
    : m_id(nextWindowId++), m_kind(kind), m_definition(definition), m_bindings(std::move(bindings)),
      m_input(std::make_unique<WindowInput>(*this))
{
    caption = definition.caption;
    icon = definition.icon;
    helpContext = definition.helpContext;
    resizable = definition.resizable;
    maximizeBox = definition.maximizeBox;
    statusTexts.assign(definition.statusZones.size(), std::string());
    Rect du = definition.at.value_or(Rect{-1, -1, 200, 100});
    Rect client = duToPixels({std::max(du.x, 0), std::max(du.y, 0), du.width, du.height});
    outer.x = du.x < 0 ? -1 : client.x;
    outer.y = du.y < 0 ? -1 : client.y;
    setClientSize(client.width, client.height);

    std::size_t nextBinding = 0;
    int nextNumber = 1;
    for (const auto& definitionOfControl : definition.controls) {
        ControlDefinition numbered = definitionOfControl;
        if (numbered.number == 0) {
            numbered.number = nextNumber;
        }
        nextNumber = std::max(nextNumber, numbered.number + 1);
        addControl(numbered, m_bindings, nextBinding);
    }
    // Menu separators have no number: they are drawn from the definition and are no controls.
    for (const auto& item : definition.menus) {
        if (item.number != 0) {
            addControl(item, m_bindings, nextBinding);
        }
    }
    for (const auto& item : definition.toolbar) {
        addControl(item, m_bindings, nextBinding);
    }
}

Window::~Window()
{
    close();
}

void Window::addControl(const ControlDefinition& definition, std::vector<Binding>& bindings, std::size_t& nextBinding)
{
    auto control = std::make_unique<Control>(definition.number, definition.type);
    control->label = definition.label;
    control->parent = definition.parent;
    control->rect = duToPixels(definition.at.value_or(defaultPlace(definition.type)));
    control->text = definition.text;
    if (auto picture = Picture::parse(definition.picture)) {
        control->picture = *picture;
    } else {
        std::fprintf(stderr, "varida: control %s has a picture that is not understood: \"%s\"\n",
                     definition.label.c_str(), definition.picture.c_str());
    }
    control->tip = definition.tip;
    control->message = definition.message;
    control->icon = definition.icon;
    control->cursor = definition.cursor;
    control->from = definition.from;
    control->font = definition.font.value_or(m_definition.font);
    control->fontStyle = control->font.style;
    control->fontColor = definition.fontColor;
    control->background = definition.background;
    control->hidden = definition.hidden;
    control->disabled = definition.disabled;
    control->readOnly = definition.readOnly;
    control->immediate = definition.immediate;
    control->isDefault = definition.isDefault;
    control->skip = definition.skip;
    control->richText = definition.richText;
    control->vscroll = definition.vscroll;
    control->standardAction = definition.standardAction;
    control->drop = definition.drop;
    control->key = definition.key;
    control->rangeLow = definition.rangeLow;
    control->rangeHigh = definition.rangeHigh;
    control->value = definition.value;
    if (definition.bindsVariable && nextBinding < bindings.size()) {
        const Binding& binding = bindings[nextBinding++];
        if (const auto* field = std::get_if<FieldRef>(&binding)) {
            control->variable = *field;
        } else {
            control->queue = std::get<Queue*>(binding);
        }
    }
    if (control->hasRows()) {
        control->list = std::make_unique<ListState>(definition.format);
    }
    m_controls[definition.number] = std::move(control);
}

int Window::clientWidth() const
{
    return std::max(0, outer.width - 2 * FrameBorder);
}

int Window::clientHeight() const
{
    return std::max(0, outer.height - 2 * FrameBorder - CaptionHeight);
}

void Window::setClientSize(int width, int height)
{
    outer.width = width + 2 * FrameBorder;
    outer.height = height + 2 * FrameBorder + CaptionHeight;
}

void Window::keepWithin(const Rect& area)
{
    const int width = std::clamp(clientWidth(), 0, std::max(0, area.width - 2 * FrameBorder));
    const int height = std::clamp(clientHeight(), 0, std::max(0, area.height - 2 * FrameBorder - CaptionHeight));
    if (width != clientWidth() || height != clientHeight()) {
        setClientSize(width, height);
    }
    if (outer.x >= 0 || outer.y >= 0) {
        outer.x = std::clamp(outer.x, area.x, std::max(area.x, area.x + area.width - outer.width));
        outer.y = std::clamp(outer.y, area.y, std::max(area.y, area.y + area.height - outer.height));
    }
}

int Window::toUnitsX(int px) const
{
    return pixels ? px : pixelsToDuX(px);
}

int Window::toUnitsY(int px) const
{
    return pixels ? px : pixelsToDuY(px);
}

int Window::fromUnitsX(int units) const
{
    return pixels ? units : duToPixelsX(units);
}

int Window::fromUnitsY(int units) const
{
    return pixels ? units : duToPixelsY(units);
}

int Window::alert(int slot) const
{
    if (slot < 1 || slot > static_cast<int>(m_alerts.size())) {
        return 0;
    }
    return m_alerts[static_cast<std::size_t>(slot - 1)];
}

void Window::setAlert(int slot, int keyCode)
{
    setAlertSlot(m_alerts, slot, keyCode);
}

bool Window::hasAlert(int keyCode) const
{
    return keyCode != 0 && std::find(m_alerts.begin(), m_alerts.end(), keyCode) != m_alerts.end();
}

Control* Window::control(int number)
{
    auto found = m_controls.find(number);
    return found == m_controls.end() ? nullptr : found->second.get();
}

const Control* Window::control(int number) const
{
    auto found = m_controls.find(number);
    return found == m_controls.end() ? nullptr : found->second.get();
}

std::vector<Control*> Window::controlsInOrder() const
{
    std::vector<Control*> ordered;
    ordered.reserve(m_controls.size());
    for (const auto& [number, control] : m_controls) {
        ordered.push_back(control.get());
    }
    return ordered;
}

int Window::createControl(int number, ControlType type, int parent, const Rect& duRect)
{
    if (number == 0) {
        // Numbers above 2800 belong to overlays that are numbered after the control they cover.
        int highestDeclared = 0;
        for (const auto& control : m_definition.controls) {
            highestDeclared = std::max(highestDeclared, control.number);
        }
        for (number = std::max(highestDeclared, static_cast<int>(m_definition.controls.size())) + 1;
             number <= OverlayBase && m_controls.count(number) != 0; ++number) {
        }
        if (number > OverlayBase) {
            return 0;
        }
    }
    if (m_controls.count(number) != 0) {
        return 0;
    }
    ControlDefinition definition;
    definition.number = number;
    definition.type = type;
    definition.parent = parent;
    definition.at = duRect;
    std::vector<Binding> none;
    std::size_t noBinding = 0;
    addControl(definition, none, noBinding);
    Control* created = control(number);
    created->madeAtRunTime = true;
    created->rect = {fromUnitsX(duRect.x), fromUnitsY(duRect.y), fromUnitsX(duRect.width), fromUnitsY(duRect.height)};
    markChanged();
    return number;
}

void Window::destroyControls(int first, int last)
{
    if (last == 0) {
        last = first;
    }
    for (auto it = m_controls.lower_bound(first); it != m_controls.end() && it->first <= last;) {
        if (m_focus == it->first) {
            m_focus = 0;
        }
        it = m_controls.erase(it);
    }
    markChanged();
}

void Window::redisplay(int first, int last)
{
    for (auto& [number, control] : m_controls) {
        if (first == 0 || (number >= first && number <= (last == 0 ? first : last))) {
            control->showVariable();
        }
    }
    markChanged();
}

void Window::open()
{
    if (m_open) {
        return;
    }
    RuntimeThread* thread = RuntimeThread::current();
    assert(thread != nullptr && "a window is opened on a runtime thread");
    m_thread = thread->number();
    m_open = true;
    thread->addWindow(this);
    RegisterWindowOwner(m_id, m_thread, m_kind == WindowKind::MdiChild);
    if (m_kind == WindowKind::Frame) {
        SetApplicationFrame(m_id);
        publishFrameArea();
    }
    redisplay();
    for (Control* candidate : controlsInOrder()) {
        if (candidate->canTakeFocus() && !candidate->hidden && !candidate->disabled && candidate->number() > 0) {
            setFocus(candidate->number());
            // The user types over what the first entry holds, as after Tab.
            setFocusTextSelected(true);
            break;
        }
    }
    m_nextTick = Clock::now() + timerInterval(timer);
    if (m_kind != WindowKind::Report && !m_definition.takesNoInput) {
        // A window that opens is the one the user works in next.
        ActivateWindow(m_id);
    }
    post(EVENT::OpenWindow);
    markChanged();
}

void Window::close()
{
    if (!m_open) {
        return;
    }
    m_open = false;
    m_pending.clear();
    RuntimeThread* thread = RuntimeThread::current();
    if (thread != nullptr) {
        thread->removeWindow(this);
    }
    const WindowId wasActive = ActiveWindow();
    UnregisterWindowOwner(m_id);
    if (m_kind == WindowKind::Frame) {
        // Closing the application frame closes the windows inside it, whichever thread owns them.
        SetApplicationFrame(0);
        PostToMdiChildren(EVENT::CloseWindow);
    }
    Backend* backend = CurrentBackend();
    if (backend != nullptr) {
        backend->remove(m_id);
    }
    // The window that called this one (a form or a report) takes the user's input again, with its focus
    // where it was, whatever window the desktop would pick next. A window closed while the user works
    // elsewhere takes nothing from that window.
    Window* caller = thread != nullptr && m_kind != WindowKind::Frame ? thread->activeWindow() : nullptr;
    if (caller != nullptr && (wasActive == m_id || wasActive == caller->id() || wasActive == 0)) {
        ActivateWindow(caller->id());
        if (backend != nullptr) {
            backend->activate(caller->id());
        }
    }
}

void Window::post(int event, int control, int keyCode)
{
    Pending pending;
    pending.record.event = event;
    pending.record.control = control;
    pending.record.keyCode = keyCode;
    pending.record.mouseX = mouseX;
    pending.record.mouseY = mouseY;
    m_pending.push_back(std::move(pending));
}

void Window::post(EventRecord record, std::function<void(bool)> after)
{
    m_pending.push_back(Pending{record, std::move(after)});
}

void Window::postClose(bool forExit)
{
    Pending pending;
    pending.record = EventRecord{EVENT::CloseWindow, 0, 0, mouseX, mouseY};
    pending.exitClose = forExit;
    m_pending.push_back(std::move(pending));
}

void Window::requestClose(bool forExit)
{
    m_input->requestClose(forExit);
}

bool Window::listClickInProgress() const
{
    return m_input->listClickInProgress();
}

bool Window::holdsRefusedText() const
{
    const std::vector<Control*> controls = controlsInOrder();
    return std::any_of(controls.begin(), controls.end(), [](const Control* c) { return c->holdsRefusedText(); });
}

void Window::setFocus(int number)
{
    m_focus = number;
    m_focusTextSelected = false;
    if (!statusTexts.empty()) {
        const Control* focused = control(number);
        statusTexts.front() = focused == nullptr ? std::string() : focused->message;
    }
    markChanged();
}

void Window::setFocusTextSelected(bool selected)
{
    if (m_focusTextSelected != selected) {
        m_focusTextSelected = selected;
        markChanged();
    }
}

void Window::focusControl(int number, int row)
{
    if (number == 0) {
        acceptAll();
        return;
    }
    Control* target = control(number);
    if (target == nullptr) {
        return;
    }
    // Choosing a control ends an accept-all pass: the program wants the user to correct it.
    m_acceptAll = false;
    m_acceptQueue.clear();
    setFocus(number);
    // The focus a window opens with, wherever the program puts it, shows its text selected.
    if (m_current.event == 0 || m_current.event == EVENT::OpenWindow) {
        setFocusTextSelected(true);
    }
    if (row > 0 && target->list) {
        target->list->select(*target, row);
    }
    post(EVENT::Selected, number);
    markChanged();
}

void Window::acceptAll()
{
    m_acceptQueue.clear();
    for (Control* candidate : controlsInOrder()) {
        if (candidate->number() > 0 && candidate->holdsValue() && !candidate->disabled) {
            m_acceptQueue.push_back(candidate->number());
        }
    }
    m_acceptAll = true;
}

void Window::continueAcceptAll()
{
    while (!m_acceptQueue.empty()) {
        const int number = m_acceptQueue.front();
        m_acceptQueue.erase(m_acceptQueue.begin());
        Control* candidate = control(number);
        if (candidate == nullptr) {
            continue;
        }
        std::string error;
        if (!candidate->takeValue(error)) {
            m_acceptAll = false;
            m_acceptQueue.clear();
            m_input->refuseValue(*candidate, error);
            return;
        }
        post(EVENT::Accepted, number);
        return;
    }
    m_acceptAll = false;
    post(EVENT::Completed);
}

bool Window::nextEvent()
{
    if (!m_open) {
        return false;
    }
    RuntimeThread* thread = RuntimeThread::current();
    assert(thread != nullptr && thread->number() == m_thread && "a window's events are taken on its own thread");

    // What follows the event just handled.
    if (m_current.event == EVENT::CloseWindow) {
        const bool exitClose = std::exchange(m_currentExitClose, false);
        // The frame closes only once every window inside it has closed through its own close road.
        const bool closing = !m_keepOpen && (m_kind != WindowKind::Frame || AskWindowsInsideFrameToClose());
        if (closing) {
            close();
        }
        if (exitClose) {
            ExitCloseAnswered(closing);
        }
        if (closing) {
            return false;
        }
    }
    m_keepOpen = false;
    if (m_after) {
        auto after = std::move(m_after);
        m_after = nullptr;
        after(m_consumed);
    }
    m_consumed = false;
    markChanged();

    for (;;) {
        if (!m_open) {
            return false;
        }
        if (m_pending.empty() && m_acceptAll) {
            continueAcceptAll();
        }
        if (!m_pending.empty()) {
            Pending next = std::move(m_pending.front());
            m_pending.pop_front();
            m_current = next.record;
            m_currentExitClose = next.exitClose;
            m_after = std::move(next.after);
            return true;
        }
        auto waiting = thread->queue().takeWaiting();
        if (!waiting.empty()) {
            route(waiting);
            continue;
        }
        takeDueTimers(Clock::now());
        if (!m_pending.empty()) {
            continue;
        }
        publishChanges(*thread);
        thread->releaseHeldStarts();
        auto arrived = thread->queue().takeAll(nextDeadline(*thread));
        route(arrived);
    }
}

void Window::showChangesNow()
{
    if (RuntimeThread* thread = RuntimeThread::current()) {
        publishChanges(*thread);
    }
}

void Window::publishChanges(RuntimeThread& thread)
{
    Backend* backend = CurrentBackend();
    for (Window* window : thread.windows()) {
        if (window->m_changed) {
            window->m_changed = false;
            window->publishFrameArea();
            if (backend != nullptr) {
                backend->show(MakeSnapshot(*window));
            }
        }
    }
}

void Window::publishFrameArea() const
{
    if (m_kind == WindowKind::Frame) {
        SetFrameClientArea(
            {outer.x + FrameBorder, outer.y + FrameBorder + CaptionHeight, clientWidth(), clientHeight()});
    }
}

void Window::route(std::deque<Message>& messages)
{
    RuntimeThread* thread = RuntimeThread::current();
    for (auto& message : messages) {
        if (auto* posted = std::get_if<PostedEvent>(&message)) {
            Window* target = posted->window != 0 ? thread->findWindow(posted->window) : thread->activeWindow();
            if (target != nullptr) {
                target->post(posted->event, posted->control);
            }
        } else if (auto* input = std::get_if<InputForWindow>(&message)) {
            if (Window* target = thread->findWindow(input->window)) {
                target->m_input->handle(input->input, target == thread->activeWindow());
            }
        } else if (auto* call = std::get_if<ThreadCall>(&message)) {
            if (call->call) {
                call->call();
            }
        }
    }
}

void Window::takeDueTimers(Clock::time_point now)
{
    RuntimeThread* thread = RuntimeThread::current();
    for (Window* window : thread->windows()) {
        if (window->timer <= 0 || now < window->m_nextTick) {
            continue;
        }
        window->m_nextTick = now + timerInterval(window->timer);
        // A window whose loop waits under a nested one keeps at most one timer event.
        const bool alreadyPending = std::any_of(window->m_pending.begin(), window->m_pending.end(),
                                                [](const Pending& p) { return p.record.event == EVENT::Timer; });
        if (!alreadyPending) {
            window->post(EVENT::Timer);
        }
    }
}

std::optional<Clock::time_point> Window::nextDeadline(const RuntimeThread& thread) const
{
    std::optional<Clock::time_point> earliest;
    for (const Window* window : thread.windows()) {
        if (window->timer > 0 && (!earliest || window->m_nextTick < *earliest)) {
            earliest = window->m_nextTick;
        }
    }
    return earliest;
}

void Window::setTimer(int hundredths)
{
    timer = std::max(0, hundredths);
    m_nextTick = Clock::now() + timerInterval(timer);
}

void Window::handleInput(const InputMessage& input)
{
    m_input->handle(input, true);
}

std::shared_ptr<const WindowSnapshot> Window::snapshot()
{
    return MakeSnapshot(*this);
}

Window* CurrentWindow()
{
    RuntimeThread* thread = RuntimeThread::current();
    return thread == nullptr ? nullptr : thread->activeWindow();
}

} // namespace rt

#include "WindowInput.h"

#include "Backend.h"
#include "Control.h"
#include "Events.h"
#include "Help.h"
#include "ListState.h"
#include "Process.h"
#include "PropertyTable.h"
#include "RichTextKeys.h"
#include "Window.h"

#include <algorithm>
#include <cctype>

namespace rt {

namespace {

bool isEnabled(const Window& window, const Control& control)
{
    for (const Control* c = &control; c != nullptr; c = c->parent != 0 ? window.control(c->parent) : nullptr) {
        if (c->disabled) {
            return false;
        }
        if (c->parent == c->number()) {
            break;
        }
    }
    return true;
}

} // namespace

void WindowInput::handle(const InputMessage& input, bool active)
{
    if (const auto* placeInput = std::get_if<PlaceInput>(&input)) {
        place(*placeInput);
        return;
    }
    // What a box's editing did to its text and selection is its state, not the user's input: a command the
    // program sends it while a dialog above holds the input still changes it.
    const bool reportsState =
        std::holds_alternative<TextInput>(input) || std::holds_alternative<RichSelectionInput>(input);
    if (!active && !reportsState) {
        return;
    }
    if (m_alertPending) {
        m_backlog.push_back(input);
        return;
    }
    std::visit(
        [this](const auto& message) {
            using T = std::decay_t<decltype(message)>;
            if constexpr (std::is_same_v<T, KeyInput>) {
                key(message.keyCode);
            } else if constexpr (std::is_same_v<T, MouseInput>) {
                mouse(message);
            } else if constexpr (std::is_same_v<T, TextInput>) {
                if (Control* control = m_window.control(message.control)) {
                    control->editText = message.text;
                    control->edited = true;
                    if (message.control == m_window.focus()) {
                        m_window.setFocusTextSelected(false);
                    }
                    m_window.markChanged();
                }
            } else if constexpr (std::is_same_v<T, ActivateInput>) {
                activate(message);
            } else if constexpr (std::is_same_v<T, FocusInput>) {
                if (message.control == 0) {
                    ActivateWindow(m_window.id());
                } else {
                    moveFocus(message.control);
                }
            } else if constexpr (std::is_same_v<T, CloseInput>) {
                requestClose(false);
            } else if constexpr (std::is_same_v<T, ScrollInput>) {
                if (Control* control = m_window.control(message.control); control && control->list) {
                    scrollList(*control, message.firstRow);
                }
            } else if constexpr (std::is_same_v<T, ThumbInput>) {
                if (Control* control = m_window.control(message.control); control && control->list) {
                    dropThumb(*control, message.share);
                }
            } else if constexpr (std::is_same_v<T, RichSelectionInput>) {
                // The program's tools follow the selection through EVENT:NewSelection of the box.
                if (Control* control = m_window.control(message.control);
                    control && control->richText && control->richSelection != message.selection) {
                    control->richSelection = message.selection;
                    m_window.post(EVENT::NewSelection, control->number());
                }
            } else if constexpr (std::is_same_v<T, WheelInput>) {
                const int number = controlAt(message.x, message.y);
                if (Control* control = m_window.control(number); control && control->list && control->isList()) {
                    scrollList(*control, control->list->firstRow(*control) - 3 * message.steps);
                }
            }
        },
        input);
}

void WindowInput::replayBacklog()
{
    while (!m_backlog.empty() && !m_alertPending) {
        InputMessage next = std::move(m_backlog.front());
        m_backlog.erase(m_backlog.begin());
        handle(next, true);
    }
}

void WindowInput::refuseValue(Control& control, const std::string& error)
{
    if (Backend* backend = CurrentBackend()) {
        MessageRequest request;
        request.owner = m_window.id();
        request.text = error;
        request.caption = m_window.caption;
        request.icon = ICON::Exclamation;
        backend->showMessage(request);
    }
    m_window.setFocus(control.number());
}

bool WindowInput::acceptEdited(bool keepRefused)
{
    Control* focused = m_window.control(m_window.focus());
    if (focused == nullptr || !focused->holdsValue() || !focused->edited) {
        return true;
    }
    std::string error;
    if (!focused->takeValue(error)) {
        if (keepRefused) {
            return true;
        }
        refuseValue(*focused, error);
        return false;
    }
    m_window.post(EVENT::Accepted, focused->number());
    return true;
}

void WindowInput::requestClose(bool forExit)
{
    // What the user left typed in the focused control is taken first, as a button press takes it, so that
    // the close road sees the record as the user sees it. A text its field cannot hold stays typed: closing
    // uses no text, and the window's owner asks before it is lost.
    acceptEdited(true);
    m_window.postClose(forExit);
}

void WindowInput::moveFocus(int number)
{
    Control* target = m_window.control(number);
    if (target == nullptr || number == m_window.focus() || !target->canTakeFocus()) {
        return;
    }
    if (!acceptEdited()) {
        return;
    }
    m_window.setFocus(number);
    m_window.post(EVENT::Selected, number);
    ActivateWindow(m_window.id());
    m_window.markChanged();
}

void WindowInput::tab(bool backwards)
{
    std::vector<Control*> order;
    for (Control* control : m_window.controlsInOrder()) {
        if (control->number() > 0 && control->canTakeFocus() && !control->skip &&
            IsControlVisible(m_window, *control) && isEnabled(m_window, *control)) {
            order.push_back(control);
        }
    }
    if (order.empty()) {
        return;
    }
    auto current =
        std::find_if(order.begin(), order.end(), [this](const Control* c) { return c->number() == m_window.focus(); });
    std::size_t index = 0;
    if (current != order.end()) {
        auto position = static_cast<std::size_t>(current - order.begin());
        index = backwards ? (position + order.size() - 1) % order.size() : (position + 1) % order.size();
    }
    moveFocus(order[index]->number());
    if (m_window.focus() == order[index]->number()) {
        m_window.setFocusTextSelected(true);
    }
}

void WindowInput::withAlerts(int control, int keyCode, std::function<void()> normal, std::function<void()> whenConsumed)
{
    const Control* target = m_window.control(control);
    const bool controlAlert = target != nullptr && target->hasAlert(keyCode);
    if (!controlAlert && !m_window.hasAlert(keyCode)) {
        normal();
        return;
    }
    // A key registered on the window raises window events (control 0), wherever the mouse or focus is.
    if (!controlAlert) {
        control = 0;
    }
    m_alertPending = true;
    EventRecord preAlert{EVENT::PreAlert, control, keyCode, m_window.mouseX, m_window.mouseY};
    m_window.post(preAlert, [this, control, keyCode, normal = std::move(normal),
                             whenConsumed = std::move(whenConsumed)](bool consumed) {
        EventRecord alertKey{EVENT::AlertKey, control, keyCode, m_window.mouseX, m_window.mouseY};
        m_window.post(alertKey, [this, normal, whenConsumed, consumed](bool) {
            if (!consumed) {
                normal();
            } else if (whenConsumed) {
                whenConsumed();
            }
            m_alertPending = false;
            replayBacklog();
        });
    });
}

void WindowInput::key(int keyCode)
{
    const int focus = m_window.focus();
    withAlerts(focus, keyCode, [this, keyCode] { keyAction(keyCode); });
}

void WindowInput::keyAction(int keyCode)
{
    Control* focused = m_window.control(m_window.focus());
    const int base = KEY::base(keyCode);
    const int modifiers = keyCode & ~0xFF;
    if (base == KEY::Tab && (modifiers & ~KEY::Shift) == 0) {
        tab((modifiers & KEY::Shift) != 0);
        return;
    }
    if (base == KEY::F1 && modifiers == 0) {
        if (Backend* backend = CurrentBackend()) {
            backend->showHelp(RuntimeHelpFile(), m_window.helpContext);
        }
        return;
    }
    // Keys that accept a control of their own, such as menu shortcuts, and the captions' Alt letters work
    // from every control, lists included.
    for (Control* control : m_window.controlsInOrder()) {
        if (control->key != 0 && control->key == keyCode && isEnabled(m_window, *control)) {
            accept(*control, keyCode);
            return;
        }
    }
    if (modifiers == KEY::Alt && std::isalnum(base) && mnemonic(base)) {
        return;
    }
    if (focused != nullptr && focused->richText && !focused->readOnly && isEnabled(m_window, *focused)) {
        if (const std::optional<RichCommand> command = RichTextKeyCommand(focused->richSelection, keyCode)) {
            if (Backend* backend = CurrentBackend()) {
                backend->richTextCommand(m_window.id(), focused->number(), *command);
            }
            return;
        }
    }
    if (focused != nullptr && focused->list && focused->isList()) {
        if (base == KEY::Enter && modifiers == 0) {
            m_window.post(EVENT::Accepted, focused->number(), keyCode);
            return;
        }
        listKey(*focused, keyCode);
        return;
    }
    if (focused != nullptr && base == KEY::Space && modifiers == 0) {
        if (focused->type() == ControlType::BUTTON || focused->type() == ControlType::CHECK ||
            focused->type() == ControlType::RADIO) {
            accept(*focused, keyCode);
            return;
        }
    }
    if (base == KEY::Enter && modifiers == 0) {
        if (!acceptEdited()) {
            return;
        }
        for (Control* control : m_window.controlsInOrder()) {
            if (control->isDefault && IsControlVisible(m_window, *control) && isEnabled(m_window, *control)) {
                accept(*control, keyCode);
                return;
            }
        }
        return;
    }
}

// Alt and the letter a caption marks with "&": a button, check box or radio acts as if clicked; a prompt
// gives the focus to the first control after it that can take it. False when no caption marks the letter.
bool WindowInput::mnemonic(int base)
{
    const auto marks = [base](const std::string& text) {
        for (std::size_t i = 0; i + 1 < text.size(); ++i) {
            if (text[i] != '&') {
                continue;
            }
            if (text[i + 1] == '&') {
                ++i; // "&&" is a literal "&"
                continue;
            }
            const unsigned char letter = static_cast<unsigned char>(text[i + 1]);
            return std::isalnum(letter) && std::toupper(letter) == base;
        }
        return false;
    };
    const std::vector<Control*> order = m_window.controlsInOrder();
    for (std::size_t i = 0; i < order.size(); ++i) {
        Control& control = *order[i];
        if (control.number() <= 0 || !marks(control.text) || !IsControlVisible(m_window, control) ||
            !isEnabled(m_window, control)) {
            continue;
        }
        switch (control.type()) {
        case ControlType::BUTTON:
        case ControlType::CHECK:
        case ControlType::RADIO:
            accept(control, KEY::Alt | base);
            return true;
        case ControlType::PROMPT:
            for (std::size_t next = i + 1; next < order.size(); ++next) {
                if (order[next]->canTakeFocus() && IsControlVisible(m_window, *order[next]) &&
                    isEnabled(m_window, *order[next])) {
                    moveFocus(order[next]->number());
                    if (m_window.focus() == order[next]->number()) {
                        m_window.setFocusTextSelected(true);
                    }
                    return true;
                }
            }
            return true;
        default:
            break;
        }
    }
    return false;
}

void WindowInput::listKey(Control& list, int keyCode)
{
    ListState& state = *list.list;
    const int count = state.rowCount(list);
    const int before = state.selected(list);
    const int page = state.visibleRows(list);
    if (state.handleKey(list, keyCode)) {
        m_window.post(EVENT::NewSelection, list.number(), keyCode);
        m_window.markChanged();
    }
    // Moves beyond the rows the list holds are told to the program, which may hold more.
    int beyond = 0;
    switch (KEY::base(keyCode)) {
    case KEY::Up:
        beyond = before <= 1 ? EVENT::ScrollUp : 0;
        break;
    case KEY::Down:
        beyond = before >= count ? EVENT::ScrollDown : 0;
        break;
    case KEY::PageUp:
        beyond = before - page < 1 ? EVENT::PageUp : 0;
        break;
    case KEY::PageDown:
        beyond = before + page > count ? EVENT::PageDown : 0;
        break;
    case KEY::Home:
        beyond = EVENT::ScrollTop;
        break;
    case KEY::End:
        beyond = EVENT::ScrollBottom;
        break;
    default:
        break;
    }
    if (beyond != 0) {
        m_window.post(beyond, list.number(), keyCode);
    }
}

void WindowInput::scrollList(Control& list, int firstRow)
{
    ListState& state = *list.list;
    const int lastTop = state.lastTop(list);
    state.scrollTo(list, std::clamp(firstRow, 1, lastTop));
    m_window.markChanged();
    if (firstRow < 1) {
        state.addOverscroll(firstRow - 1);
        m_window.post(EVENT::ScrollUp, list.number());
    } else if (firstRow > lastTop) {
        state.addOverscroll(firstRow - lastTop);
        m_window.post(EVENT::ScrollDown, list.number());
    }
}

void WindowInput::dropThumb(Control& list, int share)
{
    ListState& state = *list.list;
    if (state.thumb(list) < 0) {
        // The list holds all its rows: the thumb goes by them.
        const int lastTop = state.lastTop(list);
        const int range = ListState::ThumbRange;
        state.scrollTo(list, 1 + (std::clamp(share, 0, range) * (lastTop - 1) + range / 2) / range);
        m_window.markChanged();
        return;
    }
    state.dropThumb(share);
    m_window.post(EVENT::ScrollDrag, list.number());
}

namespace {

// Controls that hold others: a click inside them belongs to what they hold.
bool isContainer(ControlType type)
{
    return type == ControlType::SHEET || type == ControlType::TAB || type == ControlType::GROUP ||
           type == ControlType::OPTION || type == ControlType::BOX;
}

} // namespace

int WindowInput::controlAt(int x, int y) const
{
    // Regions lie over the controls they cover, controls over the sheets and groups around them, and
    // later controls over earlier ones.
    int found = 0;
    int foundRank = -1;
    for (const Control* control : m_window.controlsInOrder()) {
        if (control->number() <= 0 || !control->rect.contains(x, y) || !IsControlVisible(m_window, *control)) {
            continue;
        }
        const int rank = control->type() == ControlType::REGION ? 2 : isContainer(control->type()) ? 0 : 1;
        if (rank >= foundRank) {
            found = control->number();
            foundRank = rank;
        }
    }
    return found;
}

void WindowInput::updateMouseOver()
{
    const int x = m_window.mouseX;
    const int y = m_window.mouseY;
    int region = 0;
    for (Control* control : m_window.controlsInOrder()) {
        if (control->list) {
            ListHit hit;
            if (control->rect.contains(x, y) && IsControlVisible(m_window, *control)) {
                hit = control->list->hitTest(*control, x, y);
            }
            control->list->hover = hit;
        }
        if (control->type() == ControlType::REGION && control->immediate && control->rect.contains(x, y) &&
            IsControlVisible(m_window, *control) && isEnabled(m_window, *control)) {
            region = control->number();
        }
    }
    if (region != m_mouseRegion) {
        if (m_mouseRegion != 0 && m_window.control(m_mouseRegion) != nullptr) {
            m_window.post(EVENT::MouseOut, m_mouseRegion);
        }
        if (region != 0) {
            m_window.post(EVENT::MouseIn, region);
        }
        m_mouseRegion = region;
    }
    if (m_buttonDown && region != 0) {
        m_heldRegion = region;
    }
}

void WindowInput::mouse(const MouseInput& input)
{
    // A region can appear or go under a mouse that rests, as when a press shows one: it is noticed where the
    // mouse still is before the mouse goes on.
    if ((input.kind == MouseInput::Kind::Move || input.kind == MouseInput::Kind::Release) && m_window.mouseX >= 0 &&
        m_window.mouseY >= 0) {
        updateMouseOver();
    }
    m_window.mouseX = input.x;
    m_window.mouseY = input.y;
    switch (input.kind) {
    case MouseInput::Kind::Leave:
        m_window.mouseX = -1;
        m_window.mouseY = -1;
        updateMouseOver();
        return;
    case MouseInput::Kind::Move:
        updateMouseOver();
        if (m_mouseRegion != 0) {
            m_window.post(EVENT::MouseMove, m_mouseRegion);
        }
        return;
    case MouseInput::Kind::Press:
    case MouseInput::Kind::DoubleClick: {
        m_buttonDown = true;
        m_heldRegion = 0;
        updateMouseOver();
        const int control = controlAt(input.x, input.y);
        // A click in the entry puts the caret where it was: its text is no longer selected.
        if (control == m_window.focus()) {
            m_window.setFocusTextSelected(false);
        }
        int keyCode = input.keyCode;
        if (input.kind == MouseInput::Kind::DoubleClick && KEY::base(keyCode) <= KEY::MouseCenter) {
            keyCode += KEY::MouseLeft2 - KEY::MouseLeft;
        }
        m_listPressed = false;
        if (Control* target = m_window.control(control); target && target->list) {
            target->list->press = target->list->hitTest(*target, input.x, input.y);
            m_listPressed = true;
            m_listPressedAt = std::chrono::steady_clock::now();
        }
        withAlerts(
            control, keyCode, [this, control, keyCode] { press(control, keyCode); },
            [this, control] { consumedPress(control); });
        return;
    }
    case MouseInput::Kind::Release: {
        updateMouseOver();
        const int control = controlAt(input.x, input.y);
        if (Control* target = m_window.control(control); target && target->list) {
            target->list->release = target->list->hitTest(*target, input.x, input.y);
        }
        // The region the held button was last over takes the release wherever it happens, so that a press
        // dragged off it still ends there.
        const int region = m_mouseRegion != 0 ? m_mouseRegion : m_heldRegion;
        m_buttonDown = false;
        m_heldRegion = 0;
        if (region != 0 && m_window.control(region) != nullptr) {
            m_window.post(EVENT::MouseUp, region, input.keyCode);
        }
        release(control, input.keyCode);
        return;
    }
    }
}

bool WindowInput::listClickInProgress() const
{
    if (!m_listPressed) {
        return false;
    }
    return m_buttonDown ||
           std::chrono::steady_clock::now() - m_listPressedAt < std::chrono::milliseconds(DoubleClickTime());
}

// The handler took the press, but when it selected the pressed row itself the press still is a click on that
// row: the list takes the focus, and releasing the button there accepts the list as a click always does.
void WindowInput::consumedPress(int number)
{
    m_pressed = 0;
    Control* control = m_window.control(number);
    if (control == nullptr || !control->list || !control->isList() || !isEnabled(m_window, *control)) {
        return;
    }
    const int row = control->list->press.row;
    if (row > 0 && control->list->selected(*control) == row) {
        moveFocus(number);
        m_pressed = number;
    }
}

void WindowInput::press(int number, int keyCode)
{
    Control* control = m_window.control(number);
    m_pressed = 0;
    if (control == nullptr || !isEnabled(m_window, *control)) {
        return;
    }
    if (control->canTakeFocus() && control->type() != ControlType::BUTTON) {
        moveFocus(number);
    }
    m_pressed = number;
    if (control->list && control->isList()) {
        const ListHit hit = control->list->press;
        if (hit.row > 0) {
            if (control->list->select(*control, hit.row)) {
                m_window.post(EVENT::NewSelection, number, keyCode);
            }
            m_window.markChanged();
            if (KEY::base(keyCode) == KEY::MouseLeft2) {
                m_window.post(EVENT::Accepted, number, keyCode);
                m_pressed = 0;
            }
        }
    }
}

void WindowInput::release(int number, int keyCode)
{
    const int pressed = m_pressed;
    m_pressed = 0;
    Control* control = m_window.control(number);
    if (control == nullptr || number != pressed || !isEnabled(m_window, *control)) {
        return;
    }
    switch (control->type()) {
    case ControlType::LIST:
        // A click is a press and a release on the same row.
        if (control->list && control->list->release.row > 0 && control->list->release.row == control->list->press.row) {
            m_window.post(EVENT::Accepted, number, keyCode);
        }
        return;
    case ControlType::BUTTON:
    case ControlType::CHECK:
    case ControlType::RADIO:
    case ControlType::TAB:
        accept(*control, keyCode);
        return;
    case ControlType::REGION:
        if (!control->immediate) {
            m_window.post(EVENT::Accepted, number, keyCode);
        }
        return;
    default:
        return;
    }
}

void WindowInput::accept(Control& control, int keyCode)
{
    switch (control.type()) {
    case ControlType::BUTTON:
    case ControlType::MenuItemKind:
        if (control.standardAction != 0) {
            performStandardAction(control);
            return;
        }
        if (control.type() == ControlType::BUTTON && !acceptEdited(control.closesWindow)) {
            return;
        }
        break;
    case ControlType::CHECK: {
        control.checked = control.checked != 0 ? 0 : 1;
        std::string ignored;
        control.takeValue(ignored);
        break;
    }
    case ControlType::RADIO:
        if (Control* option = m_window.control(control.parent); option && option->type() == ControlType::OPTION) {
            option->value = control.value;
            std::string ignored;
            option->takeValue(ignored);
        }
        break;
    case ControlType::TAB:
        if (Control* sheet = m_window.control(control.parent)) {
            sheet->value = control.number();
            m_window.post(EVENT::NewSelection, sheet->number(), keyCode);
        }
        m_window.markChanged();
        return;
    default:
        break;
    }
    m_window.markChanged();
    m_window.post(EVENT::Accepted, control.number(), keyCode);
}

void WindowInput::performStandardAction(Control& control)
{
    Backend* backend = CurrentBackend();
    switch (control.standardAction) {
    case StandardAction::Cut:
    case StandardAction::Copy:
    case StandardAction::Paste:
        if (backend != nullptr) {
            backend->editAction(m_window.id(), m_window.focus(), control.standardAction);
        }
        return;
    case StandardAction::Close:
        requestClose(false);
        return;
    case StandardAction::PrintSetup:
        if (backend != nullptr) {
            backend->printerSetup(m_window.id());
        }
        return;
    case StandardAction::Help:
        if (backend != nullptr) {
            backend->showHelp(RuntimeHelpFile(), m_window.helpContext);
        }
        return;
    default:
        m_window.post(EVENT::Accepted, control.number());
        return;
    }
}

void WindowInput::activate(const ActivateInput& input)
{
    Control* control = m_window.control(input.control);
    if (control == nullptr || !isEnabled(m_window, *control)) {
        return;
    }
    switch (control->type()) {
    case ControlType::CHECK:
        control->checked = input.value != 0 ? 0 : 1; // accept() flips it to the chosen state
        accept(*control);
        return;
    case ControlType::DROPLIST:
    case ControlType::COMBO:
    case ControlType::DROPCOMBO:
        if (control->list) {
            control->list->select(*control, input.value);
            control->edited = control->type() != ControlType::DROPLIST;
            if (control->edited) {
                control->editText = control->list->selectedValue(*control);
            }
            std::string error;
            if (!control->takeValue(error)) {
                refuseValue(*control, error);
                return;
            }
            m_window.markChanged();
            m_window.post(EVENT::Accepted, control->number());
        }
        return;
    default:
        accept(*control);
        return;
    }
}

void WindowInput::place(const PlaceInput& input)
{
    const Window::SizeState before = m_window.sizeState();
    m_window.outer = input.outer;
    m_window.maximized = input.maximized;
    m_window.iconized = input.iconized;
    if (!input.iconized) {
        // The user cannot make a window smaller than its minimum.
        const int width = std::max(m_window.clientWidth(), m_window.minWidth);
        const int height = std::max(m_window.clientHeight(), m_window.minHeight);
        m_window.setClientSize(width, height);
    }
    m_window.markChanged();
    if ((m_window.clientWidth() != before.clientWidth || m_window.clientHeight() != before.clientHeight) &&
        m_window.immediate) {
        m_window.post(EVENT::Sized);
    }
    m_window.announceSize(before);
}

} // namespace rt

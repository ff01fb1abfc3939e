// The input simulator: a person's clicks, typing, keys, menu choices and window moves, sent as the input a
// display backend would send, each followed by a wait until the program has taken it.
#include "InputSimulator.h"

#include "KeyNames.h"
#include "SnapshotQueries.h"
#include "platform/rtf/RtfReader.h"
#include "platform/runtime/Process.h"
#include "platform/runtime/Text.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <limits>
#include <thread>

namespace rt {

namespace {

std::string quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

bool takesTypedText(ControlType type)
{
    return type == ControlType::ENTRY || type == ControlType::TEXT || type == ControlType::SPIN ||
           type == ControlType::COMBO || type == ControlType::DROPCOMBO;
}

struct Span {
    int start = 0;
    int length = 0;
};

// The pixels a list column covers across the window, cut to the list's rectangle.
Span columnSpan(const ControlSnapshot& control, const ListSnapshot& list, int column, std::string_view name)
{
    const int count = list.columns.empty() ? 1 : static_cast<int>(list.columns.size());
    if (column < 1 || column > count) {
        throw ScenarioFailure("the list " + std::string(name) + " has no column " + std::to_string(column) +
                              " (it has " + std::to_string(count) + ")");
    }
    int left = control.rect.x;
    int width = control.rect.width;
    if (!list.columns.empty()) {
        for (int i = 0; i + 1 < column; ++i) {
            left += list.columns[static_cast<std::size_t>(i)].width;
        }
        width = list.columns[static_cast<std::size_t>(column - 1)].width;
    }
    const int right = std::min(left + width, control.rect.x + control.rect.width);
    if (right <= left) {
        throw ScenarioFailure("column " + std::to_string(column) + " of the list " + std::string(name) +
                              " lies outside the list's area");
    }
    return {left, right - left};
}

int visibleRows(const ControlSnapshot& control, const ListSnapshot& list)
{
    return list.rowHeight <= 0 ? 0 : std::max(1, (control.rect.height - list.headerHeight) / list.rowHeight);
}

// The whole rows and a last row shown in part.
int rowsInSight(const ControlSnapshot& control, const ListSnapshot& list)
{
    return list.rowHeight <= 0
               ? 0
               : std::max(1, (control.rect.height - list.headerHeight + list.rowHeight - 1) / list.rowHeight);
}

// The middle of the part of a row that the list shows, in window client pixels.
int rowMiddle(const ControlSnapshot& control, const ListSnapshot& list, int row)
{
    const int top = control.rect.y + list.headerHeight + (row - list.firstRow) * list.rowHeight;
    const int bottom = std::min(top + list.rowHeight, control.rect.y + control.rect.height);
    return (top + bottom) / 2;
}

} // namespace

InputSimulator::InputSimulator(HeadlessBackend& backend, SimulatorOptions options)
    : m_backend(backend), m_options(options)
{
}

std::shared_ptr<const WindowSnapshot> InputSimulator::findWindow(std::string_view caption) const
{
    const std::string wanted = UPPER(caption);
    auto windows = m_backend.windowsInOpeningOrder();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if (UPPER((*it)->caption) == wanted) {
            return *it;
        }
    }
    return nullptr;
}

void InputSimulator::useWindow(std::string_view caption)
{
    if (!caption.empty() && !findWindow(caption)) {
        throw ScenarioFailure("no window " + quoted(caption) + " is open");
    }
    m_windowCaption = std::string(caption);
    m_windowId = 0;
}

void InputSimulator::useWindow(std::string_view caption, int ordinal)
{
    const std::string wanted = UPPER(caption);
    int seen = 0;
    for (const auto& window : m_backend.windowsInOpeningOrder()) {
        if (UPPER(window->caption) == wanted && ++seen == ordinal) {
            m_windowCaption = std::string(caption);
            m_windowId = window->id;
            return;
        }
    }
    throw ScenarioFailure("there are " + std::to_string(seen) + " windows " + quoted(caption) + ", not " +
                          std::to_string(ordinal));
}

std::shared_ptr<const WindowSnapshot> InputSimulator::window() const
{
    if (m_windowId != 0) {
        for (const auto& window : m_backend.windows()) {
            if (window->id == m_windowId) {
                return window;
            }
        }
        throw ScenarioFailure("the chosen window " + quoted(m_windowCaption) + " is no longer open");
    }
    if (!m_windowCaption.empty()) {
        auto found = findWindow(m_windowCaption);
        if (!found) {
            throw ScenarioFailure("the window " + quoted(m_windowCaption) + " is no longer open");
        }
        return found;
    }
    auto front = frontWindow();
    if (!front) {
        throw ScenarioFailure("no window is open");
    }
    return front;
}

std::shared_ptr<const WindowSnapshot> InputSimulator::frontWindow() const
{
    const auto windows = m_backend.windows();
    std::shared_ptr<const WindowSnapshot> front;
    for (const auto& candidate : windows) {
        if (candidate->suspended) {
            continue;
        }
        if (!front || candidate->kind != WindowKind::Frame || front->kind == WindowKind::Frame) {
            front = candidate;
        }
    }
    if (!front && !windows.empty()) {
        front = windows.back();
    }
    return front;
}

const ControlSnapshot& InputSimulator::control(const WindowSnapshot& window, std::string_view name) const
{
    const ControlSnapshot* found = FindControl(window, name);
    if (found == nullptr) {
        throw ScenarioFailure("the window " + quoted(window.caption) + " has no control " + std::string(name));
    }
    return *found;
}

InputSimulator::Target InputSimulator::visibleControl(std::string_view name) const
{
    Target target;
    target.window = window();
    target.control = &control(*target.window, name);
    if (!target.control->visible) {
        throw ScenarioFailure("the control " + std::string(name) + " of " + quoted(target.window->caption) +
                              " is not visible");
    }
    return target;
}

const ListSnapshot& InputSimulator::listOf(const Target& target, std::string_view name) const
{
    if (!target.control->list) {
        throw ScenarioFailure("the control " + std::string(name) + " is no list");
    }
    if (target.control->list->rowHeight <= 0) {
        throw ScenarioFailure("the list " + std::string(name) + " has no rows to click");
    }
    return *target.control->list;
}

void InputSimulator::send(const WindowSnapshot& window, InputMessage input)
{
    if (window.suspended && !std::holds_alternative<PlaceInput>(input)) {
        throw ScenarioFailure("the window " + quoted(window.caption) +
                              " waits under another window of its thread and takes no input");
    }
    m_backend.raise(window.id);
    // Working in another window makes it the active one, as a click does on a desktop.
    if (window.id != m_activeWindow && !std::holds_alternative<PlaceInput>(input)) {
        m_activeWindow = window.id;
        SendInput(window.id, FocusInput{0});
    }
    SendInput(window.id, std::move(input));
}

void InputSimulator::clickAt(const WindowSnapshot& window, int x, int y, int mouseKey, bool twice,
                             std::string_view what, std::chrono::milliseconds gap)
{
    const auto first = std::chrono::steady_clock::now();
    send(window, MouseInput{MouseInput::Kind::Move, 0, x, y});
    send(window, MouseInput{MouseInput::Kind::Press, mouseKey, x, y});
    send(window, MouseInput{MouseInput::Kind::Release, mouseKey, x, y});
    if (twice && gap.count() > 0) {
        waitUntilIdle(what);
        std::this_thread::sleep_until(first + gap);
    }
    if (twice) {
        send(window, MouseInput{MouseInput::Kind::DoubleClick, mouseKey, x, y});
        send(window, MouseInput{MouseInput::Kind::Release, mouseKey, x, y});
    }
    waitUntilIdle(what);
}

void InputSimulator::clickControl(std::string_view control, int mouseKey, bool twice)
{
    const Target target = visibleControl(control);
    const Rect& r = target.control->rect;
    if (r.width <= 0 || r.height <= 0) {
        throw ScenarioFailure("the control " + std::string(control) + " has no area to click");
    }
    clickAt(*target.window, r.x + r.width / 2, r.y + r.height / 2, mouseKey, twice,
            std::string(twice ? "the double click on " : "the click on ") + std::string(control));
}

void InputSimulator::click(std::string_view control, int mouseKey)
{
    clickControl(control, mouseKey, false);
}

void InputSimulator::doubleClick(std::string_view control, int mouseKey)
{
    clickControl(control, mouseKey, true);
}

void InputSimulator::scrollList(Target& target, std::string_view name, int firstRow)
{
    send(*target.window, ScrollInput{target.control->number, firstRow});
    waitUntilIdle("scrolling " + std::string(name));
    target = visibleControl(name);
}

InputSimulator::Target InputSimulator::listReadTo(std::string_view name, int& row)
{
    Target target = visibleControl(name);
    const ListSnapshot* list = &listOf(target, name);
    const auto scrollTo = [&](int firstRow) {
        scrollList(target, name, firstRow);
        list = &listOf(target, name);
    };
    // A list that holds a page of a longer file reads on when scrolled past its last row, as a person
    // scrolls down, and may let rows go at its top; the row keeps its count from the top as it was.
    while (row > list->rowCount && list->rowCount > 0) {
        // The last row held comes into view without asking for more.
        scrollTo(std::max(1, list->rowCount - visibleRows(*target.control, *list) + 1));
        const int lastRow = list->rowCount;
        const std::size_t lastIndex = static_cast<std::size_t>(lastRow - list->firstRow);
        if (lastIndex >= list->rows.size()) {
            break;
        }
        const std::vector<std::string> last = list->rows[lastIndex];
        // Beyond the last row, by fewer rows than the list shows, so that the last row stays in view.
        scrollTo(std::max(lastRow, list->firstRow + 1));
        // Where the last row went tells how many rows the list let go at its top.
        int movedTo = 0;
        for (std::size_t i = list->rows.size(); i-- > 0;) {
            if (list->rows[i] == last) {
                movedTo = list->firstRow + static_cast<int>(i);
                break;
            }
        }
        if (movedTo == 0 || (movedTo == lastRow && list->rowCount == lastRow)) {
            break; // nothing more to read
        }
        row -= lastRow - movedTo;
    }
    return target;
}

// A person scrolls a row into view before clicking it.
InputSimulator::Target InputSimulator::listShowingRow(std::string_view name, int& row, bool partly)
{
    const int asked = row;
    Target target = listReadTo(name, row);
    const ListSnapshot* list = &listOf(target, name);
    const auto scrollTo = [&](int firstRow) {
        scrollList(target, name, firstRow);
        list = &listOf(target, name);
    };
    if (row < 1 || row > list->rowCount) {
        throw ScenarioFailure("the list " + std::string(name) + " has no row " + std::to_string(asked) + " (it has " +
                              std::to_string(list->rowCount + (asked - row)) + ")");
    }
    const auto shown = [&] {
        const int rowsShown = partly ? rowsInSight(*target.control, *list) : visibleRows(*target.control, *list);
        return row >= list->firstRow && row < list->firstRow + rowsShown;
    };
    if (!shown()) {
        scrollTo(row);
        if (!shown()) {
            throw ScenarioFailure("row " + std::to_string(asked) + " of the list " + std::string(name) +
                                  " could not be scrolled into view");
        }
    }
    return target;
}

int InputSimulator::countAllRows(std::string_view list)
{
    scrollToFirstRow(list);
    const int past = std::numeric_limits<int>::max();
    int row = past;
    const Target target = listReadTo(list, row);
    return listOf(target, list).rowCount + (past - row);
}

// A list that holds a page of a longer file may have let rows go at its top; a person scrolls up until
// nothing more comes.
void InputSimulator::scrollToFirstRow(std::string_view name)
{
    Target target = visibleControl(name);
    for (;;) {
        if (listOf(target, name).firstRow != 1) {
            scrollList(target, name, 1);
        }
        const ListSnapshot before = listOf(target, name);
        if (before.rowCount == 0) {
            return;
        }
        scrollList(target, name, 0);
        const ListSnapshot& after = listOf(target, name);
        if (after.firstRow == 1 && after.rowCount == before.rowCount && after.rows == before.rows) {
            return;
        }
    }
}

std::vector<std::string> InputSimulator::readRow(std::string_view list, int row)
{
    const int asked = row;
    const Target target = listShowingRow(list, row);
    const ListSnapshot& rows = *target.control->list;
    const auto index = static_cast<std::size_t>(row - rows.firstRow);
    if (index >= rows.rows.size()) {
        throw ScenarioFailure("row " + std::to_string(asked) + " of the list " + std::string(list) + " is not shown");
    }
    return rows.rows[index];
}

void InputSimulator::clickRow(std::string_view list, int row, int column, int mouseKey, bool twice,
                              std::chrono::milliseconds gap)
{
    const int asked = row;
    const Target target = listShowingRow(list, row, true);
    const ListSnapshot& rows = *target.control->list;
    const Span span = columnSpan(*target.control, rows, column, list);
    const int y = rowMiddle(*target.control, rows, row);
    clickAt(*target.window, span.start + span.length / 2, y, mouseKey, twice,
            std::string(twice ? "the double click on row " : "the click on row ") + std::to_string(asked) + " of " +
                std::string(list),
            gap);
}

void InputSimulator::clickCell(std::string_view list, int row, int column, int mouseKey)
{
    clickRow(list, row, column, mouseKey, false);
}

void InputSimulator::doubleClickCell(std::string_view list, int row, int column, int mouseKey)
{
    clickRow(list, row, column, mouseKey, true);
}

void InputSimulator::doubleClickCell(std::string_view list, int row, int column, std::chrono::milliseconds gap,
                                     int mouseKey)
{
    clickRow(list, row, column, mouseKey, true, gap);
}

std::pair<const WindowSnapshot*, std::pair<int, int>> InputSimulator::headerCentre(const Target& target,
                                                                                   std::string_view list, int column)
{
    const ListSnapshot& rows = listOf(target, list);
    if (rows.headerHeight <= 0) {
        throw ScenarioFailure("the list " + std::string(list) + " has no header");
    }
    const Span span = columnSpan(*target.control, rows, column, list);
    return {target.window.get(), {span.start + span.length / 2, target.control->rect.y + rows.headerHeight / 2}};
}

void InputSimulator::clickHeader(std::string_view list, int column, int mouseKey)
{
    const Target target = visibleControl(list);
    const auto [window, at] = headerCentre(target, list, column);
    clickAt(*window, at.first, at.second, mouseKey, false,
            "the click on the header of column " + std::to_string(column) + " of " + std::string(list));
}

void InputSimulator::pressHeader(std::string_view list, int column, int mouseKey)
{
    if (m_heldKey != 0) {
        throw ScenarioFailure("a mouse button is still held");
    }
    const Target target = visibleControl(list);
    const auto [window, at] = headerCentre(target, list, column);
    send(*window, MouseInput{MouseInput::Kind::Move, 0, at.first, at.second});
    send(*window, MouseInput{MouseInput::Kind::Press, mouseKey, at.first, at.second});
    m_heldKey = mouseKey;
    m_mouse = {window->id, at.first, at.second};
    waitUntilIdle("the press on the header of column " + std::to_string(column) + " of " + std::string(list));
}

void InputSimulator::moveOverHeader(std::string_view list, int column)
{
    const Target target = visibleControl(list);
    const auto [window, at] = headerCentre(target, list, column);
    send(*window, MouseInput{MouseInput::Kind::Move, 0, at.first, at.second});
    m_mouse = {window->id, at.first, at.second};
    waitUntilIdle("moving the mouse over the header of column " + std::to_string(column) + " of " + std::string(list));
}

void InputSimulator::releaseMouse()
{
    if (m_heldKey == 0) {
        throw ScenarioFailure("no mouse button is held");
    }
    const std::shared_ptr<const WindowSnapshot> held = m_backend.window(m_mouse.window);
    if (!held) {
        throw ScenarioFailure("the window the mouse button was pressed in is gone");
    }
    const int key = m_heldKey;
    m_heldKey = 0;
    send(*held, MouseInput{MouseInput::Kind::Release, key, m_mouse.x, m_mouse.y});
    waitUntilIdle("releasing the mouse button");
}

void InputSimulator::clickColumnBorder(std::string_view list, int column, int mouseKey)
{
    const Target target = visibleControl(list);
    const ListSnapshot& rows = listOf(target, list);
    const Span span = columnSpan(*target.control, rows, column, list);
    if (rows.columns.empty() || !rows.columns[static_cast<std::size_t>(column - 1)].resizable) {
        throw ScenarioFailure("column " + std::to_string(column) + " of the list " + std::string(list) +
                              " cannot be resized");
    }
    // Just inside the column's right edge, in the header when the list has one.
    const int y = target.control->rect.y +
                  (rows.headerHeight > 0 ? rows.headerHeight / 2 : rows.headerHeight + rows.rowHeight / 2);
    clickAt(*target.window, span.start + span.length - 1, y, mouseKey, false,
            "the click on the border of column " + std::to_string(column) + " of " + std::string(list));
}

void InputSimulator::moveMouse(std::string_view control)
{
    const Target target = visibleControl(control);
    const Rect& r = target.control->rect;
    send(*target.window, MouseInput{MouseInput::Kind::Move, 0, r.x + r.width / 2, r.y + r.height / 2});
    m_mouse = {target.window->id, r.x + r.width / 2, r.y + r.height / 2};
    waitUntilIdle("moving the mouse to " + std::string(control));
}

void InputSimulator::moveMouse(int x, int y)
{
    const std::shared_ptr<const WindowSnapshot> target = window();
    send(*target, MouseInput{MouseInput::Kind::Move, 0, x, y});
    m_mouse = {target->id, x, y};
    waitUntilIdle("moving the mouse to " + std::to_string(x) + "," + std::to_string(y));
}

void InputSimulator::moveMouseToCell(std::string_view list, int row, int column)
{
    const Target target = listShowingRow(list, row, true);
    const ListSnapshot& rows = *target.control->list;
    const Span span = columnSpan(*target.control, rows, column, list);
    const int y = rowMiddle(*target.control, rows, row);
    send(*target.window, MouseInput{MouseInput::Kind::Move, 0, span.start + span.length / 2, y});
    waitUntilIdle("moving the mouse to row " + std::to_string(row) + " of " + std::string(list));
}

void InputSimulator::focus(std::string_view name)
{
    Target target = visibleControl(name);
    send(*target.window, FocusInput{target.control->number});
    waitUntilIdle("putting the focus in " + std::string(name));
    target = visibleControl(name);
    if (!target.control->focused) {
        throw ScenarioFailure("the control " + std::string(name) + " did not take the focus");
    }
}

void InputSimulator::typeText(std::string_view name, std::string_view text, bool replacing)
{
    Target target = visibleControl(name);
    const ControlSnapshot* control = target.control;
    if (!takesTypedText(control->type)) {
        throw ScenarioFailure("the control " + std::string(name) + " (" + std::string(ControlKindName(control->type)) +
                              ") takes no typed text");
    }
    if (control->disabled || control->readOnly) {
        throw ScenarioFailure("the control " + std::string(name) + " is " +
                              (control->disabled ? "disabled" : "read-only") + ": nothing can be typed into it");
    }
    focus(name);
    target = visibleControl(name);
    if (target.control->richText) {
        // The box's editor types at the selection and sends the runtime the new RTF, as a display would.
        const WindowId window = target.window->id;
        const int number = target.control->number;
        if (replacing) {
            m_backend.selectRichText(window, number, 0, INT_MAX);
        }
        if (!m_backend.typeRichText(window, number, text)) {
            throw ScenarioFailure("the rich-text box " + std::string(name) + " takes no typed text");
        }
        waitUntilIdle("typing into " + std::string(name));
        return;
    }
    // An entry the keyboard brought the focus to shows its text selected: typing replaces it.
    const bool selected = target.control->focused && target.window->focusTextSelected;
    const std::string typed =
        replacing || selected ? std::string(text) : target.control->screenText + std::string(text);
    send(*target.window, TextInput{target.control->number, typed});
    waitUntilIdle("typing into " + std::string(name));
}

InputSimulator::Target InputSimulator::richBox(std::string_view name) const
{
    Target target = visibleControl(name);
    if (!target.control->richText) {
        throw ScenarioFailure("the control " + std::string(name) + " is no rich-text box");
    }
    return target;
}

void InputSimulator::choose(std::string_view name, std::string_view entry)
{
    const Target target = visibleControl(name);
    const ControlSnapshot& list = *target.control;
    if (list.type != ControlType::DROPLIST && list.type != ControlType::COMBO && list.type != ControlType::DROPCOMBO) {
        throw ScenarioFailure("the control " + std::string(name) + " is no drop list");
    }
    if (IsDisabled(*target.window, list)) {
        throw ScenarioFailure("the drop list " + std::string(name) + " is disabled");
    }
    const std::string wanted = UPPER(CLIP(entry));
    const auto found = std::find_if(list.entries.begin(), list.entries.end(),
                                    [&](const std::string& shown) { return UPPER(CLIP(shown)) == wanted; });
    if (found == list.entries.end()) {
        throw ScenarioFailure("the drop list " + std::string(name) + " has no entry " + quoted(entry));
    }
    send(*target.window, ActivateInput{list.number, static_cast<int>(found - list.entries.begin()) + 1});
    waitUntilIdle("choosing " + quoted(entry) + " in " + std::string(name));
}

void InputSimulator::select(std::string_view name, int start, int end)
{
    Target target = richBox(name);
    if (IsDisabled(*target.window, *target.control)) {
        throw ScenarioFailure("the rich-text box " + std::string(name) + " is disabled: nothing can be selected in it");
    }
    std::string text = ReadableText(target.control->screenText);
    const auto length = static_cast<int>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    if (start < 0 || end < 0 || start > length || end > length) {
        throw ScenarioFailure("the rich-text box " + std::string(name) + " holds " + std::to_string(length) +
                              " characters: " + std::to_string(start) + ".." + std::to_string(end) +
                              " lies outside them");
    }
    focus(name);
    target = richBox(name);
    m_backend.selectRichText(target.window->id, target.control->number, start, end);
    waitUntilIdle("selecting in " + std::string(name));
}

RichSelection InputSimulator::richLook(std::string_view name) const
{
    const Target target = richBox(name);
    const auto look = m_backend.richTextLook(target.window->id, target.control->number);
    if (!look) {
        throw ScenarioFailure("the rich-text box " + std::string(name) + " has not been shown yet");
    }
    return *look;
}

void InputSimulator::type(std::string_view control, std::string_view text)
{
    typeText(control, text, false);
}

void InputSimulator::replace(std::string_view control, std::string_view text)
{
    typeText(control, text, true);
}

void InputSimulator::key(std::string_view name)
{
    const auto code = KeyCodeFromName(name);
    if (!code) {
        throw ScenarioFailure("there is no key " + quoted(name));
    }
    // A rich-text box takes Enter itself and starts a new paragraph, as it does on the desktop; the window's
    // default button only gets the keys the box leaves.
    const auto owner = window();
    if (*code == KEY::Enter) {
        const auto focused =
            std::find_if(owner->controls.begin(), owner->controls.end(), [&](const ControlSnapshot& control) {
                return control.number == owner->focus && control.richText;
            });
        if (focused != owner->controls.end() && !focused->disabled && !focused->readOnly) {
            if (!m_backend.typeRichText(owner->id, focused->number, "\n")) {
                throw ScenarioFailure("the rich-text box takes no typed text");
            }
            waitUntilIdle("the key " + std::string(name));
            return;
        }
    }
    send(*owner, KeyInput{*code});
    waitUntilIdle("the key " + std::string(name));
}

void InputSimulator::key(int keyCode)
{
    send(*window(), KeyInput{keyCode});
    waitUntilIdle("the key " + std::to_string(keyCode));
}

void InputSimulator::chooseMenu(std::string_view item)
{
    auto owner = window();
    const bool byNumber = !item.empty() && (item.front() == '-' || (item.front() >= '0' && item.front() <= '9'));
    const ControlSnapshot* found = byNumber ? FindControl(*owner, item) : FindMenuItem(*owner, item);
    if (found == nullptr && owner->kind == WindowKind::MdiChild) {
        // The frame's menu serves the windows inside it.
        for (const auto& candidate : m_backend.windows()) {
            if (candidate->kind == WindowKind::Frame) {
                found = byNumber ? FindControl(*candidate, item) : FindMenuItem(*candidate, item);
                if (found != nullptr) {
                    owner = candidate;
                    break;
                }
            }
        }
    }
    if (found == nullptr || !IsMenuControl(*found)) {
        throw ScenarioFailure("the window " + quoted(owner->caption) + " has no menu item " + quoted(item));
    }
    const std::string path = MenuPath(*owner, *found);
    if (found->type != ControlType::MenuItemKind) {
        throw ScenarioFailure(quoted(path) + " is a menu, not an item to choose");
    }
    if (!found->visible || found->disabled) {
        throw ScenarioFailure("the menu item " + quoted(path) + " is " + (found->disabled ? "disabled" : "hidden"));
    }
    send(*owner, ActivateInput{found->number, 0});
    waitUntilIdle("choosing the menu item " + quoted(path));
}

void InputSimulator::place(std::string_view caption, const Rect& outer, std::string_view what)
{
    auto target = findWindow(caption);
    if (!target) {
        throw ScenarioFailure("no window " + quoted(caption) + " is open");
    }
    send(*target, PlaceInput{outer, false, false});
    waitUntilIdle(what);
}

void InputSimulator::moveWindow(std::string_view caption, int x, int y)
{
    auto target = findWindow(caption);
    if (!target) {
        throw ScenarioFailure("no window " + quoted(caption) + " is open");
    }
    Rect outer = target->outer;
    outer.x = x;
    outer.y = y;
    place(caption, outer, "moving the window " + quoted(caption));
}

void InputSimulator::resizeWindow(std::string_view caption, int width, int height)
{
    auto target = findWindow(caption);
    if (!target) {
        throw ScenarioFailure("no window " + quoted(caption) + " is open");
    }
    if (!target->resizable) {
        throw ScenarioFailure("the window " + quoted(caption) + " cannot be resized");
    }
    Rect outer = target->outer;
    outer.width = width;
    outer.height = height;
    place(caption, outer, "resizing the window " + quoted(caption));
}

void InputSimulator::closeWindow(std::string_view caption)
{
    auto target = findWindow(caption);
    if (!target) {
        throw ScenarioFailure("no window " + quoted(caption) + " is open");
    }
    send(*target, CloseInput{});
    waitUntilIdle("closing the window " + quoted(caption));
}

void InputSimulator::pause(std::chrono::milliseconds duration)
{
    std::this_thread::sleep_for(duration);
    waitUntilIdle("the wait");
}

void InputSimulator::waitUntilIdle(std::string_view what)
{
    waitUntilIdle(what, m_options.idleTimeout);
}

void InputSimulator::waitUntilIdle(std::string_view what, std::chrono::milliseconds timeout)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    // Headless dialogs are answered at once on the asking thread, so no thread waits for this backend.
    while (!RuntimeIsIdle({})) {
        if (Clock::now() > deadline) {
            m_settled = false;
            throw ScenarioFailure("the program did not settle within " + std::to_string(timeout.count()) +
                                  " ms after " + std::string(what));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    m_settled = true;
    const auto failures = m_backend.failures(m_failuresSeen);
    m_failuresSeen += failures.size();
    if (!failures.empty()) {
        std::string message;
        for (const auto& failure : failures) {
            message += message.empty() ? "" : "; ";
            message += failure;
        }
        throw ScenarioFailure(message);
    }
}

} // namespace rt

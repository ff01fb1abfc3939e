// The browse controller: paging through a view with keyset positions, orders, and the list's buttons.
#include "RecordBrowser.h"

#include "FileAccess.h"
#include "FileRelations.h"
#include "StepScale.h"
#include "WindowController.h"
#include "platform/data/View.h"
#include "platform/runtime/Control.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/LastError.h"
#include "platform/runtime/ListState.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Process.h"
#include "platform/runtime/PropertyTable.h"
#include "platform/runtime/Queue.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Window.h"

#include <algorithm>
#include <cmath>

namespace cl {

namespace {

// Rows read beyond those the list shows, so that a partly shown last row has its record and a short move
// does not need a read.
constexpr int pageSlack = 2;
// Rows one notch of the wheel or a step of the scroll bar beyond the page reads.
constexpr int mouseStep = 3;
// The page of a browse whose list is not on a window yet.
constexpr int rowsWithoutList = 20;

} // namespace

void RecordBrowser::Setup(int listControl, rt::FieldRef positionField, rt::View& view, rt::Queue& queue,
                          FileRelations& relations, WindowController& owner)
{
    const std::span<std::byte> buffer = queue.buffer();
    const std::byte* at = positionField.bytes().data();
    if (!positionField.valid() || at < buffer.data() ||
        at + positionField.bytes().size() > buffer.data() + buffer.size()) {
        rt::detail::recordProgrammerError(
            "RecordBrowser::Setup: the position field is not a field of the list's queue");
    }
    LISTCONTROL = listControl;
    POSITIONFIELD = positionField;
    m_positionOffset = static_cast<std::size_t>(at - buffer.data());
    QUEUE = &queue;
    RELATIONS = &relations;
    OWNER = &owner;
    Init(view);
    owner.AddComponent(*this);
    m_tornDown = false;
    m_readFailureReported = false;
}

int RecordBrowser::AddKeyOrder(StepScale& scale, int key)
{
    const int number = AddKeyOrder(key);
    m_orders[static_cast<std::size_t>(number - 1)].scale = &scale;
    return number;
}

void RecordBrowser::MapLongField(rt::FieldRef recordField, rt::FieldRef queueField)
{
    m_mappings.push_back({recordField, queueField, Copy::Long});
}

void RecordBrowser::MapField(rt::FieldRef recordField, rt::FieldRef queueField)
{
    m_mappings.push_back({recordField, queueField, Copy::Any});
}

void RecordBrowser::MapStringField(rt::FieldRef recordField, rt::FieldRef queueField)
{
    m_mappings.push_back({recordField, queueField, Copy::String});
}

void RecordBrowser::FillRow()
{
    QUEUE->ClearQueueBuffer();
    for (const Mapping& mapping : m_mappings) {
        const auto from = mapping.from.bytes();
        const auto to = mapping.to.bytes();
        if (mapping.copy == Copy::Long) {
            mapping.to.setInteger(mapping.from.integer());
        } else if (mapping.from.type() == mapping.to.type() && from.size() == to.size()) {
            std::copy(from.begin(), from.end(), to.begin());
        } else {
            mapping.to.setText(mapping.from.text());
        }
    }
    POSITIONFIELD.setText(VIEW->position());
}

int RecordBrowser::FillPage(int direction)
{
    if (VIEW == nullptr || QUEUE == nullptr || !useFile() || (direction != FillForward && direction != FillBackward)) {
        return 0;
    }
    const bool forward = direction == FillForward;
    const int size = pageSize();
    // Taken before the read: a change committed while the page is read then still shows as one to catch up.
    m_readVersion = fileVersion();
    std::vector<RowBytes> rows;
    VIEW->reset();
    while (static_cast<int>(rows.size()) < size && readNext(forward)) {
        rows.push_back(readRow());
    }
    // One record more tells whether the page reaches the other end, so that a list of exactly a page's
    // records shows its whole.
    m_filledToEnd = static_cast<int>(rows.size()) < size || !readNext(forward);
    if (!forward) {
        std::reverse(rows.begin(), rows.end());
    }
    setPage(rows);
    m_filledPage = size;
    return static_cast<int>(rows.size());
}

int RecordBrowser::SwitchOrder(int order, bool force)
{
    if (VIEW == nullptr || order < 1 || order > static_cast<int>(m_orders.size()) || !useFile()) {
        return 0;
    }
    const bool changed = order != CURRENTORDER;
    if (force) {
        // A reload the user asked for (a search, its reset) says again when it cannot read every record.
        m_readFailureReported = false;
    }
    // The selected record is read before the order changes: its position means nothing in another order.
    Anchor anchor = captureAnchor(force);
    const std::string before = appliedOrder();
    if ((changed || force) && !applyOrder(m_orders[static_cast<std::size_t>(order - 1)])) {
        return 0;
    }
    CURRENTORDER = order;
    if (appliedOrder() != before) {
        anchor.fallback.clear();
    }
    loadAround(anchor);
    return changed ? 1 : 0;
}

int RecordBrowser::UseTemporaryOrder(std::string_view orderText, int)
{
    const int order = std::max(CURRENTORDER, 1);
    if (order > static_cast<int>(m_orders.size())) {
        return 0;
    }
    const std::size_t last = orderText.find_last_not_of(' ');
    Order temporary{0, std::string(orderText.substr(0, last == std::string_view::npos ? 0 : last + 1)), nullptr};
    if (!resolve(temporary)) {
        return 0;
    }
    Order& current = m_orders[static_cast<std::size_t>(order - 1)];
    if (!m_savedOrder) {
        m_savedOrder.emplace(order, current);
    }
    temporary.scale = current.scale;
    current = std::move(temporary);
    SwitchOrder(order, true);
    return 1;
}

void RecordBrowser::RestoreSavedOrder()
{
    if (!m_savedOrder) {
        return;
    }
    auto [number, order] = std::move(*m_savedOrder);
    m_savedOrder.reset();
    if (number >= 1 && number <= static_cast<int>(m_orders.size())) {
        m_orders[static_cast<std::size_t>(number - 1)] = std::move(order);
    }
    if (CURRENTORDER != 0) {
        SwitchOrder(CURRENTORDER, true);
    }
}

void RecordBrowser::ReloadOrder(bool force)
{
    SwitchOrder(CURRENTORDER > 0 ? CURRENTORDER : 1, force);
}

void RecordBrowser::RegisterAlerts()
{
    rt::Control* control = list();
    if (control == nullptr) {
        return;
    }
    for (const auto& [button, key] : {std::pair{INSERTCONTROL, KEY::Insert}, std::pair{DELETECONTROL, KEY::Delete}}) {
        if (button != 0 && !control->hasAlert(key)) {
            control->setAlert(rt::MaxAlertSlots, key);
        }
    }
}

int RecordBrowser::TakeEvent()
{
    rt::Window* owner = window();
    if (m_tornDown || owner == nullptr || VIEW == nullptr || QUEUE == nullptr) {
        return Handler::CarryOn;
    }
    const rt::EventRecord event = owner->currentEvent();
    const int lastEvent = m_lastEvent;
    const int lastKey = m_lastKey;
    int result = Handler::CarryOn;
    if (event.control == 0) {
        // A taller list shows more rows than the page holds; read them when there may be more.
        if (event.event == EVENT::Sized && m_filledPage > 0 && pageSize() > m_filledPage &&
            rowCount() >= m_filledPage) {
            Refresh(false);
        }
    } else if (event.control == LISTCONTROL) {
        const bool byKey = event.keyCode != 0;
        result = Handler::Consumed;
        switch (event.event) {
        case EVENT::ScrollUp:
        case EVENT::ScrollDown:
            scroll(event.event == EVENT::ScrollDown, byKey ? 1 : mouseRows(event.event == EVENT::ScrollDown), byKey);
            break;
        case EVENT::ScrollDrag:
            if (const rt::Control* control = list()) {
                scrollToShare(control->list->takeDroppedShare());
            }
            break;
        case EVENT::PageUp:
        case EVENT::PageDown:
            page(event.event == EVENT::PageDown, event.keyCode, lastEvent, lastKey);
            break;
        case EVENT::ScrollTop:
        case EVENT::ScrollBottom:
            toEnd(event.event == EVENT::ScrollTop);
            break;
        case EVENT::Accepted:
            if (KEY::base(event.keyCode) == KEY::MouseLeft2 && buttonUsable(CHANGECONTROL)) {
                Ask(Request::Change);
            } else {
                result = Handler::CarryOn;
            }
            break;
        case EVENT::AlertKey:
            if (event.keyCode == KEY::Insert && buttonUsable(INSERTCONTROL)) {
                Ask(Request::Insert);
            } else if (event.keyCode == KEY::Delete && buttonUsable(DELETECONTROL)) {
                Ask(Request::Delete);
            } else {
                result = Handler::CarryOn;
            }
            break;
        default:
            result = Handler::CarryOn;
            break;
        }
    } else if (event.event == EVENT::Accepted && event.control == INSERTCONTROL) {
        Ask(Request::Insert);
        result = Handler::Consumed;
    } else if (event.event == EVENT::Accepted && event.control == CHANGECONTROL) {
        Ask(Request::Change);
        result = Handler::Consumed;
    } else if (event.event == EVENT::Accepted && event.control == DELETECONTROL) {
        Ask(Request::Delete);
        result = Handler::Consumed;
    } else if (event.event == EVENT::Accepted && event.control == PRINTCONTROL) {
        PrintSelected();
        result = Handler::Consumed;
    }
    if (event.control == 0 && event.event == EVENT::LoseFocus) {
        m_away = true;
    } else if (event.control == 0 && m_away && !m_tornDown && rt::ActiveWindow() == owner->id() &&
               !owner->listClickInProgress()) {
        // The user came back: what another window changed meanwhile shows now. This waits for a window event
        // (such as its timer) rather than input, and for the end of a click or double click on the list, so
        // that no click finds its row replaced under it.
        m_away = false;
        catchUp();
    }
    if (event.event == EVENT::NewSelection && event.control == LISTCONTROL) {
        m_rowBeforeSelection = m_trackedRow;
    }
    m_trackedRow = selectedRow();
    m_lastEvent = event.event;
    m_lastKey = event.keyCode;
    return result;
}

void RecordBrowser::Refresh(bool force)
{
    if (m_tornDown || VIEW == nullptr || QUEUE == nullptr) {
        return;
    }
    ReloadOrder(force);
}

void RecordBrowser::SyncFromControls()
{
    readSelected();
}

void RecordBrowser::Teardown()
{
    m_tornDown = true;
}

void RecordBrowser::Ask(int request)
{
    if (OWNER == nullptr || ASKPROCEDURE == 0 || VIEW == nullptr) {
        return;
    }
    const int selected = selectedRow();
    if (request != Request::Insert && selected == 0) {
        return;
    }
    std::string description;
    if (request == Request::Insert) {
        OWNER->SyncFromControls();
    } else if (!takeSelected(true, description)) {
        return;
    }
    if (request == Request::Delete && !selectedRowCurrent() && !WindowController::askDeleteChanged(description)) {
        Refresh(false);
        return;
    }
    Anchor anchor;
    if (selected > 0) {
        anchor.row = selected;
        anchor.offset = std::clamp(selected - topRow(), 0, visibleRows() - 1);
        anchor.selected = true;
        anchor.fallback = rowPosition(selected);
    }
    if (request == Request::Insert &&
        (RELATIONS == nullptr || RELATIONS->ME == nullptr || RELATIONS->ME->PrimeAutoInc() != 0)) {
        return;
    }
    const int response = OWNER->CallProcedure(ASKPROCEDURE, request);
    if ((request == Request::Insert || request == Request::Change) && response == Response::Completed) {
        // The procedure left the record it wrote in the buffers: show it, selected.
        anchor.inBuffers = true;
        anchor.selected = true;
    } else {
        anchor.inBuffers = !anchor.fallback.empty() && VIEW->reget(anchor.fallback);
    }
    // A delete that found the record gone when it came to delete it: the same as finding it gone before.
    const bool gone = request == Request::Delete && response != Response::Completed && !anchor.inBuffers &&
                      !anchor.fallback.empty() && rt::LastErrorCode() == rt::EntryNotFoundError;
    loadAround(anchor);
    if (gone) {
        showGone(description);
    }
}

void RecordBrowser::PrintSelected()
{
    if (OWNER == nullptr || PRINTPROCEDURE == 0 || VIEW == nullptr) {
        return;
    }
    std::string description;
    if (selectedRow() == 0 || !takeSelected(false, description)) {
        return;
    }
    const bool current = selectedRowCurrent();
    OWNER->CallProcedure(PRINTPROCEDURE, Request::Print);
    if (!current) {
        Refresh(false);
    }
}

bool RecordBrowser::takeSelected(bool syncWindow, std::string& description)
{
    description = DescribeRow(selectedRow());
    m_selectedInBuffers = false;
    m_selectedGone = false;
    if (syncWindow) {
        OWNER->SyncFromControls();
    } else {
        readSelected();
    }
    if (m_selectedInBuffers) {
        return true;
    }
    // Never another record in its place: show the list as it is now instead.
    Refresh(false);
    if (m_selectedGone) {
        showGone(description);
    }
    return false;
}

void RecordBrowser::showGone(const std::string& description)
{
    // The reload selected a neighbour in the record's place; nothing stays selected, so that a second press
    // of a button cannot act on a record the user did not choose.
    select(0, 0);
    // The list behind the message shows the records as it says.
    if (rt::Window* owner = window()) {
        owner->showChangesNow();
    }
    reportGone(description);
}

std::string RecordBrowser::DescribeRow(int)
{
    return "The selected record";
}

void RecordBrowser::reportGone(const std::string& description)
{
    rt::ShowMessage(description + " was deleted in another window. The list now shows the records as they are.",
                    "Record Deleted", rt::ICON::Exclamation);
}

bool RecordBrowser::selectedRowCurrent()
{
    const int selected = selectedRow();
    const auto shown = QUEUE->row(selected);
    if (shown.empty()) {
        return true;
    }
    const RowBytes before(shown.begin(), shown.end());
    const RowBytes now = readRow();
    // The position may be spelled anew; only what the row shows counts.
    const std::size_t positionEnd = m_positionOffset + POSITIONFIELD.bytes().size();
    return now.size() == before.size() &&
           std::equal(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(m_positionOffset), now.begin()) &&
           std::equal(before.begin() + static_cast<std::ptrdiff_t>(positionEnd), before.end(),
                      now.begin() + static_cast<std::ptrdiff_t>(positionEnd));
}

std::uint64_t RecordBrowser::fileVersion()
{
    FileAccess* file = RELATIONS == nullptr ? nullptr : RELATIONS->ME;
    return file != nullptr && file->IsOpen() ? file->FILE->dataVersion() : 0;
}

void RecordBrowser::catchUp()
{
    if (fileVersion() == m_readVersion) {
        return;
    }
    // A selection whose record is gone moves to none rather than to a neighbour, so that a button the user
    // is pressing just now cannot act on another record.
    const bool gone = selectedRow() > 0 && !readSelected() && m_selectedGone;
    Refresh(false);
    if (gone) {
        select(0, 0);
    }
}

bool RecordBrowser::readNext(bool forward)
{
    if (forward ? VIEW->next() : VIEW->previous()) {
        return true;
    }
    const int code = rt::LastErrorCode();
    // The end of the records is no failure. A file that cannot be read must not look shorter than it is,
    // but one message per reload is enough however often scrolling tries again.
    if (code != rt::EntryNotFoundError && code != rt::NoError && !m_readFailureReported && RELATIONS != nullptr &&
        RELATIONS->ME != nullptr && RELATIONS->ME->ERRORS != nullptr) {
        m_readFailureReported = true;
        const std::string detail = rt::PushErrorText();
        RELATIONS->ME->ERRORS->ReportFileError(FileError::ListIncomplete, RELATIONS->ME->FILENAMEVALUE, code, detail);
    }
    return false;
}

bool RecordBrowser::useFile()
{
    return RELATIONS == nullptr || RELATIONS->ME == nullptr || RELATIONS->ME->UseFile() == 0;
}

rt::Window* RecordBrowser::window() const
{
    return OWNER == nullptr ? nullptr : OWNER->WINDOW;
}

rt::Control* RecordBrowser::list() const
{
    rt::Window* owner = window();
    rt::Control* control = owner == nullptr ? nullptr : owner->control(LISTCONTROL);
    return control != nullptr && control->list ? control : nullptr;
}

int RecordBrowser::visibleRows() const
{
    const rt::Control* control = list();
    return control == nullptr ? rowsWithoutList : control->list->visibleRows(*control);
}

int RecordBrowser::pageSize() const
{
    return visibleRows() + pageSlack;
}

int RecordBrowser::selectedRow() const
{
    const rt::Control* control = list();
    return control == nullptr ? 0 : control->list->selected(*control);
}

int RecordBrowser::topRow() const
{
    const rt::Control* control = list();
    return control == nullptr ? 1 : control->list->firstRow(*control);
}

int RecordBrowser::rowCount() const
{
    return QUEUE == nullptr ? 0 : static_cast<int>(QUEUE->QueueCount());
}

std::string RecordBrowser::rowPosition(int row) const
{
    const auto bytes = QUEUE->row(row);
    if (bytes.empty()) {
        return {};
    }
    const auto* text = reinterpret_cast<const char*>(bytes.data() + m_positionOffset);
    return rt::CLIP(std::string_view(text, POSITIONFIELD.bytes().size()));
}

std::string RecordBrowser::positionIn(const RowBytes& row) const
{
    const auto* text = reinterpret_cast<const char*>(row.data() + m_positionOffset);
    return rt::CLIP(std::string_view(text, POSITIONFIELD.bytes().size()));
}

void RecordBrowser::select(int row, int top)
{
    rt::Control* control = list();
    if (control == nullptr) {
        return;
    }
    if (top > 0) {
        control->list->scrollTo(*control, top);
    }
    control->list->select(*control, row);
    window()->markChanged();
}

RecordBrowser::RowBytes RecordBrowser::readRow()
{
    FillRow();
    const auto buffer = QUEUE->buffer();
    return RowBytes(buffer.begin(), buffer.end());
}

std::vector<RecordBrowser::RowBytes> RecordBrowser::currentRows() const
{
    std::vector<RowBytes> rows;
    for (int row = 1; row <= rowCount(); ++row) {
        const auto bytes = QUEUE->row(row);
        rows.emplace_back(bytes.begin(), bytes.end());
    }
    return rows;
}

void RecordBrowser::setPage(const std::vector<RowBytes>& rows)
{
    QUEUE->EmptyQueue();
    const auto buffer = QUEUE->buffer();
    for (const RowBytes& row : rows) {
        std::copy(row.begin(), row.end(), buffer.begin());
        QUEUE->AppendQueueEntry();
    }
    if (rt::Window* owner = window()) {
        owner->markChanged();
    }
}

std::vector<RecordBrowser::RowBytes> RecordBrowser::readOn(const std::string& from, bool forward, int most, bool* ended)
{
    if (ended != nullptr) {
        *ended = false;
    }
    if (most < 0 || (most == 0 && ended == nullptr) || from.empty() || !VIEW->resetTo(from)) {
        return {};
    }
    return readRows(forward, most, ended);
}

std::vector<RecordBrowser::RowBytes> RecordBrowser::readRows(bool forward, int most, bool* ended)
{
    std::vector<RowBytes> rows;
    while (static_cast<int>(rows.size()) < most && readNext(forward)) {
        rows.push_back(readRow());
    }
    if (ended != nullptr) {
        // One record more tells whether the rows read reach the end, also when none were asked for.
        *ended = (static_cast<int>(rows.size()) < most || !readNext(forward)) && VIEW->reachedEnd();
    }
    return rows;
}

int RecordBrowser::extend(bool forward, int count, int& dropped)
{
    dropped = 0;
    std::vector<RowBytes> rows = currentRows();
    if (rows.empty()) {
        return 0;
    }
    bool ended = false;
    std::vector<RowBytes> added = readOn(positionIn(forward ? rows.back() : rows.front()), forward, count, &ended);
    (forward ? m_atEnd : m_atStart) = ended;
    if (added.empty()) {
        return 0;
    }
    const int read = static_cast<int>(added.size());
    const auto page = static_cast<std::size_t>(pageSize());
    if (forward) {
        std::move(added.begin(), added.end(), std::back_inserter(rows));
        if (rows.size() > page) {
            dropped = static_cast<int>(rows.size() - page);
            rows.erase(rows.begin(), rows.begin() + dropped);
        }
    } else {
        rows.insert(rows.begin(), std::make_move_iterator(added.rbegin()), std::make_move_iterator(added.rend()));
        if (rows.size() > page) {
            dropped = static_cast<int>(rows.size() - page);
            rows.resize(page);
        }
    }
    if (dropped > 0) {
        (forward ? m_atStart : m_atEnd) = false;
    }
    setPage(rows);
    return read;
}

void RecordBrowser::scroll(bool forward, int count, bool byKey)
{
    if (rowCount() == 0) {
        // Records may have come since the list was read.
        const int read = FillPage(FillForward);
        m_atStart = true;
        m_atEnd = m_filledToEnd;
        if (read > 0) {
            select(1, 1);
        }
        showThumb();
        return;
    }
    const int selected = selectedRow();
    int dropped = 0;
    const int read = extend(forward, count, dropped);
    showThumb();
    if (read == 0) {
        return;
    }
    const int rows = rowCount();
    const int visible = visibleRows();
    if (byKey) {
        if (forward) {
            select(rows, 0);
        } else {
            select(1, 1);
        }
        return;
    }
    // The wheel and the scroll bar move the rows; the selection stays on its record while it is shown.
    const int top = forward ? std::max(1, rows - visible + 1) : 1;
    int row = 0;
    if (selected > 0) {
        row = std::clamp(forward ? selected - dropped : selected + read, top, std::min(rows, top + visible - 1));
    }
    select(row, top);
}

void RecordBrowser::page(bool forward, int keyCode, int lastEvent, int lastKey)
{
    const int rows = rowCount();
    const int visible = visibleRows();
    // The key has moved the selection as far as the page goes and reported that first; where it started
    // tells how far beyond the page it means to go.
    int before = lastEvent == EVENT::NewSelection && lastKey == keyCode ? m_rowBeforeSelection : selectedRow();
    if (forward && (before < 1 || before > rows || before + visible <= rows)) {
        before = rows;
    } else if (!forward && (before < 1 || before > rows || before - visible >= 1)) {
        before = 1;
    }
    scroll(forward, forward ? before + visible - rows : visible - before + 1, true);
}

void RecordBrowser::fillFromEnd(bool first)
{
    const std::vector<RowBytes> shown = currentRows();
    const int read = FillPage(first ? FillForward : FillBackward);
    (first ? m_atStart : m_atEnd) = true;
    (first ? m_atEnd : m_atStart) = m_filledToEnd;
    if (read == 0 && !shown.empty()) {
        // The filter ended the read at once from that end: go from the rows shown as far as it lets the
        // list go, a page at a time.
        setPage(shown);
        m_atStart = m_atEnd = false;
        int dropped = 0;
        while (extend(!first, pageSize(), dropped) > 0) {
        }
    }
}

void RecordBrowser::toEnd(bool first)
{
    fillFromEnd(first);
    if (rowCount() > 0) {
        select(first ? 1 : rowCount(), first ? 1 : 0);
    }
    showThumb();
}

void RecordBrowser::scrollToShare(int share)
{
    const int range = rt::ListState::ThumbRange;
    if (share < 0 || VIEW == nullptr || !useFile()) {
        return;
    }
    // The selection keeps its place among the rows shown, as when the wheel moves them.
    const int selected = selectedRow();
    const int visible = visibleRows();
    const int offset = selected > 0 ? std::clamp(selected - topRow(), 0, visible - 1) : -1;
    const int page = pageSize();
    int first = 0; // the row of the queue that the thumb's place names
    if (share > 0 && share < range && VIEW->resetToShare(static_cast<double>(share) / range)) {
        // The rows from that place on, and before them as many as the page has room for: at least one,
        // so that the list knows whether it shows the first record.
        std::vector<RowBytes> after = readRows(true, page - 1, &m_atEnd);
        if (!after.empty()) {
            std::vector<RowBytes> before =
                readOn(positionIn(after.front()), false, page - static_cast<int>(after.size()), &m_atStart);
            std::vector<RowBytes> rows;
            rows.reserve(before.size() + after.size());
            std::move(before.rbegin(), before.rend(), std::back_inserter(rows));
            std::move(after.begin(), after.end(), std::back_inserter(rows));
            setPage(rows);
            first = static_cast<int>(before.size()) + 1;
        }
    }
    if (first == 0) {
        // At either end, or no record lies after the place: the first or the last page.
        const bool start = share <= 0;
        fillFromEnd(start);
        first = start ? 1 : rowCount();
    }
    const int top = std::clamp(first, 1, std::max(1, rowCount() - visible + 1));
    select(offset < 0 ? 0 : std::min(top + offset, rowCount()), top);
    showThumb();
}

int RecordBrowser::mouseRows(bool forward)
{
    rt::Control* control = list();
    const int asked = control == nullptr ? 0 : control->list->takeOverscroll();
    if (asked == 0) {
        return mouseStep;
    }
    if ((asked > 0) != forward) {
        // A move the other way came since; its own event reads it.
        control->list->addOverscroll(asked);
        return 0;
    }
    // A move far beyond the page goes no further than a few pages: the thumb takes the user further.
    return std::min(std::abs(asked), 4 * pageSize());
}

void RecordBrowser::showThumb()
{
    rt::Control* control = list();
    if (control == nullptr) {
        return;
    }
    const int rows = rowCount();
    if (rows == 0 || (m_atStart && m_atEnd)) {
        control->list->setThumbSpan(-1, -1);
        window()->markChanged();
        return;
    }
    const int range = rt::ListState::ThumbRange;
    // Between the ends the order's values guess the place; the ends themselves only the first and the last
    // record show.
    auto guess = [&](int row) {
        const std::optional<double> share = VIEW->shareOf(rowPosition(row));
        return std::clamp(static_cast<int>(std::lround(share.value_or(0.5) * range)), 1, range - 1);
    };
    const int lastTop = std::max(1, rows - visibleRows() + 1);
    const int atFirst = m_atStart ? 0 : guess(1);
    int atLast = m_atEnd ? range : guess(lastTop);
    if (lastTop == 1 && !m_atEnd) {
        atLast = atFirst;
    }
    control->list->setThumbSpan(atFirst, std::max(atFirst, atLast));
    window()->markChanged();
}

RecordBrowser::Anchor RecordBrowser::captureAnchor(bool force)
{
    Anchor anchor;
    if (rowCount() == 0) {
        return anchor;
    }
    const int selected = selectedRow();
    const int row = selected > 0 ? selected : (force ? 0 : topRow());
    if (row == 0) {
        return anchor;
    }
    anchor.row = row;
    anchor.offset = std::clamp(row - topRow(), 0, visibleRows() - 1);
    anchor.selected = selected > 0;
    anchor.fallback = rowPosition(row);
    anchor.inBuffers = !anchor.fallback.empty() && VIEW->reget(anchor.fallback);
    return anchor;
}

bool RecordBrowser::readSelected()
{
    m_selectedInBuffers = false;
    m_selectedGone = false;
    if (VIEW == nullptr || !useFile()) {
        return false;
    }
    const int selected = selectedRow();
    const std::string position = selected > 0 ? rowPosition(selected) : std::string();
    m_selectedInBuffers = !position.empty() && VIEW->reget(position);
    m_selectedGone = !m_selectedInBuffers && !position.empty() && rt::LastErrorCode() == rt::EntryNotFoundError;
    return m_selectedInBuffers;
}

bool RecordBrowser::locateBufferRecord(RowBytes& row, std::string& position, bool& asked)
{
    // Limited to the buffers' values on every term of the order, the view holds that one record, and
    // reading it also asks the filter whether the list shows it.
    asked = false;
    const int field = lastTermField();
    if (field == 0 || !VIEW->limitToCurrentValue(field)) {
        return false;
    }
    const bool found = readNext(true);
    asked = found || VIEW->reachedEnd();
    if (found) {
        row = readRow();
        position = VIEW->position();
    }
    VIEW->limitToCurrentValue(RANGEFIELD);
    return found;
}

void RecordBrowser::loadAround(const Anchor& anchor)
{
    m_readVersion = fileVersion();
    RowBytes center;
    std::string position;
    bool asked = false;
    bool found = anchor.inBuffers && locateBufferRecord(center, position, asked);
    // Whether every record has been put to the filter: the record itself, and all after and before it.
    bool everyRecordAsked = asked && !anchor.fallback.empty();
    // The record itself is gone or filtered out: the one after it, or before it at the end.
    for (const bool forward : {true, false}) {
        if (found || anchor.fallback.empty()) {
            break;
        }
        const bool reset = VIEW->resetTo(anchor.fallback);
        if (reset && readNext(forward)) {
            center = readRow();
            position = VIEW->position();
            found = true;
        }
        everyRecordAsked = everyRecordAsked && reset && VIEW->reachedEnd();
    }
    if (!found && everyRecordAsked) {
        // The filter took none of them: the list is empty, without reading the whole file once more.
        VIEW->reset();
        setPage({});
        m_filledPage = pageSize();
        showThumb();
        return;
    }
    if (!found) {
        const bool selectFirst = anchor.row == 0 || anchor.selected;
        const int read = FillPage(FillForward);
        m_atStart = true;
        m_atEnd = m_filledToEnd;
        if (read > 0) {
            select(selectFirst ? 1 : 0, 1);
        }
        showThumb();
        return;
    }
    const int page = pageSize();
    const int wantedBefore = std::clamp(anchor.row - 1, 0, page - 1);
    std::vector<RowBytes> after = readOn(position, true, page - 1 - wantedBefore, &m_atEnd);
    std::vector<RowBytes> before = readOn(position, false, page - 1 - static_cast<int>(after.size()), &m_atStart);
    const int missing = page - 1 - static_cast<int>(before.size() + after.size());
    if (missing > 0 && static_cast<int>(after.size()) == page - 1 - wantedBefore) {
        // Near the start of the order: the rows that are not there before the record come after it.
        std::vector<RowBytes> more =
            readOn(after.empty() ? position : positionIn(after.back()), true, missing, &m_atEnd);
        std::move(more.begin(), more.end(), std::back_inserter(after));
    }
    std::vector<RowBytes> rows;
    rows.reserve(before.size() + 1 + after.size());
    std::move(before.rbegin(), before.rend(), std::back_inserter(rows));
    rows.push_back(std::move(center));
    std::move(after.begin(), after.end(), std::back_inserter(rows));
    setPage(rows);
    m_filledPage = page;
    const int row = static_cast<int>(before.size()) + 1;
    select(anchor.selected || anchor.row == 0 ? row : 0, std::max(1, row - anchor.offset));
    showThumb();
}

bool RecordBrowser::buttonUsable(int control) const
{
    if (control == 0) {
        return false;
    }
    rt::Window* owner = window();
    const rt::Control* button = owner == nullptr ? nullptr : owner->control(control);
    return button != nullptr && !button->disabled && rt::IsControlVisible(*owner, *button);
}

} // namespace cl

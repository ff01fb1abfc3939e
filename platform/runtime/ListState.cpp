// The state of a list: rows, selection, scrolling, hit tests, list properties and the list's snapshot.
#include "ListState.h"

#include "Control.h"
#include "Events.h"
#include "Properties.h"
#include "Queue.h"
#include "Text.h"
#include "Window.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace rt {

namespace {

constexpr int MaxFormatNumber = 32767; // the largest width or indent a format text can hold

std::string flag(bool value)
{
    return value ? "1" : "";
}

std::string number(std::int64_t value)
{
    return numberToText(value);
}

int clampToInt(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

std::optional<Justify> headerJustifyOf(int prop)
{
    switch (prop) {
    case PROP::HeaderJustifyLeft:
    case PROP::HeaderLeftIndent:
        return Justify::Left;
    case PROP::HeaderJustifyRight:
    case PROP::HeaderRightIndent:
        return Justify::Right;
    case PROP::HeaderJustifyCenter:
    case PROP::HeaderCenterIndent:
        return Justify::Center;
    case PROP::HeaderJustifyDecimal:
    case PROP::HeaderDecimalIndent:
        return Justify::Decimal;
    default:
        return std::nullopt;
    }
}

bool isColumnProperty(int prop)
{
    return prop >= PROP::ColumnExists && prop <= PROP::HeaderDecimalIndent;
}

bool isStyleProperty(int prop)
{
    return prop >= PROP::StyleFont && prop <= PROP::StyleSelectedBackColor;
}

// A queue entry read in place. FieldRef only reads here; the span is writable in type alone.
std::span<std::byte> entryBytes(const Queue& queue, int row)
{
    std::span<const std::byte> record = queue.row(row);
    return {const_cast<std::byte*>(record.data()), record.size()};
}

// Trailing blanks of a fixed-width field carry no meaning and would push right-justified cells aside; a
// text shown from a memo ends at its zero fill.
std::string fieldText(const FieldRef& field)
{
    std::string text = field.text();
    text.resize(std::min(text.size(), text.find('\0')));
    return CLIP(text);
}

} // namespace

ListState::ListState(std::string_view format)
{
    setFormat(format);
}

void ListState::setFormat(std::string_view format)
{
    ParsedListFormat parsed = parseListFormat(format);
    m_format = std::move(parsed.format);
    m_formatError = std::move(parsed.error);
}

int ListState::rowCount(const Control& list) const
{
    if (list.queue != nullptr) {
        return clampToInt(list.queue->QueueCount());
    }
    return static_cast<int>(entries(list).size());
}

std::vector<ListEntry> ListState::entries(const Control& list) const
{
    bool withIcons = !m_format.columns.empty() && m_format.columns.front().hasIcon();
    return parseListEntries(list.from, withIcons);
}

int ListState::headerHeight() const
{
    return m_format.hasHeaders() ? HeaderRowHeight : 0;
}

int ListState::visibleRows(const Control& list) const
{
    return std::max(1, (list.rect.height - headerHeight()) / m_rowHeight);
}

int ListState::selected(const Control& list) const
{
    return std::min(m_selected, rowCount(list));
}

int ListState::firstRow(const Control& list) const
{
    return std::clamp(m_firstRow, 1, lastTop(list));
}

int ListState::lastTop(const Control& list) const
{
    return std::max(1, rowCount(list) - visibleRows(list) + 1);
}

bool ListState::select(const Control& list, int row)
{
    int before = selected(list);
    row = std::clamp(row, 0, rowCount(list));
    m_selected = row;
    if (row > 0) {
        keepVisible(list, row);
    }
    return row != before;
}

void ListState::keepVisible(const Control& list, int row)
{
    int top = firstRow(list);
    int visible = visibleRows(list);
    if (row < top) {
        top = row;
    } else if (row >= top + visible) {
        top = row - visible + 1;
    }
    m_firstRow = top;
}

void ListState::scrollTo(const Control& list, int row)
{
    m_firstRow = row;
    m_firstRow = firstRow(list);
}

void ListState::setThumbSpan(int atFirst, int atLast)
{
    if (atFirst < 0 || atLast < 0) {
        m_thumbAtFirst = m_thumbAtLast = -1;
        return;
    }
    m_thumbAtFirst = std::clamp(atFirst, 0, ThumbRange);
    m_thumbAtLast = std::clamp(atLast, m_thumbAtFirst, ThumbRange);
}

int ListState::thumb(const Control& list) const
{
    if (m_thumbAtFirst < 0) {
        return -1;
    }
    const int last = lastTop(list);
    if (last == 1) {
        return m_thumbAtLast;
    }
    return m_thumbAtFirst + (m_thumbAtLast - m_thumbAtFirst) * (firstRow(list) - 1) / (last - 1);
}

int ListState::takeOverscroll()
{
    return std::exchange(m_overscroll, 0);
}

void ListState::addOverscroll(int rows)
{
    // A move the other way replaces one not yet read.
    m_overscroll = (rows < 0) == (m_overscroll < 0) ? m_overscroll + rows : rows;
}

int ListState::takeDroppedShare()
{
    return std::exchange(m_droppedShare, -1);
}

void ListState::dropThumb(int share)
{
    m_droppedShare = std::clamp(share, 0, ThumbRange);
}

bool ListState::handleKey(const Control& list, int keyCode)
{
    int count = rowCount(list);
    if (count == 0) {
        return false;
    }
    int current = selected(list);
    int top = firstRow(list);
    int page = visibleRows(list);
    int target = 0;
    switch (KEY::base(keyCode)) {
    case KEY::Up:
        target = current > 0 ? current - 1 : top;
        break;
    case KEY::Down:
        target = current > 0 ? current + 1 : top;
        break;
    case KEY::PageUp:
        target = current > 0 ? current - page : top;
        break;
    case KEY::PageDown:
        target = current > 0 ? current + page : top;
        break;
    case KEY::Home:
        target = 1;
        break;
    case KEY::End:
        target = count;
        break;
    default:
        return false;
    }
    return select(list, std::clamp(target, 1, count));
}

int ListState::columnLeft(int column) const
{
    int left = 0;
    for (int i = 1; i < column; ++i) {
        left += duToPixelsX(m_format.columns[static_cast<std::size_t>(i - 1)].width);
    }
    return left;
}

ListHit ListState::hitTest(const Control& list, int x, int y) const
{
    if (!list.rect.contains(x, y)) {
        return {};
    }
    int lx = x - list.rect.x;
    int ly = y - list.rect.y;
    ListHit hit;
    int header = headerHeight();
    if (ly < header) {
        hit.row = 0;
    } else {
        int row = firstRow(list) + (ly - header) / m_rowHeight;
        hit.row = row <= rowCount(list) ? row : -1;
    }
    int left = 0;
    for (std::size_t i = 0; i < m_format.columns.size(); ++i) {
        const ListColumn& column = m_format.columns[i];
        int right = left + duToPixelsX(column.width);
        // The border reaches into the next column, so it is tested before that column's cells.
        if (column.resizable() && lx >= right - ResizeBorder && lx < right + ResizeBorder) {
            hit.column = static_cast<int>(i) + 1;
            hit.zone = 1;
            return hit;
        }
        if (lx >= left && lx < right) {
            hit.column = static_cast<int>(i) + 1;
            return hit;
        }
        left = right;
    }
    return hit;
}

const ListColumn* ListState::column(std::optional<int> index) const
{
    if (!index || *index < 1 || *index > static_cast<int>(m_format.columns.size())) {
        return nullptr;
    }
    return &m_format.columns[static_cast<std::size_t>(*index - 1)];
}

ListColumn* ListState::column(std::optional<int> index)
{
    if (!index || *index < 1 || *index > static_cast<int>(m_format.columns.size())) {
        return nullptr;
    }
    return &m_format.columns[static_cast<std::size_t>(*index - 1)];
}

std::optional<Rect> ListState::cellRect(const Control& list, int columnNumber) const
{
    const ListColumn* cell = column(columnNumber);
    if (cell == nullptr) {
        return std::nullopt;
    }
    int width = duToPixelsX(cell->width);
    int x = columnLeft(columnNumber);
    if (cell->hasIcon()) {
        int icon = std::min(IconWidth, width);
        x += icon;
        width -= icon;
    }
    int row = selected(list);
    int top = firstRow(list);
    int offset = (row >= top && row < top + visibleRows(list)) ? row - top : 0;
    return Rect{list.rect.x + x, list.rect.y + headerHeight() + offset * m_rowHeight, width, m_rowHeight};
}

int ListState::editControl(int columnNumber) const
{
    auto it = m_edit.find(columnNumber);
    return it == m_edit.end() ? 0 : it->second;
}

void ListState::setEditControl(Control& list, Window& window, int columnNumber, int controlNumber)
{
    std::optional<Rect> cell = cellRect(list, columnNumber);
    Control* next = controlNumber != 0 ? window.control(controlNumber) : nullptr;
    if (!cell || controlNumber == list.number() || (controlNumber != 0 && next == nullptr)) {
        return;
    }
    int previous = editControl(columnNumber);
    if (previous != 0 && previous != controlNumber) {
        // The control leaves its role where it lay, its place now counted from the list's top-left corner.
        if (Control* old = window.control(previous)) {
            old->rect.x -= list.rect.x;
            old->rect.y -= list.rect.y;
        }
        m_edit.erase(columnNumber);
    }
    if (next == nullptr) {
        return;
    }
    std::erase_if(m_edit, [&](const auto& entry) { return entry.second == controlNumber; });
    m_edit[columnNumber] = controlNumber;
    next->rect = *cell;
}

const ListStyle& ListState::style(int numberOfStyle) const
{
    static const ListStyle none;
    auto it = m_styles.find(numberOfStyle);
    return it == m_styles.end() ? none : it->second;
}

std::optional<std::string> ListState::getProperty(const Control& list, const Window& window, int prop,
                                                  std::optional<int> index) const
{
    switch (prop) {
    case PROP::Format:
        return m_format.text();
    case PROP::HeaderHeight:
        return number(window.toUnitsY(headerHeight()));
    case PROP::VScroll:
        return flag(list.vscroll);
    case PROP::Selected:
        return number(selected(list));
    case PROP::Edit:
        return column(index) != nullptr ? number(editControl(*index)) : std::string();
    case PROP::LineHeight:
        return number(window.toUnitsY(m_rowHeight));
    case PROP::PressRow:
        return number(press.row);
    case PROP::PressColumn:
        return number(press.column);
    case PROP::PressZone:
        return number(press.zone);
    case PROP::HoverRow:
        return number(hover.row);
    case PROP::HoverColumn:
        return number(hover.column);
    case PROP::HoverZone:
        return number(hover.zone);
    case PROP::HoverText:
        return cellText(list, hover.row, hover.column);
    case PROP::ReleaseRow:
        return number(release.row);
    case PROP::ReleaseColumn:
        return number(release.column);
    case PROP::ReleaseZone:
        return number(release.zone);
    default:
        break;
    }
    if (isColumnProperty(prop)) {
        return getColumnProperty(window, prop, index);
    }
    if (isStyleProperty(prop)) {
        return getStyleProperty(prop, index);
    }
    return std::nullopt;
}

std::optional<std::string> ListState::getColumnProperty(const Window& window, int prop, std::optional<int> index) const
{
    const ListColumn* cell = column(index);
    if (prop == PROP::ColumnExists) {
        return flag(cell != nullptr);
    }
    if (cell == nullptr) {
        return std::string();
    }
    switch (prop) {
    case PROP::ColumnWidth:
        return number(window.toUnitsX(duToPixelsX(cell->width)));
    case PROP::ColumnHeaderText:
        return cell->header;
    case PROP::ColumnFieldNumber:
        return number(cell->field);
    case PROP::ColumnHasIcon:
        return flag(cell->hasIcon());
    case PROP::ColumnStyle:
        return number(cell->style);
    case PROP::HeaderJustifyLeft:
    case PROP::HeaderJustifyRight:
    case PROP::HeaderJustifyCenter:
    case PROP::HeaderJustifyDecimal:
        return flag(cell->effectiveHeaderJustify() == headerJustifyOf(prop));
    case PROP::HeaderLeftIndent:
    case PROP::HeaderRightIndent:
    case PROP::HeaderCenterIndent:
    case PROP::HeaderDecimalIndent:
        return number(cell->effectiveHeaderJustify() == headerJustifyOf(prop) ? cell->effectiveHeaderIndent() : 0);
    default:
        return std::string();
    }
}

std::optional<std::string> ListState::getStyleProperty(int prop, std::optional<int> index) const
{
    if (!index || *index < 1 || *index > MaxStyle) {
        return std::string();
    }
    const ListStyle& s = style(*index);
    switch (prop) {
    case PROP::StyleFont:
        return s.font;
    case PROP::StyleFontSize:
        return number(s.fontSize);
    case PROP::StyleFontStyle:
        return number(s.fontStyle);
    case PROP::StyleTextColor:
        return number(s.textColor);
    case PROP::StyleBackColor:
        return number(s.backColor);
    case PROP::StyleSelectedTextColor:
        return number(s.selectedTextColor);
    case PROP::StyleSelectedBackColor:
        return number(s.selectedBackColor);
    default:
        return std::string();
    }
}

bool ListState::setProperty(Control& list, Window& window, int prop, std::optional<int> index, std::string_view value)
{
    int integer = clampToInt(textToInteger(value));
    switch (prop) {
    case PROP::Format:
        setFormat(value);
        break;
    case PROP::VScroll:
        list.vscroll = textIsTrue(value);
        break;
    case PROP::Selected:
        select(list, integer);
        break;
    case PROP::Edit:
        if (index) {
            setEditControl(list, window, *index, integer);
        }
        break;
    case PROP::LineHeight:
        if (int pixels = window.fromUnitsY(integer); pixels >= 1) {
            m_rowHeight = pixels;
        }
        break;
    case PROP::HeaderHeight:
    case PROP::PressRow:
    case PROP::PressColumn:
    case PROP::PressZone:
    case PROP::HoverRow:
    case PROP::HoverColumn:
    case PROP::HoverZone:
    case PROP::HoverText:
    case PROP::ReleaseRow:
    case PROP::ReleaseColumn:
    case PROP::ReleaseZone:
        return true; // read only
    default:
        if (isColumnProperty(prop)) {
            if (!setColumnProperty(window, prop, index, value)) {
                return true;
            }
        } else if (isStyleProperty(prop)) {
            if (!setStyleProperty(prop, index, value)) {
                return true;
            }
        } else {
            return false;
        }
        break;
    }
    window.markChanged();
    return true;
}

bool ListState::setColumnProperty(Window& window, int prop, std::optional<int> index, std::string_view value)
{
    ListColumn* cell = column(index);
    if (cell == nullptr) {
        return false;
    }
    int integer = clampToInt(textToInteger(value));
    switch (prop) {
    case PROP::ColumnWidth:
        if (integer < 0) {
            return false;
        }
        cell->width = std::min(pixelsToDuX(window.fromUnitsX(integer)), MaxFormatNumber);
        return true;
    case PROP::ColumnHeaderText: {
        // The format text cannot hold a "~" inside a header.
        std::string header(value);
        std::erase(header, '~');
        if (!cell->hasHeader && header.empty()) {
            return false;
        }
        cell->addHeaderPart();
        cell->header = std::move(header);
        return true;
    }
    case PROP::ColumnStyle:
        if (integer < 0 || integer > MaxStyle) {
            return false;
        }
        cell->setStyle(integer);
        return true;
    case PROP::HeaderLeftIndent:
    case PROP::HeaderRightIndent:
    case PROP::HeaderCenterIndent:
    case PROP::HeaderDecimalIndent:
        cell->setHeaderPlacement(*headerJustifyOf(prop), std::clamp(integer, -MaxFormatNumber, MaxFormatNumber));
        return true;
    default:
        return false; // read only
    }
}

bool ListState::setStyleProperty(int prop, std::optional<int> index, std::string_view value)
{
    if (!index || *index < 1 || *index > MaxStyle) {
        return false;
    }
    ListStyle& s = m_styles[*index];
    int integer = clampToInt(textToInteger(value));
    switch (prop) {
    case PROP::StyleFont:
        s.font = std::string(value);
        break;
    case PROP::StyleFontSize:
        s.fontSize = integer;
        break;
    case PROP::StyleFontStyle:
        s.fontStyle = integer;
        break;
    case PROP::StyleTextColor:
        s.textColor = integer;
        break;
    case PROP::StyleBackColor:
        s.backColor = integer;
        break;
    case PROP::StyleSelectedTextColor:
        s.selectedTextColor = integer;
        break;
    case PROP::StyleSelectedBackColor:
        s.selectedBackColor = integer;
        break;
    default:
        return false;
    }
    return true;
}

std::string ListState::cellText(const Control& list, int row, int column) const
{
    if (row < 1 || row > rowCount(list) || column < 1) {
        return {};
    }
    std::vector<ListEntry> fixed;
    if (list.queue == nullptr) {
        fixed = entries(list);
    }
    Row cells = readRow(list, list.queue == nullptr ? &fixed : nullptr, row);
    const auto index = static_cast<std::size_t>(column - 1);
    return index < cells.cells.size() ? std::move(cells.cells[index]) : std::string();
}

ListState::Row ListState::readRow(const Control& list, const std::vector<ListEntry>* entries, int row) const
{
    Row out;
    if (entries != nullptr) {
        const ListEntry& entry = (*entries)[static_cast<std::size_t>(row - 1)];
        if (m_format.columns.empty()) {
            out.cells.push_back(entry.text);
            return out;
        }
        for (std::size_t i = 0; i < m_format.columns.size(); ++i) {
            out.cells.push_back(i == 0 ? m_format.columns[i].picture.show(entry.text) : std::string());
        }
        return out;
    }
    std::span<std::byte> bytes = entryBytes(*list.queue, row);
    if (bytes.empty()) {
        return out;
    }
    const RecordLayout& layout = list.queue->layout();
    if (m_format.columns.empty()) {
        out.cells.push_back(fieldText(layout.fieldIn(1, bytes)));
        return out;
    }
    for (const ListColumn& column : m_format.columns) {
        out.cells.push_back(column.picture.show(fieldText(layout.fieldIn(column.field, bytes))));
        if (column.tipField != 0 && out.tip.empty()) {
            out.tip = fieldText(layout.fieldIn(column.tipField, bytes));
        }
    }
    return out;
}

std::string ListState::rowValue(const Control& list, const std::vector<ListEntry>* fixed, int row) const
{
    if (fixed != nullptr) {
        const ListEntry& entry = (*fixed)[static_cast<std::size_t>(row - 1)];
        return entry.value.empty() ? entry.text : entry.value;
    }
    std::span<std::byte> bytes = entryBytes(*list.queue, row);
    if (bytes.empty()) {
        return {};
    }
    int field = m_format.columns.empty() ? 1 : m_format.columns.front().field;
    return fieldText(list.queue->layout().fieldIn(field, bytes));
}

std::string ListState::selectedValue(const Control& list) const
{
    int row = selected(list);
    if (row == 0) {
        return {};
    }
    std::vector<ListEntry> fixed;
    if (list.queue == nullptr) {
        fixed = entries(list);
    }
    return rowValue(list, list.queue == nullptr ? &fixed : nullptr, row);
}

void ListState::selectValue(const Control& list, std::string_view value)
{
    std::vector<ListEntry> fixed;
    if (list.queue == nullptr) {
        fixed = entries(list);
    }
    std::optional<double> wanted = NUMERIC(value) ? parseNumber(value) : std::nullopt;
    int count = rowCount(list);
    for (int row = 1; row <= count; ++row) {
        std::string candidate = rowValue(list, list.queue == nullptr ? &fixed : nullptr, row);
        if (textEquals(candidate, value) || (wanted && NUMERIC(candidate) && parseNumber(candidate) == wanted)) {
            select(list, row);
            return;
        }
    }
    select(list, 0);
}

ListSnapshot ListState::snapshot(const Control& list, bool allRows) const
{
    ListSnapshot shot;
    for (const ListColumn& column : m_format.columns) {
        ListColumnSnapshot c;
        c.width = duToPixelsX(column.width);
        c.header = column.header;
        c.headerJustify = column.effectiveHeaderJustify();
        c.headerIndent = duToPixelsX(column.effectiveHeaderIndent());
        c.dataJustify = column.justify;
        c.dataIndent = duToPixelsX(column.indent.value_or(0));
        c.resizable = column.resizable();
        c.rightBorder = column.rightBorder();
        c.style = column.style;
        c.groupDepth = column.groupDepth;
        shot.columns.push_back(std::move(c));
    }
    if (!m_styles.empty()) {
        shot.styles.resize(static_cast<std::size_t>(m_styles.rbegin()->first));
        for (const auto& [numberOfStyle, s] : m_styles) {
            shot.styles[static_cast<std::size_t>(numberOfStyle - 1)] = s;
        }
    }
    shot.headerHeight = headerHeight();
    shot.rowHeight = m_rowHeight;
    shot.rowCount = rowCount(list);
    shot.selectedRow = selected(list);
    shot.vscroll = list.vscroll;
    shot.thumb = thumb(list);

    std::vector<ListEntry> fixed;
    if (list.queue == nullptr) {
        fixed = entries(list);
    }
    int last = shot.rowCount;
    if (!allRows) {
        shot.firstRow = firstRow(list);
        // A row partly below the bottom edge is still drawn.
        int space = std::max(0, list.rect.height - shot.headerHeight);
        int shown = std::max(1, (space + m_rowHeight - 1) / m_rowHeight);
        last = std::min(last, shot.firstRow + shown - 1);
    }
    for (int row = shot.firstRow; row <= last; ++row) {
        Row cells = readRow(list, list.queue == nullptr ? &fixed : nullptr, row);
        shot.rows.push_back(std::move(cells.cells));
        shot.tips.push_back(std::move(cells.tip));
    }
    return shot;
}

} // namespace rt

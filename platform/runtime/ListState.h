// The state of a list, combo box or drop list: its format, rows, selection, scrolling, mouse tracking,
// styles and column edit controls, with the list properties that read and write them.
#pragma once

#include "Geometry.h"
#include "ListFormat.h"
#include "Snapshot.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class Control;
class Window;

// Where a point of a list lies. `row` 0 is the header; -1 is no row (outside the list, or below the last
// row). `column` 0 is no column. `zone` 1 is the resize border at the right edge of a resizable column, 0
// the cell area.
struct ListHit {
    int row = -1;
    int column = 0;
    int zone = 0;
};

// One list style, set through the Style* properties; -1 is no colour. The snapshot carries it as it is.
using ListStyle = ListStyleSnapshot;

// The list is laid out from its control's rectangle without a border: the header row (when a column or
// group has a header) at the top, then rows of a fixed height; columns from the left edge, each as wide as
// its format says. An icon column's cell starts right of its icon. A list whose format has no columns
// shows field 1 (or the entry text) in one cell per row.
//
// Rows come from the control's queue, read in place without touching its record buffer; a drop list
// without a queue shows the entries of `Control::from`. Rows are numbered from 1 in queue order.
class ListState {
public:
    static constexpr int DefaultRowHeight = 16; // pixels
    static constexpr int HeaderRowHeight = 20;  // pixels
    static constexpr int ResizeBorder = 2;      // pixels on each side of a resizable column's right edge
    static constexpr int IconWidth = 16;        // pixels
    static constexpr int MaxStyle = 255;

    explicit ListState(std::string_view format = {});

    const ListFormat& format() const { return m_format; }
    // What the last format text held that could not be read; empty when it was read whole.
    const std::string& formatError() const { return m_formatError; }
    void setFormat(std::string_view format);

    int rowCount(const Control& list) const;
    int headerHeight() const; // pixels; 0 without a header row
    int rowHeight() const { return m_rowHeight; }
    // Whole rows that fit below the header, at least 1, so paging always moves.
    int visibleRows(const Control& list) const;

    // The selected row, 0 when none; a selection beyond the rows the queue holds now reads as its last row.
    int selected(const Control& list) const;
    // The top visible row, from 1, kept within the rows.
    int firstRow(const Control& list) const;
    // The top row when the list is scrolled as far down as its rows go.
    int lastTop(const Control& list) const;

    // Selects `row` (0 clears the selection; beyond the last row selects the last) and scrolls so that it
    // is visible. True when the selection changed.
    bool select(const Control& list, int row);
    // A drop list's fixed entries (its FROM text), when it has no queue.
    std::vector<ListEntry> entries(const Control& list) const;
    // Scrolls so that `row` is the top row as far as the rows allow; the selection stays.
    void scrollTo(const Control& list, int row);
    // A list that holds a page of a longer list shows on its thumb where its rows lie in the whole list, in
    // ThumbRange parts: `atFirst` with its first row at the top, `atLast` scrolled as far down as its rows
    // go, and in between as the rows scroll. -1 for both: the list holds all its rows.
    static constexpr int ThumbRange = 1000;
    void setThumbSpan(int atFirst, int atLast);
    // The thumb's place for the rows shown now; -1 when the list holds all its rows.
    int thumb(const Control& list) const;
    // How far the scrolls since the program last asked went beyond the rows held (negative: above the
    // first), so that the program reads as many rows as the user moved; 0 when none. Taking it clears it.
    int takeOverscroll();
    void addOverscroll(int rows);
    // Where the thumb was last dropped, until the program takes it; -1 when it was not dropped since.
    int takeDroppedShare();
    void dropThumb(int share);

    // Up, Down, PageUp, PageDown, Home and End (modifiers ignored) move the selection; with no row
    // selected they start from the top visible row. True when the selection changed.
    bool handleKey(const Control& list, int keyCode);

    // The row, column and zone at a point given in window client pixels.
    ListHit hitTest(const Control& list, int x, int y) const;
    // The cell of `column` (from 1) in the selected row, or the top visible row when the selection is not
    // visible, in window client pixels; none for a column the format does not have.
    std::optional<Rect> cellRect(const Control& list, int column) const;
    // The edit control laid over a column's cells; 0 when none.
    int editControl(int column) const;

    const ListStyle& style(int number) const;

    // List properties. A property that is not a list property gives no value (getProperty) or false
    // (setProperty), so the general property table can answer it; a list property that cannot be written,
    // or a value it refuses, is still answered (true) and changes nothing. Column properties are indexed by
    // column from 1, style properties by style number 1 to MaxStyle; a column or style out of range reads as
    // empty. HeaderHeight, LineHeight and ColumnWidth are in the window's units; indents are dialog units as
    // in the format. Truth values read as "1" or "".
    std::optional<std::string> getProperty(const Control& list, const Window& window, int prop,
                                           std::optional<int> index) const;
    bool setProperty(Control& list, Window& window, int prop, std::optional<int> index, std::string_view value);

    // Drop lists: the value of the selected row (its "#value", else its text; for a queue, the first
    // column's field), and selecting the first row whose value equals a text (blank-padded, or as numbers).
    std::string selectedValue(const Control& list) const;
    void selectValue(const Control& list, std::string_view value);

    // The visible rows through the columns' pictures; with `allRows` every row from the first (what a drop
    // list shows when it drops down).
    ListSnapshot snapshot(const Control& list, bool allRows = false) const;

    // The last press, the point under the moving mouse and the last release, as the input handling records
    // them (from hitTest); read through the Press*, Hover* and Release* properties.
    ListHit press;
    ListHit hover;
    ListHit release;

private:
    struct Row {
        std::vector<std::string> cells;
        std::string tip;
    };

    ListColumn* column(std::optional<int> index);
    const ListColumn* column(std::optional<int> index) const;
    int columnLeft(int column) const; // pixels from the list's left edge
    // `entries`: the drop list's fixed entries, when it has no queue.
    Row readRow(const Control& list, const std::vector<ListEntry>* entries, int row) const;
    // What `column` (from 1) of `row` shows; empty for the header, a row beyond the last and no column.
    std::string cellText(const Control& list, int row, int column) const;
    std::string rowValue(const Control& list, const std::vector<ListEntry>* entries, int row) const;
    void keepVisible(const Control& list, int row);
    void setEditControl(Control& list, Window& window, int column, int control);
    std::optional<std::string> getColumnProperty(const Window& window, int prop, std::optional<int> index) const;
    bool setColumnProperty(Window& window, int prop, std::optional<int> index, std::string_view value);
    std::optional<std::string> getStyleProperty(int prop, std::optional<int> index) const;
    bool setStyleProperty(int prop, std::optional<int> index, std::string_view value);

    ListFormat m_format;
    std::string m_formatError;
    int m_rowHeight = DefaultRowHeight;
    int m_selected = 0;
    int m_firstRow = 1;
    int m_thumbAtFirst = -1;
    int m_thumbAtLast = -1;
    int m_overscroll = 0;
    int m_droppedShare = -1;
    std::map<int, int> m_edit; // column -> control
    std::map<int, ListStyle> m_styles;
};

} // namespace rt

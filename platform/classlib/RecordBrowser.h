// The class library's browse controller: a list that shows a data file through a view one page at a time,
// scrolls through the whole file, and inserts, changes, deletes and prints records through procedures.
#pragma once

#include "ViewController.h"
#include "WindowComponent.h"
#include "platform/runtime/RecordLayout.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rt {
class Control;
class Queue;
class Window;
} // namespace rt

namespace cl {

class FileRelations;
class StepScale;
class WindowController;

// The list's queue holds one page: the rows that fit the list and a few more. Each row keeps the view
// position of its record, from which reading resumes when the user moves beyond the page, so memory
// follows the page, not the file. The list asks for more rows with EVENT:ScrollUp, ScrollDown, PageUp,
// PageDown, ScrollTop and ScrollBottom (keys, the wheel, the scroll bar's arrows and trough), and for the
// rows at a place in the whole list with EVENT:ScrollDrag (its thumb dropped there). The thumb shows where
// the rows shown lie in the whole list: at the top only at the first record, at the bottom only at the last,
// and in between as the order's first free term guesses it.
class RecordBrowser : public ViewController, public WindowComponent {
public:
    // FillPage directions.
    static constexpr int FillForward = 1;  // from the start of the order: its first page
    static constexpr int FillBackward = 2; // from its end: the last page

    // Binds the browse to its list control, the queue's position field (a STRING that holds view
    // positions), the view, the list's queue and the file's relations, and makes it a component of `owner`.
    void Setup(int listControl, rt::FieldRef positionField, rt::View& view, rt::Queue& queue, FileRelations& relations,
               WindowController& owner);

    // An order on a key with its step scale; answers its number.
    int AddKeyOrder(StepScale& scale, int key);
    using ViewController::AddKeyOrder;

    // The fields copied from the file's buffers (record or memo) into a row: numbers, fields of any type,
    // and texts.
    void MapLongField(rt::FieldRef recordField, rt::FieldRef queueField);
    void MapField(rt::FieldRef recordField, rt::FieldRef queueField);
    void MapStringField(rt::FieldRef recordField, rt::FieldRef queueField);

    // Copies the mapped fields of the record just read into the queue's buffer and keeps the record's view
    // position in the position field.
    virtual void FillRow();
    // Reads a page into the queue from one end of the order; answers the rows read.
    virtual int FillPage(int direction);
    // Puts order `order` into effect and reloads the list, keeping the selected record in view where it can.
    // Answers 1 when the order changed.
    virtual int SwitchOrder(int order, bool force);
    // Keeps the current order aside (once: a second call keeps the first one aside), takes `orderText` as the
    // current order and reloads. A text the view cannot take changes nothing and reports nothing; answers 0
    // then, 1 otherwise. The browse has no locator; one that is passed is ignored.
    virtual int UseTemporaryOrder(std::string_view orderText, int locator = 0);
    // Puts back the order kept aside and reloads; nothing when none is kept.
    virtual void RestoreSavedOrder();
    virtual void ReloadOrder(bool force);

    // Window component.
    void RegisterAlerts() override;
    int TakeEvent() override;
    // Reloads the page around the selected row; with force from the first row of the order when no row is
    // selected.
    void Refresh(bool force) override;
    // Reads the selected row's record into the file's buffers.
    void SyncFromControls() override;
    void Teardown() override;

    int LISTCONTROL = 0;
    rt::FieldRef POSITIONFIELD;
    rt::Queue* QUEUE = nullptr;
    FileRelations* RELATIONS = nullptr;
    WindowController* OWNER = nullptr;
    int INSERTCONTROL = 0;
    int CHANGECONTROL = 0;
    int DELETECONTROL = 0;
    int PRINTCONTROL = 0;
    int ASKPROCEDURE = 0;
    int PRINTPROCEDURE = 0;

protected:
    // Runs an insert, change or delete through ASKPROCEDURE and brings the list up to date from the answer.
    // A change, delete or print acts on the record the selected row shows, read again by its identity; when
    // someone removed it meanwhile the user is told and the list reloaded, and a delete of a record changed
    // since its row was read asks first.
    virtual void Ask(int request);
    // Prints the selected record through PRINTPROCEDURE.
    virtual void PrintSelected();
    // How the messages about a row's record name it, as the start of a sentence.
    virtual std::string DescribeRow(int row);

private:
    using RowBytes = std::vector<std::byte>;

    enum class Copy { Long, Any, String };
    struct Mapping {
        rt::FieldRef from;
        rt::FieldRef to;
        Copy copy;
    };

    // Where the list stood before a reload, so that the reload can show the same record at the same place.
    struct Anchor {
        bool inBuffers = false; // the file's buffers hold the record to show
        std::string fallback;   // a position to read on from when that record is gone or filtered out
        int row = 0;            // the queue row it stood in, from 1
        int offset = 0;         // its distance from the top visible row
        bool selected = false;
    };

    // The file opens at its first use; reading through the view needs it open.
    bool useFile();
    // Reads the next or previous record through the view; a failure other than the end of the records is
    // reported once per forced reload.
    bool readNext(bool forward);
    rt::Window* window() const;
    rt::Control* list() const;
    int pageSize() const;
    int visibleRows() const;
    int selectedRow() const;
    int topRow() const;
    int rowCount() const;
    std::string rowPosition(int row) const;
    void select(int row, int top);

    RowBytes readRow();
    std::string positionIn(const RowBytes& row) const;
    std::vector<RowBytes> currentRows() const;
    void setPage(const std::vector<RowBytes>& rows);
    // With `ended`, tells whether the read came to the end of the records in its direction before `most`.
    std::vector<RowBytes> readOn(const std::string& from, bool forward, int most, bool* ended = nullptr);
    // The same from where the view stands.
    std::vector<RowBytes> readRows(bool forward, int most, bool* ended = nullptr);
    // Adds up to `count` records beyond one end of the page and drops as many at the other end as the page
    // size asks; answers the records added.
    int extend(bool forward, int count, int& dropped);

    Anchor captureAnchor(bool force);
    bool readSelected();
    // After readSelected: whether the selected row still shows what the record read holds.
    bool selectedRowCurrent();
    // Reads the selected row's record into the buffers (through the window's sync with `syncWindow`); when
    // that fails, reloads the list and tells the user when the record is gone. `description` names it.
    bool takeSelected(bool syncWindow, std::string& description);
    // The record a row showed is gone: selects nothing and tells the user.
    void showGone(const std::string& description);
    void reportGone(const std::string& description);
    // The file's data version, to tell later whether the list may be out of date.
    std::uint64_t fileVersion();
    // The window became the active one again: reloads the list when the file changed since it was read.
    void catchUp();
    // Finds the record in the file's buffers in the current order, through the filter; `asked` tells whether
    // the filter was asked about it.
    bool locateBufferRecord(RowBytes& row, std::string& position, bool& asked);
    void loadAround(const Anchor& anchor);
    // Moves the page by up to `count` records beyond its end; `byKey` moves the selection along.
    void scroll(bool forward, int count, bool byKey);
    // A page key went beyond the page: reads as many records as the key moves beyond it.
    void page(bool forward, int keyCode, int lastEvent, int lastKey);
    // The first or the last page; the rows shown stay when the filter ends the read at once from that end.
    void fillFromEnd(bool first);
    // Home and End.
    void toEnd(bool first);
    // The thumb was dropped at `share` (ListState::ThumbRange parts) of its way: shows the rows there.
    void scrollToShare(int share);
    // The rows the mouse moved beyond the page, as the list counted them; a few when it did not count.
    int mouseRows(bool forward);
    // Tells the list where its rows lie in the whole list, for its thumb.
    void showThumb();
    bool buttonUsable(int control) const;

    std::vector<Mapping> m_mappings;
    std::size_t m_positionOffset = 0;
    std::optional<std::pair<int, Order>> m_savedOrder;
    bool m_selectedInBuffers = false;
    bool m_selectedGone = false; // the last readSelected found the selected row's record removed
    int m_filledPage = 0;        // the page size the last full reload asked for
    // Whether the page is known to hold the first or the last record of the list.
    bool m_atStart = false;
    bool m_atEnd = false;
    bool m_filledToEnd = false; // the last FillPage read every record up to the other end
    // The list's selection as the last events left it: a page key reports its move only after it has moved
    // the selection within the page.
    int m_trackedRow = 0;
    int m_rowBeforeSelection = 0;
    int m_lastEvent = 0;
    int m_lastKey = 0;
    bool m_tornDown = false;
    bool m_readFailureReported = false;
    // The file's data version when the list was last read whole, and whether the window lost the focus since.
    std::uint64_t m_readVersion = 0;
    bool m_away = false;
};

} // namespace cl

// Column-header sorting of one list: a click on a header sorts the list by that column (again: reversed),
// Ctrl adds the column to the sort or reverses it there, Shift removes every sort. The headers carry the
// marks, and the owner receives the order text to put into effect.
#pragma once

#include "platform/runtime/FixedText.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace rt {
class Queue;
class View;
} // namespace rt

namespace brwext {

// One list column's header as the list had it at set-up, found again by the queue field it shows.
struct HeaderEntry {
    rt::CString<512> LISTHEADERTEXT;
    std::int32_t FIELDNO;
};

// One sorted column; it sorts descending exactly when PREVLISTSORTCOLUMN is minus LISTSORTCOLUMN.
struct SortColumn {
    std::int32_t LISTSORTCOLUMN;
    std::int32_t PREVLISTSORTCOLUMN;
};

// The owner drives it from its window's thread: Setup as the last step of the window's set-up,
// RegisterAlerts with the window's alert keys, HandleEvent for every event (a non-zero answer means the
// event is taken), ClearSort whenever the owner changes the list's order itself, Shutdown at teardown. The
// sorter reaches the owner only through ApplyOrder.
class HeaderSorter {
public:
    static constexpr std::size_t OrderTextSize = 10240;
    static constexpr int PlainClick = 1;   // left button
    static constexpr int ShiftClick = 257; // Shift + left button
    static constexpr int CtrlClick = 513;  // Ctrl + left button

    // HandleEvent answers.
    static constexpr int NotUsed = 0;
    static constexpr int Consumed = 1;
    static constexpr int RowSelected = 2;

    HeaderSorter();
    virtual ~HeaderSorter();
    HeaderSorter(const HeaderSorter&) = delete;
    HeaderSorter& operator=(const HeaderSorter&) = delete;

    // One term of the order text: the sign followed by the field name.
    virtual std::string MakeOrderField(std::string_view sign, std::string_view fieldName);
    // The owner puts the order into effect: terms joined by ",", padded with blanks to OrderTextSize; an
    // empty or blank text means the owner's own order.
    virtual void ApplyOrder(std::string_view orderText);
    // 1 when a column showing this queue field may sort: with a view, only the view's own fields.
    virtual int ColumnSortable(std::string_view fieldName);

    // The settings entry is read here and written at Shutdown only when both names are given and not blank.
    void Setup(rt::Queue& listQueue, int listControl, int initialColumn,
               std::optional<std::string_view> settingsFile = std::nullopt,
               std::optional<std::string_view> procedureName = std::nullopt, rt::View* view = nullptr);
    void RegisterAlerts();
    int HandleEvent();
    void Shutdown();
    void ClearSort();
    void ClearSortAndNotify();

    // The primary sort column, negative when it sorts descending.
    int CurrentSortColumn();
    std::string ColumnHeaderText(int column);
    // The upper-case name of the queue field the column shows; blank when there is none.
    std::string ColumnFieldName(int column);
    void RestoreHeaders();

    void SelectColumn();
    void UpdateSortQueue();
    void ApplySortOrder();
    // The row where FIRSTSORTFIELD lies in the list queue's order.
    int LocateFirstSortValue();

    void PressHeader();
    void ShowPressed();
    void ShowReleased();
    int MouseInRegion();
    int ColumnGroupDepth();

    rt::Queue* LISTQUEUE = nullptr;
    std::unique_ptr<rt::Queue> QUEUELISTHEADER;
    std::unique_ptr<rt::Queue> QUEUELISTSORT;
    int LISTCONTROL = 0;
    int REGIONCONTROL = 0; // non-zero while set up
    rt::String<255> INIFILENAME;
    rt::String<255> PROCEDURENAME;
    std::int16_t SORTORDER = 0;
    std::int16_t PREVSORTORDER = 0;
    std::uint8_t MOUSEREGIONSTATUS = 0; // 0 idle, 1 pressed over the region, 2 pressed off it
    std::uint8_t FORCECHANGESIGNORDER = 0;
    std::uint8_t FORCEFINDRECORD = 0;
    int LASTKEYCODE = 0;
    rt::String<1024> FIRSTSORTFIELD;
    rt::View* VIEW = nullptr;
    std::uint8_t DISABLENONVIEWCOLUMNS = 0;

private:
    // Header entry for the queue field; false when none.
    bool findHeader(int fieldNumber);
    bool sortsDescending() const;
    std::string settingsEntry() const;
    std::string fieldValue(int column);
    void setFieldValue(int column, std::string_view value);

    // The column whose header shows the pressed look, so that every pressed look is taken back once, on the
    // column it was given to, even when the click clears the sort.
    int m_pressedLook = 0;
};

} // namespace brwext

#include "HeaderSorter.h"

#include "platform/data/DataProperties.h"
#include "platform/runtime/ControlType.h"
#include "platform/runtime/EventFunctions.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Properties.h"
#include "platform/runtime/Queue.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/WindowFunctions.h"
#include "platform/settings/ProfileValues.h"

#include <algorithm>
#include <cstdlib>

namespace brwext {

namespace {

constexpr int MaxViewFields = 255;

int integerProperty(int control, int property, std::optional<int> index = std::nullopt)
{
    return static_cast<int>(rt::textToInteger(rt::GetProperty(control, property, index)));
}

bool truthProperty(int control, int property, std::optional<int> index = std::nullopt)
{
    return rt::textIsTrue(rt::GetProperty(control, property, index));
}

void setIntegerProperty(int control, int property, std::optional<int> index, int value)
{
    rt::SetProperty(control, property, index, rt::numberToText(static_cast<std::int64_t>(value)));
}

std::string cut(std::string_view text, std::size_t size)
{
    return std::string(text.substr(0, std::min(text.size(), size)));
}

const rt::RecordLayout& headerLayout()
{
    static const rt::RecordLayout layout =
        rt::RecordLayout::Builder(sizeof(HeaderEntry))
            .field("LISTHEADERTEXT", rt::FieldType::CString, offsetof(HeaderEntry, LISTHEADERTEXT),
                   sizeof(HeaderEntry::LISTHEADERTEXT))
            .field("FIELDNO", rt::FieldType::Long, offsetof(HeaderEntry, FIELDNO), sizeof(HeaderEntry::FIELDNO))
            .build();
    return layout;
}

const rt::RecordLayout& sortLayout()
{
    static const rt::RecordLayout layout =
        rt::RecordLayout::Builder(sizeof(SortColumn))
            .field("LISTSORTCOLUMN", rt::FieldType::Long, offsetof(SortColumn, LISTSORTCOLUMN),
                   sizeof(SortColumn::LISTSORTCOLUMN))
            .field("PREVLISTSORTCOLUMN", rt::FieldType::Long, offsetof(SortColumn, PREVLISTSORTCOLUMN),
                   sizeof(SortColumn::PREVLISTSORTCOLUMN))
            .build();
    return layout;
}

} // namespace

HeaderSorter::HeaderSorter() = default;
HeaderSorter::~HeaderSorter() = default;

std::string HeaderSorter::MakeOrderField(std::string_view sign, std::string_view fieldName)
{
    return std::string(sign) + std::string(fieldName);
}

void HeaderSorter::ApplyOrder(std::string_view) {}

int HeaderSorter::ColumnSortable(std::string_view fieldName)
{
    if (rt::textEquals(fieldName, "")) {
        return 0;
    }
    if (VIEW == nullptr || DISABLENONVIEWCOLUMNS == 0) {
        return 1;
    }
    const std::string wanted = rt::UPPER(fieldName);
    const int count = std::min(rt::GET_PROPERTY(*VIEW, rt::ViewFieldCount), MaxViewFields);
    for (int i = 1; i <= count; ++i) {
        rt::DataFile* file = rt::GET_PROPERTY(*VIEW, rt::ViewFieldFile, i);
        if (file == nullptr) {
            continue;
        }
        const std::string name = cut(rt::PushGroupFieldName(rt::GET_PROPERTY(*file, rt::FileRecordTriple),
                                                            rt::GET_PROPERTY(*VIEW, rt::ViewFieldNumber, i)),
                                     99);
        if (rt::textEquals(rt::UPPER(name), wanted)) {
            return 1;
        }
    }
    return 0;
}

std::string HeaderSorter::settingsEntry() const
{
    return "CurrentSortRow:" + rt::numberToText(static_cast<std::int64_t>(LISTCONTROL));
}

void HeaderSorter::Setup(rt::Queue& listQueue, int listControl, int initialColumn,
                         std::optional<std::string_view> settingsFile, std::optional<std::string_view> procedureName,
                         rt::View* view)
{
    if (REGIONCONTROL != 0) {
        return;
    }
    QUEUELISTHEADER = rt::NewQueue(headerLayout());
    QUEUELISTSORT = rt::NewQueue(sortLayout());

    REGIONCONTROL = rt::CreateControl(0, rt::ControlType::REGION, 0, rt::Rect{0, 0, 1, 1});
    rt::SetProperty(REGIONCONTROL, PROP::Width, "1");
    rt::SetProperty(REGIONCONTROL, PROP::Height, "1");
    rt::SetProperty(REGIONCONTROL, PROP::Disable, "0");
    rt::SetProperty(REGIONCONTROL, PROP::Imm, "1");
    rt::SetProperty(REGIONCONTROL, PROP::Hide, "1");
    ShowReleased();

    LISTQUEUE = &listQueue;
    LISTCONTROL = listControl;
    FORCECHANGESIGNORDER = 0;
    LASTKEYCODE = PlainClick;
    FIRSTSORTFIELD = "";

    int column = initialColumn;
    if (settingsFile && !rt::textEquals(*settingsFile, "") && procedureName && !rt::textEquals(*procedureName, "")) {
        INIFILENAME = *settingsFile;
        PROCEDURENAME = *procedureName;
        const std::string stored = rt::CLIP(
            cut(rt::GETINI(rt::CLIP(PROCEDURENAME.view()), settingsEntry(), "?", rt::CLIP(INIFILENAME.view())), 100));
        if (stored != "?") {
            column = static_cast<int>(rt::textToInteger(stored));
        }
    }

    DISABLENONVIEWCOLUMNS = 1;
    if (view != nullptr) {
        VIEW = view;
    }

    const int absolute = std::abs(column);
    if (column == 0) {
        SORTORDER = 0;
        PREVSORTORDER = 0;
    } else if (truthProperty(LISTCONTROL, PROP::ColumnExists, absolute) &&
               integerProperty(LISTCONTROL, PROP::ColumnWidth, absolute) > 0) {
        SORTORDER = static_cast<std::int16_t>(absolute);
        PREVSORTORDER = static_cast<std::int16_t>(column);
    } else {
        SORTORDER = 1;
        PREVSORTORDER = 1;
    }

    for (int c = 1; truthProperty(LISTCONTROL, PROP::ColumnExists, c); ++c) {
        HeaderEntry& entry = QUEUELISTHEADER->bufferAs<HeaderEntry>();
        entry.LISTHEADERTEXT = cut(rt::GetProperty(LISTCONTROL, PROP::ColumnHeaderText, c), 511);
        entry.FIELDNO = integerProperty(LISTCONTROL, PROP::ColumnFieldNumber, c);
        QUEUELISTHEADER->AppendQueueEntry();
    }

    setIntegerProperty(LISTCONTROL, PROP::Alrt, 255, PlainClick);
    MOUSEREGIONSTATUS = 0;

    if (column != 0) {
        UpdateSortQueue();
        ApplySortOrder();
        if (FORCEFINDRECORD == 1 && LISTQUEUE->GetQueueAt(1)) {
            FIRSTSORTFIELD = fieldValue(SORTORDER);
        }
    }
}

void HeaderSorter::RegisterAlerts()
{
    setIntegerProperty(0, PROP::Alrt, 255, ShiftClick);
    setIntegerProperty(0, PROP::Alrt, 255, CtrlClick);
}

void HeaderSorter::Shutdown()
{
    if (REGIONCONTROL == 0) {
        return;
    }
    if (!rt::textEquals(INIFILENAME.view(), "") && !rt::textEquals(PROCEDURENAME.view(), "")) {
        // The sorter reports nothing; a value that cannot be written is simply not kept.
        static_cast<void>(rt::WriteIniValue(rt::CLIP(PROCEDURENAME.view()), settingsEntry(),
                                            rt::numberToText(static_cast<std::int64_t>(CurrentSortColumn())),
                                            rt::CLIP(INIFILENAME.view())));
    }
    if (m_pressedLook != 0) {
        ShowReleased(); // torn down while a header is held: its text goes back in place
    }
    RestoreHeaders();
    QUEUELISTHEADER.reset();
    QUEUELISTSORT.reset();
    rt::DestroyControls(REGIONCONTROL);
    REGIONCONTROL = 0;
}

bool HeaderSorter::sortsDescending() const
{
    const SortColumn& entry = QUEUELISTSORT->bufferAs<SortColumn>();
    return entry.PREVLISTSORTCOLUMN == -entry.LISTSORTCOLUMN;
}

int HeaderSorter::CurrentSortColumn()
{
    if (REGIONCONTROL == 0) {
        return 0;
    }
    if (QUEUELISTSORT->QueueCount() == 0) {
        return SORTORDER;
    }
    QUEUELISTSORT->GetQueueAt(1);
    const int column = QUEUELISTSORT->bufferAs<SortColumn>().LISTSORTCOLUMN;
    return sortsDescending() ? -column : column;
}

bool HeaderSorter::findHeader(int fieldNumber)
{
    if (!QUEUELISTHEADER) {
        return false;
    }
    for (std::int64_t i = 1; i <= QUEUELISTHEADER->QueueCount(); ++i) {
        QUEUELISTHEADER->GetQueueAt(i);
        if (QUEUELISTHEADER->bufferAs<HeaderEntry>().FIELDNO == fieldNumber) {
            return true;
        }
    }
    return false;
}

std::string HeaderSorter::ColumnHeaderText(int column)
{
    if (!truthProperty(LISTCONTROL, PROP::ColumnExists, column) ||
        !findHeader(integerProperty(LISTCONTROL, PROP::ColumnFieldNumber, column))) {
        return {};
    }
    return rt::CLIP(QUEUELISTHEADER->bufferAs<HeaderEntry>().LISTHEADERTEXT.view());
}

std::string HeaderSorter::ColumnFieldName(int column)
{
    if (column == 0 || LISTQUEUE == nullptr || !truthProperty(LISTCONTROL, PROP::ColumnExists, column)) {
        return {};
    }
    const int field = integerProperty(LISTCONTROL, PROP::ColumnFieldNumber, column);
    if (!findHeader(field)) {
        return {};
    }
    return rt::UPPER(LISTQUEUE->PushQueueFieldName(field));
}

void HeaderSorter::RestoreHeaders()
{
    for (int c = 1; truthProperty(LISTCONTROL, PROP::ColumnExists, c); ++c) {
        if (findHeader(integerProperty(LISTCONTROL, PROP::ColumnFieldNumber, c))) {
            rt::SetProperty(LISTCONTROL, PROP::ColumnHeaderText, c,
                            QUEUELISTHEADER->bufferAs<HeaderEntry>().LISTHEADERTEXT.view());
        }
    }
}

void HeaderSorter::ClearSort()
{
    if (REGIONCONTROL != 0) {
        RestoreHeaders();
        QUEUELISTSORT->EmptyQueue();
    }
    SORTORDER = 0;
    PREVSORTORDER = 0;
}

void HeaderSorter::ClearSortAndNotify()
{
    ClearSort();
    ApplyOrder("");
}

int HeaderSorter::HandleEvent()
{
    if (REGIONCONTROL == 0) {
        return NotUsed;
    }
    const int event = rt::CurrentEvent();
    const int keyCode = rt::CurrentKeyCode();
    const bool sorterKey = keyCode == PlainClick || keyCode == ShiftClick || keyCode == CtrlClick;
    if (event == EVENT::PreAlert) {
        LASTKEYCODE = keyCode;
        if (sorterKey) {
            return Consumed;
        }
    }
    if (event == EVENT::AlertKey && keyCode == PlainClick && rt::EventControl() == LISTCONTROL &&
        truthProperty(LISTCONTROL, PROP::Visible)) {
        const int row = integerProperty(LISTCONTROL, PROP::PressRow);
        if (row == 0 && integerProperty(LISTCONTROL, PROP::PressZone) != 1 &&
            integerProperty(LISTCONTROL, PROP::PressColumn) > 0) {
            PressHeader();
            MOUSEREGIONSTATUS = 1;
            LASTKEYCODE = keyCode;
            return Consumed;
        }
        if (row > 0) {
            setIntegerProperty(LISTCONTROL, PROP::Selected, std::nullopt, row);
            rt::PostEvent(EVENT::NewSelection, LISTCONTROL);
            return RowSelected;
        }
    }
    if (event == EVENT::AlertKey && sorterKey) {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        rt::GetControlPosition(LISTCONTROL, x, y, width, height);
        const int mouseX = rt::EventMouseX();
        const int mouseY = rt::EventMouseY();
        const int headerHeight = integerProperty(LISTCONTROL, PROP::HeaderHeight);
        if (x <= mouseX && mouseX <= x + width - 1 && y <= mouseY && mouseY <= y + headerHeight - 1 &&
            truthProperty(LISTCONTROL, PROP::Visible) && integerProperty(LISTCONTROL, PROP::PressZone) != 1 &&
            integerProperty(LISTCONTROL, PROP::PressColumn) > 0) {
            PressHeader();
            MOUSEREGIONSTATUS = 1;
            LASTKEYCODE = keyCode;
            return Consumed;
        }
    }
    if (FORCEFINDRECORD == 1 && (event == EVENT::NewSelection || event == EVENT::Accepted) &&
        rt::EventControl() == LISTCONTROL) {
        LISTQUEUE->GetQueueAt(rt::ListChoice(LISTCONTROL));
        FIRSTSORTFIELD = fieldValue(std::abs(CurrentSortColumn()));
        rt::ShowMessage("FirstSortField=" + std::string(FIRSTSORTFIELD.view()));
    }
    if (rt::EventControl() == REGIONCONTROL) {
        switch (event) {
        case EVENT::MouseUp:
            if (MOUSEREGIONSTATUS == 1) {
                SelectColumn();
            } else {
                rt::SetProperty(REGIONCONTROL, PROP::Hide, "1");
            }
            MOUSEREGIONSTATUS = 0;
            rt::FocusControl(LISTCONTROL);
            break;
        case EVENT::MouseOut:
            if (MOUSEREGIONSTATUS == 1 && MouseInRegion() == 0) {
                ShowReleased();
                MOUSEREGIONSTATUS = 2;
            }
            break;
        case EVENT::MouseIn:
        case EVENT::MouseMove:
            if (MOUSEREGIONSTATUS == 2 && MouseInRegion() == 1) {
                ShowPressed();
                MOUSEREGIONSTATUS = 1;
            }
            break;
        default:
            break;
        }
    }
    return NotUsed;
}

void HeaderSorter::SelectColumn()
{
    const int column = integerProperty(LISTCONTROL, PROP::PressColumn);
    if (ColumnSortable(ColumnFieldName(column)) == 0) {
        return;
    }
    SORTORDER = static_cast<std::int16_t>(column);
    rt::SetProperty(REGIONCONTROL, PROP::Hide, "1");
    FORCECHANGESIGNORDER = 1;
    UpdateSortQueue();
    LISTQUEUE->GetQueueAt(rt::ListChoice(LISTCONTROL));
    ApplySortOrder();
    if (std::abs(PREVSORTORDER) != SORTORDER) {
        PREVSORTORDER = SORTORDER;
    }
    ShowReleased();
    if (FORCEFINDRECORD == 1) {
        rt::FocusControl(LISTCONTROL, LocateFirstSortValue());
    }
    rt::PostEvent(EVENT::NewSelection, LISTCONTROL);
}

void HeaderSorter::UpdateSortQueue()
{
    switch (LASTKEYCODE) {
    case PlainClick: {
        if (FORCECHANGESIGNORDER == 1) {
            PREVSORTORDER =
                static_cast<std::int16_t>(std::abs(PREVSORTORDER) == SORTORDER ? -PREVSORTORDER : SORTORDER);
        }
        QUEUELISTSORT->EmptyQueue();
        SortColumn& entry = QUEUELISTSORT->bufferAs<SortColumn>();
        entry.LISTSORTCOLUMN = SORTORDER;
        entry.PREVLISTSORTCOLUMN = PREVSORTORDER;
        QUEUELISTSORT->AppendQueueEntry();
        if (FORCEFINDRECORD == 1) {
            FIRSTSORTFIELD = fieldValue(SORTORDER);
        }
        return;
    }
    case CtrlClick: {
        for (std::int64_t i = 1; i <= QUEUELISTSORT->QueueCount(); ++i) {
            QUEUELISTSORT->GetQueueAt(i);
            SortColumn& entry = QUEUELISTSORT->bufferAs<SortColumn>();
            if (entry.LISTSORTCOLUMN == SORTORDER) {
                if (FORCECHANGESIGNORDER == 1) {
                    entry.PREVLISTSORTCOLUMN = -entry.PREVLISTSORTCOLUMN;
                    QUEUELISTSORT->PutQueueEntry();
                }
                return;
            }
        }
        SortColumn& entry = QUEUELISTSORT->bufferAs<SortColumn>();
        entry.LISTSORTCOLUMN = SORTORDER;
        entry.PREVLISTSORTCOLUMN = SORTORDER;
        QUEUELISTSORT->AppendQueueEntry();
        return;
    }
    case ShiftClick:
        ClearSortAndNotify();
        return;
    default:
        return;
    }
}

void HeaderSorter::ApplySortOrder()
{
    if (SORTORDER == 0) {
        return;
    }
    if (!truthProperty(LISTCONTROL, PROP::ColumnExists, SORTORDER) ||
        integerProperty(LISTCONTROL, PROP::ColumnWidth, SORTORDER) == 0) {
        SORTORDER = static_cast<std::int16_t>(std::abs(PREVSORTORDER));
        return;
    }
    RestoreHeaders();
    std::string order;
    const std::int64_t count = QUEUELISTSORT->QueueCount();
    for (std::int64_t i = 1; i <= count; ++i) {
        QUEUELISTSORT->GetQueueAt(i);
        const int column = QUEUELISTSORT->bufferAs<SortColumn>().LISTSORTCOLUMN;
        const std::string sign = sortsDescending() ? "-" : "+";
        const std::string position = count > 1 ? rt::numberToText(i) : std::string();
        rt::SetProperty(LISTCONTROL, PROP::ColumnHeaderText, column,
                        ColumnHeaderText(column) + "[" + sign + position + "]");
        const std::string term = MakeOrderField(
            sign, LISTQUEUE->PushQueueFieldName(integerProperty(LISTCONTROL, PROP::ColumnFieldNumber, column)));
        order = order.empty() ? term : rt::CLIP(order) + "," + term;
        order = cut(order, OrderTextSize);
    }
    order.resize(OrderTextSize, ' ');
    ApplyOrder(order);
    LISTQUEUE->SortQueueByOrder(order);
    FORCECHANGESIGNORDER = 0;
}

std::string HeaderSorter::fieldValue(int column)
{
    return LISTQUEUE->QueueFieldReference(integerProperty(LISTCONTROL, PROP::ColumnFieldNumber, column)).text();
}

void HeaderSorter::setFieldValue(int column, std::string_view value)
{
    LISTQUEUE->QueueFieldReference(integerProperty(LISTCONTROL, PROP::ColumnFieldNumber, column)).setText(value);
}

int HeaderSorter::LocateFirstSortValue()
{
    const int current = CurrentSortColumn();
    const int primary =
        QUEUELISTSORT->QueueCount() > 0 ? QUEUELISTSORT->bufferAs<SortColumn>().LISTSORTCOLUMN : std::abs(current);
    LISTQUEUE->ClearQueueBuffer();
    setFieldValue(primary, rt::CLIP(FIRSTSORTFIELD.view()));
    const std::string key =
        cut(std::string(current > 0 ? "+" : "-") +
                LISTQUEUE->PushQueueFieldName(integerProperty(LISTCONTROL, PROP::ColumnFieldNumber, primary)),
            1024);
    if (LISTQUEUE->GetQueueByOrder(key)) {
        return static_cast<int>(LISTQUEUE->QueuePosition());
    }
    LISTQUEUE->AddQueueByOrder(key);
    LISTQUEUE->GetQueueByOrder(key);
    auto position = LISTQUEUE->QueuePosition();
    if (current < 0 && position > 1) {
        --position;
    }
    LISTQUEUE->DeleteQueueEntry();
    position = std::min(position, LISTQUEUE->QueueCount());
    return static_cast<int>(position);
}

void HeaderSorter::PressHeader()
{
    const int column = integerProperty(LISTCONTROL, PROP::PressColumn);
    if (ColumnSortable(ColumnFieldName(column)) == 0) {
        return;
    }
    if (m_pressedLook != 0) {
        ShowReleased(); // a press whose release never came
    }
    SORTORDER = static_cast<std::int16_t>(column);

    const std::string pixels = rt::GetProperty(0, PROP::Pixels);
    rt::SetProperty(0, PROP::Pixels, "1");
    // The list lays a column's edit control over the column's cell and leaves it there, counted from the
    // list, when it loses that role: that measures the cell.
    const int edit = integerProperty(LISTCONTROL, PROP::Edit, SORTORDER);
    setIntegerProperty(LISTCONTROL, PROP::Edit, SORTORDER, REGIONCONTROL);
    setIntegerProperty(LISTCONTROL, PROP::Edit, SORTORDER, edit == REGIONCONTROL ? 0 : edit);
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    rt::GetControlPosition(REGIONCONTROL, x, y, width, height);
    const int headerHeight = integerProperty(LISTCONTROL, PROP::HeaderHeight);
    if (ColumnGroupDepth() != 0) {
        // A group's own header takes the upper half.
        height = headerHeight / 2 - 1;
        if (truthProperty(LISTCONTROL, PROP::Flat)) {
            x += 1;
            width -= 1;
            y = headerHeight / 2;
        } else {
            y = headerHeight / 2 - 1;
        }
    } else {
        y = 0;
        height = headerHeight - 1;
    }
    if (truthProperty(LISTCONTROL, PROP::ColumnHasIcon, SORTORDER)) {
        const int widen = integerProperty(LISTCONTROL, PROP::ColumnWidth, SORTORDER) - width;
        x -= widen;
        width += widen;
    }
    x -= 1;
    const int listWidth = integerProperty(LISTCONTROL, PROP::Width);
    const int margin = truthProperty(LISTCONTROL, PROP::VScroll) ? 20 : 3;
    if (x + width >= listWidth - margin) {
        width = listWidth - margin + 1 - x;
    }
    rt::SetControlPosition(REGIONCONTROL, x, y, width, height);
    rt::SetProperty(0, PROP::Pixels, pixels);

    ShowPressed();
    rt::GetControlPosition(REGIONCONTROL, x, y, width, height);
    int listX = 0;
    int listY = 0;
    int listW = 0;
    int listH = 0;
    rt::GetControlPosition(LISTCONTROL, listX, listY, listW, listH);
    rt::SetControlPosition(REGIONCONTROL, x + listX + 1, y + listY + 1, width, height);
    rt::SetProperty(REGIONCONTROL, PROP::Hide, "0");
}

void HeaderSorter::ShowPressed()
{
    rt::SetProperty(REGIONCONTROL, PROP::BevelInner, "-1");
    rt::SetProperty(REGIONCONTROL, PROP::BevelOuter, "-1");
    if (SORTORDER <= 0 || m_pressedLook != 0) {
        return;
    }
    m_pressedLook = SORTORDER;
    const auto shift = [this](int justify, int indent, int by) {
        if (truthProperty(LISTCONTROL, justify, m_pressedLook)) {
            setIntegerProperty(LISTCONTROL, indent, m_pressedLook,
                               integerProperty(LISTCONTROL, indent, m_pressedLook) + by);
        }
    };
    shift(PROP::HeaderJustifyLeft, PROP::HeaderLeftIndent, 1);
    shift(PROP::HeaderJustifyRight, PROP::HeaderRightIndent, -1);
    shift(PROP::HeaderJustifyCenter, PROP::HeaderCenterIndent, 1);
    shift(PROP::HeaderJustifyDecimal, PROP::HeaderDecimalIndent, -1);
}

void HeaderSorter::ShowReleased()
{
    rt::SetProperty(REGIONCONTROL, PROP::BevelInner, "0");
    rt::SetProperty(REGIONCONTROL, PROP::BevelOuter, "0");
    if (m_pressedLook == 0) {
        return;
    }
    const auto shift = [this](int justify, int indent, int by) {
        if (truthProperty(LISTCONTROL, justify, m_pressedLook)) {
            setIntegerProperty(LISTCONTROL, indent, m_pressedLook,
                               integerProperty(LISTCONTROL, indent, m_pressedLook) + by);
        }
    };
    shift(PROP::HeaderJustifyLeft, PROP::HeaderLeftIndent, -1);
    shift(PROP::HeaderJustifyRight, PROP::HeaderRightIndent, 1);
    shift(PROP::HeaderJustifyCenter, PROP::HeaderCenterIndent, -1);
    shift(PROP::HeaderJustifyDecimal, PROP::HeaderDecimalIndent, 1);
    m_pressedLook = 0;
}

int HeaderSorter::MouseInRegion()
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    rt::GetControlPosition(REGIONCONTROL, x, y, width, height);
    const int mouseX = rt::EventMouseX();
    const int mouseY = rt::EventMouseY();
    return x < mouseX && mouseX < x + width && y < mouseY && mouseY < y + height ? 1 : 0;
}

int HeaderSorter::ColumnGroupDepth()
{
    const std::string format = rt::CLIP(rt::GetProperty(LISTCONTROL, PROP::Format));
    int depth = 0;
    int bars = 0;
    for (char c : format) {
        if (c == '[') {
            ++depth;
        } else if (c == ']') {
            --depth;
        } else if (c == '|') {
            if (++bars == SORTORDER) {
                break;
            }
        }
    }
    return static_cast<int>(std::clamp(depth, 0, 255));
}

} // namespace brwext

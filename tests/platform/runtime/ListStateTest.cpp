// Tests of list state: rows, selection, hit tests, list properties and snapshots.
#include "platform/runtime/ListState.h"

#include "platform/runtime/Control.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/FixedText.h"
#include "platform/runtime/Properties.h"
#include "platform/runtime/Queue.h"
#include "platform/runtime/RecordLayout.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Window.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace rt {
namespace {

constexpr const char* BrowseFormat =
    "23R(2)|FM~ID~L(0)@n-14@#1#210L(2)|FM~Subject~@s75@#2#248L(2)|FM~Item File Name~@s99@#3#1111L(2)|F~Keywords~"
    "@s235@/#4#1020R(55)|P~Item~@s255@#5#";

struct Item {
    std::int32_t id;
    String<20> subject;
    String<20> file;
    String<20> keywords;
    String<20> item;
    String<20> tip;
};

RecordLayout itemLayout()
{
    return RecordLayout::Builder(sizeof(Item))
        .field("Q:ID", FieldType::Long, offsetof(Item, id), sizeof(Item::id))
        .field("Q:SUBJECT", FieldType::String, offsetof(Item, subject), sizeof(Item::subject))
        .field("Q:FILE", FieldType::String, offsetof(Item, file), sizeof(Item::file))
        .field("Q:KEYWORDS", FieldType::String, offsetof(Item, keywords), sizeof(Item::keywords))
        .field("Q:ITEM", FieldType::String, offsetof(Item, item), sizeof(Item::item))
        .field("Q:TIP", FieldType::String, offsetof(Item, tip), sizeof(Item::tip))
        .build();
}

enum : int { ListNo = 1, EntryNo = 2, RegionNo = 3, ColorsNo = 4, SizesNo = 5, BulletsNo = 6 };

// The browse list as the item browse lays it out (8, 30, 383 x 124 dialog units: 12, 49, 575 x 202 pixels),
// 30 rows, 11 of them wholly visible; an entry and a region to lay over cells; three drop lists.
class ListStateTest : public ::testing::Test {
protected:
    ListStateTest() : queue(itemLayout())
    {
        for (int i = 1; i <= 30; ++i) {
            Item& item = queue.bufferAs<Item>();
            item.id = i;
            item.subject = "Subject " + std::to_string(i);
            item.file = "file" + std::to_string(i) + ".txt";
            item.keywords = "kw";
            item.item = "item " + std::to_string(i);
            item.tip = i % 2 == 0 ? "tip " + std::to_string(i) : "";
            queue.AppendQueueEntry();
        }
        WindowDefinition definition;
        definition.at = Rect{0, 0, 405, 254};
        definition.controls = {
            list(ListNo, ControlType::LIST, {8, 30, 383, 124}, BrowseFormat, "", true),
            list(EntryNo, ControlType::ENTRY, {8, 200, 50, 10}, "", "", false),
            list(RegionNo, ControlType::REGION, {100, 200, 20, 10}, "", "", false),
            list(ColorsNo, ControlType::DROPLIST, {8, 220, 16, 14}, "20L(2)J@S10@",
                 "Black|1|Maroon|2|Fuchsia purple|14|Automatic|0", false),
            list(SizesNo, ControlType::DROPLIST, {30, 220, 30, 12}, "20R(2)@N2@", "8|9|10|12", false),
            list(BulletsNo, ControlType::DROPLIST, {70, 220, 30, 12}, "",
                 "Bullets|#1|Arabic numbers|#2|Lower letters|#3", false),
        };
        window = std::make_unique<Window>(WindowKind::Window, definition, std::vector<Binding>{&queue});
    }

    static ControlDefinition list(int number, ControlType type, Rect at, const char* format, const char* from,
                                  bool bound)
    {
        ControlDefinition control;
        control.number = number;
        control.type = type;
        control.at = at;
        control.format = format;
        control.from = from;
        control.bindsVariable = bound;
        return control;
    }

    Control& control(int number) { return *window->control(number); }
    Control& browse() { return control(ListNo); }
    ListState& state() { return *browse().list; }

    std::string get(int prop, std::optional<int> index = std::nullopt, int number = ListNo)
    {
        return control(number)
            .list->getProperty(control(number), *window, prop, index)
            .value_or("<not a list property>");
    }
    void set(int prop, std::optional<int> index, std::string_view value, int number = ListNo)
    {
        ASSERT_TRUE(control(number).list->setProperty(control(number), *window, prop, index, value));
    }

    Queue queue;
    std::unique_ptr<Window> window;
};

TEST_F(ListStateTest, browseList_isLaidOutFromTheControlAndTheFixedRowHeights)
{
    ASSERT_TRUE(state().formatError().empty()) << state().formatError();
    EXPECT_EQ(browse().rect, (Rect{12, 49, 575, 202}));
    EXPECT_EQ(state().headerHeight(), ListState::HeaderRowHeight);
    EXPECT_EQ(state().rowCount(browse()), 30);
    EXPECT_EQ(state().visibleRows(browse()), (202 - 20) / 16);
    EXPECT_EQ(state().selected(browse()), 0);
    EXPECT_EQ(state().firstRow(browse()), 1);
}

TEST_F(ListStateTest, hitTest_findsHeaderCellsResizeBordersAndNoRow)
{
    // Widths 60, 60 and 45 pixels; only the first column can be resized.
    state().setFormat("40L(2)|M~A~@s10@#2#40R|~B~@n5@#1#30L~C~@s10@#3#");
    ASSERT_TRUE(state().formatError().empty()) << state().formatError();
    struct Case {
        int lx; // from the list's top-left corner
        int ly;
        int scrollTo;
        ListHit expected;
    };
    const Case cases[] = {
        {10, 5, 1, {0, 1, 0}},      // header of column 1
        {57, 5, 1, {0, 1, 0}},      // just left of the border
        {58, 5, 1, {0, 1, 1}},      // border, left side
        {61, 5, 1, {0, 1, 1}},      // border, reaching into column 2
        {62, 5, 1, {0, 2, 0}},      // column 2 past the border
        {119, 30, 1, {1, 2, 0}},    // column 2 cannot be resized: no border at its edge
        {120, 30, 1, {1, 3, 0}},    // column 3
        {170, 30, 1, {1, 0, 0}},    // right of the last column
        {10, 20, 1, {1, 1, 0}},     // first row
        {10, 35, 1, {1, 1, 0}},     // last pixel of row 1
        {10, 36, 1, {2, 1, 0}},     // row 2
        {10, 36, 5, {6, 1, 0}},     // row 2 of the view, scrolled to row 5
        {10, 199, 100, {-1, 1, 0}}, // below row 30 at the end of the rows
        {10, 5, 100, {0, 1, 0}},    // the header stays row 0 when scrolled
        {-1, 30, 1, {-1, 0, 0}},    // outside the list
        {575, 30, 1, {-1, 0, 0}},   {10, 202, 1, {-1, 0, 0}},
    };
    const Rect& at = browse().rect;
    for (const Case& c : cases) {
        SCOPED_TRACE("point " + std::to_string(c.lx) + "," + std::to_string(c.ly) + " top " +
                     std::to_string(c.scrollTo));
        state().scrollTo(browse(), c.scrollTo);
        ListHit hit = state().hitTest(browse(), at.x + c.lx, at.y + c.ly);
        EXPECT_EQ(hit.row, c.expected.row);
        EXPECT_EQ(hit.column, c.expected.column);
        EXPECT_EQ(hit.zone, c.expected.zone);
    }
}

TEST_F(ListStateTest, recordedPressHoverAndRelease_readThroughTheirProperties)
{
    const Rect& at = browse().rect;
    state().press = state().hitTest(browse(), at.x + 40, at.y + 5);
    state().hover = state().hitTest(browse(), at.x + 10, at.y + 40);
    state().release = state().hitTest(browse(), at.x - 5, at.y);
    EXPECT_EQ(get(PROP::PressRow) + "," + get(PROP::PressColumn) + "," + get(PROP::PressZone), "0,2,0");
    EXPECT_EQ(get(PROP::HoverRow) + "," + get(PROP::HoverColumn) + "," + get(PROP::HoverZone), "2,1,0");
    EXPECT_EQ(get(PROP::ReleaseRow) + "," + get(PROP::ReleaseColumn) + "," + get(PROP::ReleaseZone), "-1,0,0");
    // They are the user's doing, not the program's.
    set(PROP::PressRow, std::nullopt, "7");
    EXPECT_EQ(get(PROP::PressRow), "0");

    // What the cell under the mouse shows; nothing over the header, below the last row or outside the list.
    struct Case {
        int lx, ly, top;
        std::string text;
    };
    for (const Case& c :
         {Case{120, 40, 1, "Subject 2"}, Case{120, 5, 1, ""}, Case{120, 199, 100, ""}, Case{-5, 40, 1, ""}}) {
        state().scrollTo(browse(), c.top);
        state().hover = state().hitTest(browse(), at.x + c.lx, at.y + c.ly);
        EXPECT_EQ(rt::CLIP(get(PROP::HoverText)), c.text) << c.lx << "," << c.ly;
    }
}

TEST_F(ListStateTest, navigationKeys_moveTheSelectionAndKeepItVisible)
{
    struct Step {
        int key;
        bool changed;
        int selected;
        int firstRow;
    };
    // 30 rows, 11 visible.
    const Step steps[] = {
        {KEY::Down, true, 1, 1}, // no selection yet: the top visible row
        {KEY::Down, true, 2, 1},
        {KEY::PageDown, true, 13, 3}, // a page further, scrolled so that it is the bottom
                                      // row
        {KEY::End, true, 30, 20},
        {KEY::Down, false, 30, 20}, // already the last row
        {KEY::PageUp, true, 19, 19},
        {KEY::Up + KEY::Shift, true, 18, 18},
        {KEY::Home, true, 1, 1},
        {KEY::Up, false, 1, 1},
        {KEY::PageUp, false, 1, 1},
        {KEY::Left, false, 1, 1}, // not a list key
        {KEY::Enter, false, 1, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE("key " + std::to_string(step.key));
        EXPECT_EQ(state().handleKey(browse(), step.key), step.changed);
        EXPECT_EQ(state().selected(browse()), step.selected);
        EXPECT_EQ(state().firstRow(browse()), step.firstRow);
    }
}

TEST_F(ListStateTest, emptyQueue_hasNoRowsToSelect)
{
    queue.EmptyQueue();
    EXPECT_FALSE(state().handleKey(browse(), KEY::Down));
    EXPECT_FALSE(state().select(browse(), 3));
    EXPECT_EQ(get(PROP::Selected), "0");
    EXPECT_EQ(state().hitTest(browse(), browse().rect.x + 5, browse().rect.y + 25).row, -1);
}

TEST_F(ListStateTest, selectAndScroll_stayWithinTheRows)
{
    EXPECT_TRUE(state().select(browse(), 25));
    EXPECT_EQ(state().firstRow(browse()), 15); // row 25 is the bottom row
    EXPECT_FALSE(state().select(browse(), 25));

    state().scrollTo(browse(), 2); // scrolling leaves the selection where it is
    EXPECT_EQ(state().firstRow(browse()), 2);
    EXPECT_EQ(state().selected(browse()), 25);
    state().scrollTo(browse(), 1000);
    EXPECT_EQ(state().firstRow(browse()), 20);
    state().scrollTo(browse(), -4);
    EXPECT_EQ(state().firstRow(browse()), 1);

    set(PROP::Selected, std::nullopt, "99"); // beyond the rows: the last row
    EXPECT_EQ(get(PROP::Selected), "30");
    set(PROP::Selected, std::nullopt, "0");
    EXPECT_EQ(get(PROP::Selected), "0");

    state().select(browse(), 28);
    queue.GetQueueAt(30);
    queue.DeleteQueueEntry();
    queue.GetQueueAt(29);
    queue.DeleteQueueEntry();
    queue.GetQueueAt(28);
    queue.DeleteQueueEntry();
    EXPECT_EQ(get(PROP::Selected), "27"); // the rows shrank under the selection
    EXPECT_EQ(state().firstRow(browse()), 17);
}

TEST_F(ListStateTest, columnProperties_readTheFormatAndStopAfterTheLastColumn)
{
    struct Case {
        int prop;
        int column;
        std::string expected;
    };
    const Case cases[] = {
        {PROP::ColumnExists, 1, "1"},
        {PROP::ColumnExists, 5, "1"},
        {PROP::ColumnExists, 6, ""},
        {PROP::ColumnExists, 0, ""},
        {PROP::ColumnWidth, 1, "23"},
        {PROP::ColumnWidth, 4, "1111"},
        {PROP::ColumnWidth, 6, ""},
        {PROP::ColumnHeaderText, 3, "Item File Name"},
        {PROP::ColumnFieldNumber, 1, "1"},
        {PROP::ColumnFieldNumber, 5, "5"},
        {PROP::ColumnHasIcon, 2, ""},
        {PROP::ColumnStyle, 2, "0"},
        {PROP::HeaderJustifyLeft, 1, "1"},
        {PROP::HeaderJustifyRight, 1, ""},
        {PROP::HeaderLeftIndent, 1, "0"},
        {PROP::HeaderJustifyLeft, 2, "1"}, // no justification of its own: the column's, L(2)
        {PROP::HeaderLeftIndent, 2, "2"},
        {PROP::HeaderJustifyRight, 5, "1"},
        {PROP::HeaderRightIndent, 5, "55"},
        {PROP::HeaderLeftIndent, 5, "0"},
        {PROP::HeaderJustifyCenter, 5, ""},
        {PROP::HeaderJustifyDecimal, 5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("property " + std::to_string(c.prop) + " column " + std::to_string(c.column));
        EXPECT_EQ(get(c.prop, c.column), c.expected);
    }
    EXPECT_EQ(get(PROP::ColumnExists), "");
    EXPECT_EQ(get(PROP::Format), BrowseFormat);
}

TEST_F(ListStateTest, columnWritesChangeTheListAndItsFormatText)
{
    set(PROP::ColumnHeaderText, 2, "Subject[+]");
    EXPECT_EQ(get(PROP::ColumnHeaderText, 2), "Subject[+]");
    set(PROP::ColumnHeaderText, 3, "File~Name"); // a format cannot hold "~" inside a header
    EXPECT_EQ(get(PROP::ColumnHeaderText, 3), "FileName");
    set(PROP::ColumnHeaderText, 3, "Item File Name");
    set(PROP::ColumnHeaderText, 2, "Subject");
    EXPECT_EQ(get(PROP::ColumnHeaderText, 2), "Subject");

    // A pressed header moves its text by one unit and back.
    set(PROP::HeaderLeftIndent, 2, "3");
    EXPECT_EQ(get(PROP::HeaderLeftIndent, 2), "3");
    EXPECT_EQ(get(PROP::HeaderJustifyLeft, 2), "1");
    set(PROP::HeaderRightIndent, 5, "54");
    EXPECT_EQ(get(PROP::HeaderRightIndent, 5), "54");

    set(PROP::ColumnWidth, 1, "30");
    set(PROP::ColumnStyle, 4, "1");
    EXPECT_EQ(get(PROP::ColumnWidth, 1), "30");
    EXPECT_EQ(get(PROP::ColumnStyle, 4), "1");

    EXPECT_EQ(get(PROP::Format), "30R(2)|FM~ID~L(0)@n-14@#1#210L(2)|FM~Subject~L(3)@s75@#2#248L(2)|FM~Item File Name~"
                                 "@s99@#3#1111L(2)|FZ(1)~Keywords~@s235@/#4#1020R(55)|P~Item~R(54)@s255@#5#");

    // Writes to a column that does not exist, and to what only the format decides, change nothing.
    set(PROP::ColumnHeaderText, 6, "Nothing");
    set(PROP::ColumnFieldNumber, 1, "4");
    set(PROP::HeaderJustifyRight, 2, "1");
    set(PROP::ColumnWidth, 2, "-5");
    EXPECT_EQ(get(PROP::ColumnExists, 6), "");
    EXPECT_EQ(get(PROP::ColumnFieldNumber, 1), "1");
    EXPECT_EQ(get(PROP::HeaderJustifyRight, 2), "");
    EXPECT_EQ(get(PROP::ColumnWidth, 2), "210");
}

TEST_F(ListStateTest, sizesFollowTheWindowsUnits)
{
    struct Case {
        bool pixels;
        std::string headerHeight;
        std::string lineHeight;
        std::string width;
    };
    const Case cases[] = {
        {false, "12", "10", "23"}, // 20 and 16 pixels, 23 dialog units
        {true, "20", "16", "35"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixels ? "pixels" : "dialog units");
        window->pixels = c.pixels;
        EXPECT_EQ(get(PROP::HeaderHeight), c.headerHeight);
        EXPECT_EQ(get(PROP::LineHeight), c.lineHeight);
        EXPECT_EQ(get(PROP::ColumnWidth, 1), c.width);
    }
    set(PROP::ColumnWidth, 1, "60"); // pixels
    set(PROP::LineHeight, std::nullopt, "20");
    window->pixels = false;
    EXPECT_EQ(get(PROP::ColumnWidth, 1), "40");
    EXPECT_EQ(state().rowHeight(), 20);
    set(PROP::HeaderHeight, std::nullopt, "40"); // the header row's height is the list's own
    EXPECT_EQ(get(PROP::HeaderHeight), "12");

    set(PROP::Format, std::nullopt, "20L@s5@"); // no header: no header row
    EXPECT_EQ(get(PROP::HeaderHeight), "0");
}

TEST_F(ListStateTest, styleProperties_keepEachStyleAndDefaultToNoColour)
{
    set(PROP::StyleFont, 1, "MS Sans Serif");
    set(PROP::StyleFontSize, 1, "10");
    set(PROP::StyleFontStyle, 1, "700");
    set(PROP::StyleTextColor, 1, "-1");
    set(PROP::StyleBackColor, 3, "65535");
    set(PROP::StyleFontStyle, 3, "8192");
    EXPECT_EQ(get(PROP::StyleFont, 1), "MS Sans Serif");
    EXPECT_EQ(get(PROP::StyleFontSize, 1), "10");
    EXPECT_EQ(get(PROP::StyleFontStyle, 1), "700");
    EXPECT_EQ(get(PROP::StyleBackColor, 3), "65535");
    EXPECT_EQ(get(PROP::StyleFontStyle, 3), "8192");
    EXPECT_EQ(get(PROP::StyleFont, 3), "");
    for (int prop :
         {PROP::StyleTextColor, PROP::StyleBackColor, PROP::StyleSelectedTextColor, PROP::StyleSelectedBackColor}) {
        EXPECT_EQ(get(prop, 2), "-1");
    }
    // Style numbers out of range are neither kept nor read.
    set(PROP::StyleFont, 0, "Courier");
    set(PROP::StyleFont, ListState::MaxStyle + 1, "Courier");
    EXPECT_EQ(get(PROP::StyleFont, 0), "");
    EXPECT_EQ(get(PROP::StyleFont, ListState::MaxStyle + 1), "");

    ListSnapshot shot = state().snapshot(browse());
    ASSERT_EQ(shot.styles.size(), 3u);
    EXPECT_EQ(shot.styles[0].font, "MS Sans Serif");
    EXPECT_EQ(shot.styles[0].fontStyle, 700);
    EXPECT_EQ(shot.styles[1].backColor, -1);
    EXPECT_EQ(shot.styles[2].backColor, 65535);
}

TEST_F(ListStateTest, otherProperties_areLeftToTheControlTable)
{
    EXPECT_FALSE(state().getProperty(browse(), *window, PROP::Text, std::nullopt).has_value());
    EXPECT_FALSE(state().getProperty(browse(), *window, PROP::Tip, std::nullopt).has_value());
    EXPECT_FALSE(state().setProperty(browse(), *window, PROP::Hide, std::nullopt, "1"));
    EXPECT_FALSE(browse().hidden);

    set(PROP::VScroll, std::nullopt, "1");
    EXPECT_EQ(get(PROP::VScroll), "1");
    EXPECT_TRUE(browse().vscroll);
    set(PROP::VScroll, std::nullopt, "");
    EXPECT_EQ(get(PROP::VScroll), "");
}

TEST_F(ListStateTest, editControl_liesOverTheSelectedCellAndLeavesCountedFromTheList)
{
    state().select(browse(), 3);
    const Rect cell{12 + 35, 49 + 20 + 2 * 16, 315, 16}; // column 2 of row 3
    const Rect fromList{35, 20 + 2 * 16, 315, 16};

    set(PROP::Edit, 2, "2");
    EXPECT_EQ(get(PROP::Edit, 2), "2");
    EXPECT_EQ(control(EntryNo).rect, cell);

    // The sorter's placement: the region takes the role, then the entry takes it back.
    set(PROP::Edit, 2, "3");
    EXPECT_EQ(control(EntryNo).rect, fromList);
    EXPECT_EQ(control(RegionNo).rect, cell);
    set(PROP::Edit, 2, "2");
    EXPECT_EQ(control(RegionNo).rect, fromList);
    EXPECT_EQ(control(EntryNo).rect, cell);
    EXPECT_EQ(get(PROP::Edit, 2), "2");

    // The list itself and controls that do not exist are refused; 0 releases the column.
    set(PROP::Edit, 2, "1");
    set(PROP::Edit, 2, "99");
    EXPECT_EQ(get(PROP::Edit, 2), "2");
    set(PROP::Edit, 2, "0");
    EXPECT_EQ(get(PROP::Edit, 2), "0");
    EXPECT_EQ(control(EntryNo).rect, fromList);
    EXPECT_EQ(get(PROP::Edit, 9), "");
}

TEST_F(ListStateTest, editControl_onAnIconColumnStartsRightOfTheIcon)
{
    set(PROP::Format, std::nullopt, "40L|MI~A~@s10@40L~B~@s10@");
    set(PROP::Edit, 1, "3"); // no row selected: the top row
    EXPECT_EQ(control(RegionNo).rect, (Rect{12 + ListState::IconWidth, 49 + 20, 60 - ListState::IconWidth, 16}));
    EXPECT_EQ(get(PROP::ColumnHasIcon, 1), "1");
    EXPECT_EQ(get(PROP::ColumnWidth, 1), "40");
}

TEST_F(ListStateTest, snapshot_showsVisibleRowsThroughPicturesAndLeavesTheBufferAlone)
{
    queue.ClearQueueBuffer();
    queue.bufferAs<Item>().id = 777;
    queue.bufferAs<Item>().subject = "in the buffer";
    queue.GetQueueAt(4);
    queue.bufferAs<Item>().subject = "edited, not put";
    std::vector<std::byte> before(queue.buffer().begin(), queue.buffer().end());

    state().select(browse(), 25);
    ListSnapshot shot = state().snapshot(browse());

    EXPECT_TRUE(std::equal(before.begin(), before.end(), queue.buffer().begin(), queue.buffer().end()));
    EXPECT_EQ(queue.QueuePosition(), 4);

    EXPECT_EQ(shot.rowCount, 30);
    EXPECT_EQ(shot.selectedRow, 25);
    EXPECT_EQ(shot.firstRow, 15);
    EXPECT_EQ(shot.headerHeight, 20);
    EXPECT_EQ(shot.rowHeight, 16);
    ASSERT_EQ(shot.rows.size(), 12u); // 11 whole rows and one cut by the bottom edge
    ASSERT_EQ(shot.tips.size(), 12u);
    EXPECT_EQ(shot.rows[0], (std::vector<std::string>{"            15", "Subject 15", "file15.txt", "kw", "item 15"}));
    EXPECT_EQ(shot.tips[0], "");
    EXPECT_EQ(shot.tips[1], "tip 16");
    EXPECT_EQ(shot.rows[11][1], "Subject 26");

    ASSERT_EQ(shot.columns.size(), 5u);
    std::vector<int> widths;
    for (const ListColumnSnapshot& column : shot.columns) {
        widths.push_back(column.width);
    }
    EXPECT_EQ(widths, (std::vector<int>{35, 315, 372, 1667, 1530}));
    EXPECT_EQ(shot.columns[0].header, "ID");
    EXPECT_EQ(shot.columns[0].dataJustify, Justify::Right);
    EXPECT_EQ(shot.columns[0].dataIndent, 3);
    EXPECT_EQ(shot.columns[0].headerJustify, Justify::Left);
    EXPECT_EQ(shot.columns[4].headerIndent, 83);
    EXPECT_TRUE(shot.columns[1].resizable);
    EXPECT_FALSE(shot.columns[3].resizable);
}

TEST_F(ListStateTest, snapshot_cutsCellsToTheirPictures)
{
    set(PROP::Format, std::nullopt, "[20L~No~@n3@20L~Subject~@s4@]~Both~30L~Tip?~@s20@#6#");
    ListSnapshot shot = state().snapshot(browse());
    ASSERT_FALSE(shot.rows.empty());
    EXPECT_EQ(shot.rows[1], (std::vector<std::string>{"  2", "Subj", "tip 2"}));
    std::vector<int> depths;
    for (const ListColumnSnapshot& column : shot.columns) {
        depths.push_back(column.groupDepth);
    }
    EXPECT_EQ(depths, (std::vector<int>{1, 1, 0}));

    queue.GetQueueAt(2);
    queue.bufferAs<Item>().id = 12345;
    queue.PutQueueEntry();
    EXPECT_EQ(state().snapshot(browse()).rows[1][0], "###"); // a number too wide for its picture
}

TEST_F(ListStateTest, malformedFormat_keepsTheColumnsBeforeTheFault)
{
    set(PROP::Format, std::nullopt, "20L|M~A~@s5@30X~B~");
    EXPECT_FALSE(state().formatError().empty());
    EXPECT_EQ(get(PROP::ColumnExists, 1), "1");
    EXPECT_EQ(get(PROP::ColumnExists, 2), "");
    EXPECT_EQ(get(PROP::Format), "20L|M~A~@s5@");
    EXPECT_EQ(state().snapshot(browse()).rows.at(0), (std::vector<std::string>{"1"}));
}

TEST_F(ListStateTest, dropLists_showTheirEntriesAndSelectByValue)
{
    struct Case {
        int control;
        std::vector<std::string> shown;
        std::string value;
        int row;
    };
    const Case cases[] = {
        {ColorsNo, {"Black", "Maroon", "Fuchsia pu", "Automatic"}, "Maroon", 2},
        {SizesNo, {" 8", " 9", "10", "12"}, "10", 3},
        {BulletsNo, {"Bullets", "Arabic numbers", "Lower letters"}, "3", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("control " + std::to_string(c.control));
        Control& drop = control(c.control);
        ListState& rows = *drop.list;
        EXPECT_EQ(rows.rowCount(drop), static_cast<int>(c.shown.size()));
        ListSnapshot shot = rows.snapshot(drop, true);
        std::vector<std::string> shown;
        for (const auto& row : shot.rows) {
            ASSERT_FALSE(row.empty());
            shown.push_back(row.front());
        }
        EXPECT_EQ(shown, c.shown);

        rows.selectValue(drop, c.value);
        EXPECT_EQ(rows.selected(drop), c.row);
        EXPECT_EQ(rows.selectedValue(drop), c.value);
        rows.selectValue(drop, "no such value");
        EXPECT_EQ(rows.selected(drop), 0);
        EXPECT_EQ(rows.selectedValue(drop), "");
    }
    // Numbers match by value.
    control(SizesNo).list->selectValue(control(SizesNo), "9.0");
    EXPECT_EQ(control(SizesNo).list->selected(control(SizesNo)), 2);
}

} // namespace
} // namespace rt

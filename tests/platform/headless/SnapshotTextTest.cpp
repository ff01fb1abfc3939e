// The plain-text description of a window: place, menu, visible controls with their states, list rows and
// the status bar.
#include "platform/headless/SnapshotQueries.h"
#include "platform/runtime/Snapshot.h"

#include <gtest/gtest.h>

namespace {

using rt::ControlType;

rt::ControlSnapshot control(int number, ControlType type, const char* label, const char* text = "")
{
    rt::ControlSnapshot snapshot;
    snapshot.rect = {number * 10, -number, 40 + number, 12};
    snapshot.number = number;
    snapshot.type = type;
    snapshot.label = label;
    snapshot.text = text;
    snapshot.screenText = text;
    return snapshot;
}

rt::WindowSnapshot browseWindow()
{
    rt::WindowSnapshot window;
    window.caption = "Browse";
    window.kind = rt::WindowKind::MdiChild;
    window.outer = {10, 20, 308, 230};
    window.clientWidth = 300;
    window.clientHeight = 200;
    window.statusTexts = {"Ready", "3 items"};

    auto menubar = control(-1, ControlType::MENU, "?MENUBAR");
    auto file = control(-2, ControlType::MENU, "?FILEMENU", "&File");
    file.parent = -1;
    auto print = control(-3, ControlType::MenuItemKind, "?PRINT", "&Print ...");
    print.parent = -2;

    auto search = control(1, ControlType::ENTRY, "?SEARCH", "abc");
    search.focused = true;
    auto group = control(2, ControlType::GROUP, "?GROUP", "Options");
    group.disabled = true;
    auto check = control(3, ControlType::CHECK, "?ALL", "&All");
    check.parent = 2;
    check.checked = 1;
    auto ok = control(4, ControlType::BUTTON, "?OK", "&OK");
    ok.isDefault = true;
    auto hidden = control(5, ControlType::BUTTON, "?SECRET", "Secret");
    hidden.hidden = true;
    hidden.visible = false;
    auto list = control(6, ControlType::LIST, "?LIST");
    rt::ListSnapshot rows;
    rows.columns.resize(2);
    rows.columns[0].header = "Id";
    rows.columns[1].header = "Subject";
    rows.headerHeight = 20;
    rows.rowHeight = 16;
    rows.rowCount = 3;
    rows.firstRow = 2;
    rows.selectedRow = 3;
    rows.rows = {{"  2", "Second  "}, {"  3", "Third"}};
    list.list = rows;
    auto region = control(7, ControlType::REGION, "");

    auto edit = control(-4, ControlType::MENU, "?EDITMENU", "&Edit");
    edit.parent = -1;

    for (const auto* menu : {&menubar, &file, &print, &edit}) {
        rt::ControlDefinition definition;
        definition.number = menu->number;
        window.menus.push_back(definition);
    }
    window.controls = {edit, print, file, menubar, search, group, check, ok, hidden, list, region};
    return window;
}

TEST(SnapshotText, describesWhatAPersonSees)
{
    EXPECT_EQ(rt::DescribeSnapshot(browseWindow()),
              "window \"Browse\" (MDI child) at 10,20, size 308x230, client 300x200\n"
              "  menu: File | Edit\n"
              "  ENTRY ?SEARCH (1) \"abc\" at 10,-1, size 41x12 [focused]\n"
              "  GROUP ?GROUP (2) \"Options\" at 20,-2, size 42x12 [disabled]\n"
              "  CHECK ?ALL (3) \"&All\" at 30,-3, size 43x12 [disabled, checked]\n"
              "  BUTTON ?OK (4) \"&OK\" at 40,-4, size 44x12 [default]\n"
              "  LIST ?LIST (6) at 60,-6, size 46x12\n"
              "    3 rows, row 3 selected\n"
              "    header: Id | Subject\n"
              "    2: 2 | Second\n"
              "  * 3: 3 | Third\n"
              "  REGION (7) at 70,-7, size 47x12\n"
              "  status: Ready | 3 items\n");
}

TEST(SnapshotText, richTextBox_showsItsReadableTextWithParagraphEndsAsBars)
{
    rt::WindowSnapshot window;
    window.caption = "Item";
    auto body = control(1, ControlType::TEXT, "?BODY", "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\b One\\par Two\\line 2\\par}");
    body.richText = true;
    auto plain = control(2, ControlType::TEXT, "?PLAIN", "{\\rtf1 kept}");
    window.controls = {body, plain};

    EXPECT_EQ(rt::ShownText(body), "One|Two|2");
    EXPECT_EQ(rt::ShownText(plain), "{\\rtf1 kept}") << "only a rich-text box is read as RTF";
    EXPECT_EQ(rt::DescribeSnapshot(window), "window \"Item\" (window) at 0,0, size 0x0, client 0x0\n"
                                            "  TEXT ?BODY (1) \"One|Two|2\" at 10,-1, size 41x12\n"
                                            "  TEXT ?PLAIN (2) \"{\\rtf1 kept}\" at 20,-2, size 42x12\n");
}

TEST(SnapshotText, controlsAndMenuItemsAreFoundByNumberLabelOrPath)
{
    const auto window = browseWindow();
    struct Row {
        const char* name;
        int number; // 0: none
    };
    const Row rows[] = {{"?ok", 4}, {"OK", 4}, {" 6 ", 6}, {"-3", -3}, {"?NOPE", 0}, {"", 0}, {"99", 0}};
    for (const auto& row : rows) {
        const auto* found = rt::FindControl(window, row.name);
        EXPECT_EQ(found == nullptr ? 0 : found->number, row.number) << row.name;
    }
    const auto* item = rt::FindMenuItem(window, "file|&print ...");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->number, -3);
    EXPECT_EQ(rt::MenuPath(window, *item), "File|Print ...");
    EXPECT_EQ(rt::FindMenuItem(window, "Print ..."), nullptr) << "the path starts at the menu bar";
}

} // namespace

// Qt keys and buttons as the runtime's key codes, and who handles which key.
#include "platform/qt/KeyCodes.h"

#include "platform/runtime/Events.h"

#include <gtest/gtest.h>

namespace {

using rt::qt::KeyRoute;
using rt::qt::KeyTarget;

struct KeyRow {
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    int expected;
};

TEST(KeyCodesTest, qtKeys_becomeVirtualKeysWithModifierBits)
{
    const KeyRow rows[] = {
        {Qt::Key_A, Qt::NoModifier, 'A'},
        {Qt::Key_H, Qt::ControlModifier, 584}, // the history key, Ctrl+H
        {Qt::Key_Z, Qt::ShiftModifier | Qt::AltModifier, 'Z' | KEY::Shift | KEY::Alt},
        {Qt::Key_7, Qt::NoModifier, '7'},
        {Qt::Key_Return, Qt::NoModifier, KEY::Enter},
        {Qt::Key_Enter, Qt::KeypadModifier, KEY::Enter},
        {Qt::Key_Tab, Qt::NoModifier, KEY::Tab},
        {Qt::Key_Backtab, Qt::ShiftModifier, KEY::Tab | KEY::Shift},
        {Qt::Key_Backtab, Qt::NoModifier, KEY::Tab | KEY::Shift},
        {Qt::Key_Escape, Qt::NoModifier, KEY::Escape},
        {Qt::Key_F1, Qt::NoModifier, KEY::F1},
        {Qt::Key_F12, Qt::NoModifier, KEY::F1 + 11},
        {Qt::Key_Left, Qt::NoModifier, KEY::Left},
        {Qt::Key_Down, Qt::ControlModifier, KEY::Down | KEY::Ctrl},
        {Qt::Key_PageUp, Qt::NoModifier, KEY::PageUp},
        {Qt::Key_Home, Qt::NoModifier, KEY::Home},
        {Qt::Key_Delete, Qt::NoModifier, KEY::Delete},
        {Qt::Key_Shift, Qt::ShiftModifier, 0},
        {Qt::Key_Control, Qt::ControlModifier, 0},
        {Qt::Key_unknown, Qt::NoModifier, 0},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(rt::qt::KeyCode(row.qtKey, row.modifiers), row.expected) << "Qt key " << row.qtKey;
    }
}

TEST(KeyCodesTest, mouseButtons_areOneTwoThreeWithModifiers)
{
    EXPECT_EQ(rt::qt::MouseButtonCode(Qt::LeftButton, Qt::NoModifier), KEY::MouseLeft);
    EXPECT_EQ(rt::qt::MouseButtonCode(Qt::RightButton, Qt::NoModifier), KEY::MouseRight);
    EXPECT_EQ(rt::qt::MouseButtonCode(Qt::MiddleButton, Qt::NoModifier), KEY::MouseCenter);
    EXPECT_EQ(rt::qt::MouseButtonCode(Qt::LeftButton, Qt::ShiftModifier), 257);
    EXPECT_EQ(rt::qt::MouseButtonCode(Qt::LeftButton, Qt::ControlModifier), 513);
    EXPECT_EQ(rt::qt::MouseButtonCode(Qt::BackButton, Qt::NoModifier), 0);
}

struct RouteRow {
    const char* what;
    KeyTarget target;
    int keyCode;
    bool standardEditKey;
    KeyRoute expected;
};

TEST(KeyCodesTest, runtimeGetsTabEnterAlertsAndListKeys_textWidgetsKeepTheirTyping)
{
    const RouteRow rows[] = {
        {"a letter typed in an entry", KeyTarget::Text, 'A', false, KeyRoute::Widget},
        {"a caret key in an entry", KeyTarget::Text, KEY::Left, false, KeyRoute::Widget},
        {"Tab in an entry", KeyTarget::Text, KEY::Tab, false, KeyRoute::Runtime},
        {"Shift+Tab in a text box", KeyTarget::MultiLineText, KEY::Tab | KEY::Shift, false, KeyRoute::Runtime},
        {"Enter in an entry", KeyTarget::Text, KEY::Enter, false, KeyRoute::Runtime},
        {"Enter in a text box starts a line", KeyTarget::MultiLineText, KEY::Enter, false, KeyRoute::Widget},
        {"Ctrl+Enter in a text box", KeyTarget::MultiLineText, KEY::Enter | KEY::Ctrl, false, KeyRoute::Runtime},
        {"Escape in an entry", KeyTarget::Text, KEY::Escape, false, KeyRoute::Runtime},
        {"F1 in an entry", KeyTarget::Text, KEY::F1, false, KeyRoute::Runtime},
        {"Ctrl+C in an entry", KeyTarget::Text, 'C' | KEY::Ctrl, true, KeyRoute::Both},
        {"Ctrl+H in an entry", KeyTarget::Text, 'H' | KEY::Ctrl, false, KeyRoute::Runtime},
        {"Alt+letter in an entry", KeyTarget::Text, 'S' | KEY::Alt, false, KeyRoute::Runtime},
        {"Down in a drop list", KeyTarget::DropDown, KEY::Down, false, KeyRoute::Widget},
        {"Down on a list", KeyTarget::Other, KEY::Down, false, KeyRoute::Runtime},
        {"Space on a button", KeyTarget::Other, KEY::Space, false, KeyRoute::Runtime},
        {"a letter on a list", KeyTarget::Other, 'B', false, KeyRoute::Runtime},
        {"an unknown key", KeyTarget::Other, 0, false, KeyRoute::Widget},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(rt::qt::RouteKey(row.target, row.keyCode, row.standardEditKey), row.expected) << row.what;
    }
}

} // namespace

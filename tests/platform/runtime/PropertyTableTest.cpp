// Window and control properties read and written as text: units, visibility, alert slots, kinds, validation.
#include "platform/runtime/PropertyTable.h"

#include "platform/runtime/Control.h"
#include "platform/runtime/FixedText.h"
#include "platform/runtime/Properties.h"
#include "platform/runtime/Window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace {

using rt::ControlType;
using rt::GetWindowProperty;
using rt::SetWindowProperty;

// Control numbers of the test window.
constexpr int SHEET = 1;
constexpr int TAB1 = 2;
constexpr int ENTRY = 3;
constexpr int TAB2 = 4;
constexpr int CHECK = 5;
constexpr int GROUP = 6;
constexpr int BUTTON = 7;
constexpr int REGION = 8;
constexpr int PROGRESS = 9;
constexpr int TITLE = 10;
constexpr int SHOWN = 11; // a string showing the entry's variable
constexpr int MENUITEM = -5;
constexpr int MISSING = 99;

rt::ControlDefinition control(int number, ControlType type, int parent, rt::Rect at)
{
    rt::ControlDefinition definition;
    definition.number = number;
    definition.type = type;
    definition.parent = parent;
    definition.at = at;
    return definition;
}

// A window of 200 by 100 dialog units: a sheet with two tabs (an entry on the first, a check box on the
// second), a group holding a button, a region, a progress bar, a constant string and a string that shows
// the entry's variable.
class PropertyTableTest : public testing::Test {
protected:
    PropertyTableTest()
    {
        rt::WindowDefinition definition;
        definition.name = "TESTWINDOW";
        definition.caption = "Test";
        definition.at = rt::Rect{0, 0, 200, 100};
        definition.controls = {
            control(SHEET, ControlType::SHEET, 0, {0, 0, 200, 80}),
            control(TAB1, ControlType::TAB, SHEET, {0, 0, 200, 80}),
            control(ENTRY, ControlType::ENTRY, TAB1, {10, 20, 60, 10}),
            control(TAB2, ControlType::TAB, SHEET, {0, 0, 200, 80}),
            control(CHECK, ControlType::CHECK, TAB2, {10, 40, 60, 10}),
            control(GROUP, ControlType::GROUP, 0, {100, 20, 80, 40}),
            control(BUTTON, ControlType::BUTTON, GROUP, {110, 30, 50, 14}),
            control(REGION, ControlType::REGION, 0, {0, 82, 20, 10}),
            control(PROGRESS, ControlType::PROGRESS, 0, {30, 82, 100, 8}),
            control(TITLE, ControlType::STRING, 0, {140, 82, 50, 10}),
            control(SHOWN, ControlType::STRSTRING, 0, {140, 90, 50, 10}),
        };
        definition.controls[ENTRY - 1].bindsVariable = true;
        definition.controls[ENTRY - 1].picture = "@s20@";
        definition.controls[PROGRESS - 1].bindsVariable = true;
        definition.controls[TITLE - 1].text = "Varida";
        definition.controls[SHOWN - 1].bindsVariable = true;
        definition.controls[SHOWN - 1].picture = "@s20@";
        rt::ControlDefinition item = control(MENUITEM, ControlType::MenuItemKind, 0, {0, 0, 0, 0});
        item.text = "&Open";
        definition.menus = {item};

        std::vector<rt::Binding> bindings = {
            rt::FieldRef(rt::FieldType::CString, std::as_writable_bytes(std::span(entryValue.bytes))),
            rt::FieldRef(rt::FieldType::Byte, std::as_writable_bytes(std::span(&progressValue, 1))),
            rt::FieldRef(rt::FieldType::CString, std::as_writable_bytes(std::span(entryValue.bytes))),
        };
        window = std::make_unique<rt::Window>(rt::WindowKind::Window, definition, std::move(bindings));
    }

    std::string get(int number, int prop, std::optional<int> index = std::nullopt) const
    {
        return GetWindowProperty(*window, number, prop, index);
    }
    void set(int number, int prop, std::string_view value, std::optional<int> index = std::nullopt)
    {
        SetWindowProperty(*window, number, prop, index, value);
    }

    rt::CString<21> entryValue;
    std::uint8_t progressValue = 0;
    std::unique_ptr<rt::Window> window;
};

TEST_F(PropertyTableTest, type_readsTheKindNumber)
{
    // The program branches on these numbers, so they are fixed.
    struct Row {
        ControlType type;
        const char* number;
    };
    const Row rows[] = {
        {ControlType::STRSTRING, "1"}, {ControlType::STRING, "2"},    {ControlType::REGION, "4"},
        {ControlType::ENTRY, "8"},     {ControlType::BUTTON, "9"},    {ControlType::PROMPT, "10"},
        {ControlType::CHECK, "12"},    {ControlType::LIST, "14"},     {ControlType::COMBO, "15"},
        {ControlType::SPIN, "16"},     {ControlType::TEXT, "17"},     {ControlType::MenuItemKind, "20"},
        {ControlType::RADIO, "21"},    {ControlType::DROPLIST, "33"}, {ControlType::DROPCOMBO, "34"},
    };
    std::set<std::string> fixed;
    int number = 200;
    for (const Row& row : rows) {
        ASSERT_EQ(window->createControl(number, row.type, 0, {0, 0, 10, 10}), number);
        EXPECT_EQ(get(number, PROP::Type), row.number);
        fixed.insert(row.number);
        ++number;
    }
    // The other kinds have numbers of their own, clear of the fixed ones.
    for (int other : {SHEET, TAB1, GROUP, PROGRESS}) {
        const std::string type = get(other, PROP::Type);
        EXPECT_FALSE(type.empty());
        EXPECT_EQ(fixed.count(type), 0u) << "control " << other << " reads type " << type;
    }
    EXPECT_NE(get(SHEET, PROP::Type), get(TAB1, PROP::Type));
}

TEST_F(PropertyTableTest, missingControl_readsEmptyAndIgnoresWrites)
{
    for (int prop : {PROP::Type, PROP::Text, PROP::Xpos, PROP::Hide, PROP::Visible, PROP::Handle, PROP::Alrt}) {
        EXPECT_EQ(get(MISSING, prop), "") << "property " << prop;
        set(MISSING, prop, "1");
    }
    EXPECT_EQ(window->control(MISSING), nullptr);
    EXPECT_EQ(get(MISSING, PROP::Alrt, 1), "");
}

TEST_F(PropertyTableTest, unknownProperty_readsEmpty)
{
    EXPECT_EQ(get(ENTRY, 9999), "");
    EXPECT_EQ(get(0, 9999), "");
    set(ENTRY, 9999, "1");
    set(0, 9999, "1");
}

TEST_F(PropertyTableTest, placeAndSize_readInTheWindowsUnits)
{
    // The entry lies at 10, 20 and is 60 by 10 dialog units: 15, 33, 90 and 16 pixels.
    struct Row {
        int prop;
        const char* dialogUnits;
        const char* pixels;
    };
    const Row rows[] = {
        {PROP::Xpos, "10", "15"},
        {PROP::Ypos, "20", "33"},
        {PROP::Width, "60", "90"},
        {PROP::Height, "10", "16"},
    };
    for (const Row& row : rows) {
        set(0, PROP::Pixels, "");
        EXPECT_EQ(get(ENTRY, row.prop), row.dialogUnits) << "property " << row.prop;
        set(0, PROP::Pixels, "1");
        EXPECT_EQ(get(ENTRY, row.prop), row.pixels) << "property " << row.prop;
    }
}

TEST_F(PropertyTableTest, placeWrittenInPixels_readsBackInDialogUnits)
{
    set(0, PROP::Pixels, "1");
    EXPECT_EQ(get(0, PROP::Pixels), "1");
    set(ENTRY, PROP::Xpos, "30");
    set(ENTRY, PROP::Height, "26");
    EXPECT_EQ(window->control(ENTRY)->rect.x, 30);
    EXPECT_EQ(window->control(ENTRY)->rect.height, 26);

    set(0, PROP::Pixels, "0");
    EXPECT_EQ(get(0, PROP::Pixels), "");
    EXPECT_EQ(get(ENTRY, PROP::Xpos), "20");
    EXPECT_EQ(get(ENTRY, PROP::Height), "16");
    set(ENTRY, PROP::Width, "100");
    EXPECT_EQ(window->control(ENTRY)->rect.width, 150);
}

TEST_F(PropertyTableTest, windowSize_isTheClientAreaInTheWindowsUnits)
{
    EXPECT_EQ(get(0, PROP::Width), "200");
    EXPECT_EQ(get(0, PROP::Height), "100");
    set(0, PROP::Pixels, "1");
    EXPECT_EQ(get(0, PROP::Width), "300");
    EXPECT_EQ(get(0, PROP::Height), "163");

    set(0, PROP::Width, "360");
    EXPECT_EQ(window->clientWidth(), 360);
    EXPECT_EQ(window->clientHeight(), 163);
    set(0, PROP::Pixels, "");
    set(0, PROP::Height, "80");
    EXPECT_EQ(window->clientWidth(), 360);
    EXPECT_EQ(window->clientHeight(), 130);
    EXPECT_EQ(get(0, PROP::Width), "240");
}

TEST_F(PropertyTableTest, windowPlace_isTheOuterPlaceInTheWindowsUnits)
{
    set(0, PROP::Xpos, "40");
    set(0, PROP::Ypos, "16");
    EXPECT_EQ(window->outer.x, 60);
    EXPECT_EQ(window->outer.y, 26);
    set(0, PROP::Pixels, "1");
    EXPECT_EQ(get(0, PROP::Xpos), "60");
    EXPECT_EQ(get(0, PROP::Ypos), "26");
}

TEST_F(PropertyTableTest, minimumWrittenAsTheCurrentSize_isExactlyTheCurrentSize)
{
    // Several pixel sizes read as the same dialog-unit size; the minimum must neither round up past the size
    // it was taken from (the window would be smaller than its own minimum) nor down below it (the window
    // could be made smaller than it was).
    for (int pixels = 290; pixels <= 310; ++pixels) {
        window->setClientSize(pixels, pixels);
        set(0, PROP::MinWidth, get(0, PROP::Width));
        set(0, PROP::MinHeight, get(0, PROP::Height));
        EXPECT_EQ(window->minWidth, window->clientWidth()) << pixels;
        EXPECT_EQ(window->minHeight, window->clientHeight()) << pixels;
        EXPECT_EQ(get(0, PROP::MinWidth), get(0, PROP::Width)) << pixels;
        EXPECT_EQ(get(0, PROP::MinHeight), get(0, PROP::Height)) << pixels;
    }
    set(0, PROP::MinWidth, "100");
    EXPECT_EQ(window->minWidth, 150) << "another size: the fewest pixels that read as it";
    set(0, PROP::Pixels, "1");
    set(0, PROP::MinWidth, "123");
    EXPECT_EQ(window->minWidth, 123);
}

TEST_F(PropertyTableTest, visible_followsHiddenContainersAndTheChosenTab)
{
    struct Write {
        int number;
        int prop;
        const char* value;
    };
    struct Row {
        const char* name;
        std::vector<Write> writes;
        int number;
        const char* visible;
    };
    const Row rows[] = {
        {"entry on the first tab, chosen by default", {}, ENTRY, "1"},
        {"check box on the second tab, not chosen", {}, CHECK, ""},
        {"second tab chosen", {{SHEET, PROP::ChoiceFeq, "4"}}, CHECK, "1"},
        {"first tab no longer chosen", {{SHEET, PROP::ChoiceFeq, "4"}}, ENTRY, ""},
        {"a tab itself shows while another is chosen", {}, TAB2, "1"},
        {"hidden sheet hides what lies on its tabs", {{SHEET, PROP::Hide, "1"}}, ENTRY, ""},
        {"hidden tab hides its controls", {{TAB1, PROP::Hide, "1"}}, ENTRY, ""},
        {"button in a shown group", {}, BUTTON, "1"},
        {"button in a hidden group", {{GROUP, PROP::Hide, "1"}}, BUTTON, ""},
        {"hidden group shows again", {{GROUP, PROP::Hide, "1"}, {GROUP, PROP::Hide, "0"}}, BUTTON, "1"},
        {"hidden control itself", {{REGION, PROP::Hide, "1"}}, REGION, ""},
        {"choosing a control that is no tab changes nothing", {{SHEET, PROP::ChoiceFeq, "7"}}, ENTRY, "1"},
    };
    for (const Row& row : rows) {
        for (rt::Control* each : window->controlsInOrder()) {
            each->hidden = false;
        }
        window->control(SHEET)->value = 0;
        for (const Write& write : row.writes) {
            set(write.number, write.prop, write.value);
        }
        EXPECT_EQ(get(row.number, PROP::Visible), row.visible) << row.name;
        EXPECT_EQ(rt::IsControlVisible(*window, *window->control(row.number)), *row.visible != '\0') << row.name;
    }
}

TEST_F(PropertyTableTest, chosenTab_readsTheFirstTabUntilOneIsChosen)
{
    EXPECT_EQ(get(SHEET, PROP::ChoiceFeq), "2");
    set(SHEET, PROP::ChoiceFeq, "4");
    EXPECT_EQ(get(SHEET, PROP::ChoiceFeq), "4");
    set(SHEET, PROP::ChoiceFeq, "99");
    EXPECT_EQ(get(SHEET, PROP::ChoiceFeq), "4");
}

TEST_F(PropertyTableTest, visible_survivesAParentLoop)
{
    window->control(GROUP)->parent = BUTTON;
    EXPECT_EQ(get(BUTTON, PROP::Visible), "1");
    window->control(GROUP)->hidden = true;
    EXPECT_EQ(get(BUTTON, PROP::Visible), "");
}

TEST_F(PropertyTableTest, alertSlots_appendReplaceAndFreeWithoutCompacting)
{
    for (int number : {ENTRY, 0}) {
        SCOPED_TRACE(number);
        set(number, PROP::Alrt, "1"); // no index: slot 1
        EXPECT_EQ(get(number, PROP::Alrt), "1");
        EXPECT_EQ(get(number, PROP::Alrt, 1), "1");

        set(number, PROP::Alrt, "257", 255); // beyond the keys registered: appended
        EXPECT_EQ(get(number, PROP::Alrt, 2), "257");
        EXPECT_EQ(get(number, PROP::Alrt, 255), "0");
        set(number, PROP::Alrt, "513", 255);
        EXPECT_EQ(get(number, PROP::Alrt, 3), "513");

        set(number, PROP::Alrt, "0", 2); // freed; slot 3 stays where it is
        EXPECT_EQ(get(number, PROP::Alrt, 2), "0");
        EXPECT_EQ(get(number, PROP::Alrt, 3), "513");

        set(number, PROP::Alrt, "5", 2); // a lower slot is replaced, the freed slot taken again
        EXPECT_EQ(get(number, PROP::Alrt, 2), "5");
        EXPECT_EQ(get(number, PROP::Alrt, 4), "0");

        set(number, PROP::Alrt, "9", 0);
        set(number, PROP::Alrt, "9", 256);
        set(number, PROP::Alrt, "-1", 1);
        set(number, PROP::Alrt, "key", 1);
        EXPECT_EQ(get(number, PROP::Alrt, 0), "");
        EXPECT_EQ(get(number, PROP::Alrt, 256), "");
        EXPECT_EQ(get(number, PROP::Alrt, 1), "1");
        EXPECT_EQ(get(number, PROP::Alrt, 4), "0");
    }
}

TEST_F(PropertyTableTest, fontStyle_keepsWeightAndFlags)
{
    struct Row {
        const char* written;
        const char* read;
    };
    const Row rows[] = {
        {"700", "700"},   {"9920", "9920"}, // bold and underlined
        {"0", "0"},       {"8592", "8592"}, // regular and underlined
        {"bold", "8592"}, {"-1", "8592"},   {"65536", "8592"}, {"", "8592"},
    };
    for (const Row& row : rows) {
        set(TITLE, PROP::FontStyle, row.written);
        EXPECT_EQ(get(TITLE, PROP::FontStyle), row.read) << "written " << row.written;
    }
    EXPECT_EQ(window->control(TITLE)->fontStyle & FONT::Underline, FONT::Underline);
}

TEST_F(PropertyTableTest, cursor_roundTripsAsAName)
{
    struct Row {
        const char* written;
        const char* read;
    };
    const Row rows[] = {
        {"~hand2.cur", "~hand2.cur"},
        {"", ""},
        {"~hand2.cur   ", "~hand2.cur"},
        {"    ", ""},
    };
    for (const Row& row : rows) {
        for (int number : {REGION, ENTRY}) {
            set(number, PROP::Cursor, row.written);
            EXPECT_EQ(get(number, PROP::Cursor), row.read) << "written \"" << row.written << "\"";
        }
    }
}

TEST_F(PropertyTableTest, invalidNumbers_areIgnored)
{
    struct Row {
        int number;
        int prop;
        const char* valid;
        const char* invalid;
    };
    const Row rows[] = {
        {ENTRY, PROP::Xpos, "12", "twelve"},
        {ENTRY, PROP::Width, "40", "-5"},
        {ENTRY, PROP::Height, "8", "12e3"},
        {ENTRY, PROP::Ypos, "7", "99999999999"},
        {ENTRY, PROP::FontColor, "255", "16777216"},
        {ENTRY, PROP::FontColor, "-1", "0FFFFh"},
        {ENTRY, PROP::Background, "65535", ""},
        {ENTRY, PROP::Background, "65535", "-2"},
        {ENTRY, PROP::Drop, "5", "-1"},
        {ENTRY, PROP::FontSize, "10", "0"},
        {ENTRY, PROP::FontName, "Arial", "  "},
        {PROGRESS, PROP::RangeHigh, "50", "max"},
        {PROGRESS, PROP::Progress, "30", "half"},
        {0, PROP::Timer, "8", "-3"},
        {0, PROP::Width, "150", "wide"},
        {0, PROP::MinWidth, "100", "-100"},
        {0, PROP::FontColor, "8421504", "grey"},
    };
    for (const Row& row : rows) {
        set(row.number, row.prop, row.valid);
        set(row.number, row.prop, row.invalid);
        EXPECT_EQ(get(row.number, row.prop), row.valid) << "property " << row.prop << " written " << row.invalid;
    }
}

TEST_F(PropertyTableTest, fractionalNumbers_areCutTowardsZero)
{
    set(ENTRY, PROP::Drop, "3.9");
    EXPECT_EQ(get(ENTRY, PROP::Drop), "3");
    set(REGION, PROP::BevelInner, "-1.5");
    EXPECT_EQ(get(REGION, PROP::BevelInner), "-1");
}

TEST_F(PropertyTableTest, truthValues_readOneOrEmptyAndWriteFalseOnlyForBlankOrZero)
{
    struct Row {
        const char* written;
        const char* read;
    };
    const Row rows[] = {
        {"1", "1"}, {"0", ""}, {"yes", "1"}, {"", ""}, {"-1", "1"}, {"0.0", ""}, {"2", "1"}, {"   ", ""}, {" 0 ", ""},
    };
    for (const Row& row : rows) {
        for (int number : {ENTRY, 0}) {
            const int prop = number == 0 ? PROP::Imm : PROP::Hide;
            set(number, prop, row.written);
            EXPECT_EQ(get(number, prop), row.read) << "written \"" << row.written << "\"";
        }
    }
}

TEST_F(PropertyTableTest, readOnlyProperties_ignoreWrites)
{
    struct Row {
        int number;
        int prop;
    };
    const Row rows[] = {
        {ENTRY, PROP::Type},     {ENTRY, PROP::Visible},    {ENTRY, PROP::Parent},
        {ENTRY, PROP::Handle},   {TITLE, PROP::ScreenText}, {0, PROP::Handle},
        {0, PROP::ClientHandle}, {0, PROP::Thread},         {0, PROP::Mdi},
        {0, PROP::AcceptAll},
    };
    for (const Row& row : rows) {
        const std::string before = get(row.number, row.prop);
        set(row.number, row.prop, "77");
        EXPECT_EQ(get(row.number, row.prop), before) << "property " << row.prop;
    }
}

TEST_F(PropertyTableTest, kindProperties_existOnlyOnTheirKinds)
{
    set(CHECK, PROP::Checked, "1");
    EXPECT_EQ(get(CHECK, PROP::Checked), "1");
    EXPECT_EQ(window->control(CHECK)->checked, 1);

    set(BUTTON, PROP::Checked, "1");
    EXPECT_EQ(get(BUTTON, PROP::Checked), "");
    EXPECT_EQ(window->control(BUTTON)->checked, 0);

    set(ENTRY, PROP::Progress, "5");
    EXPECT_EQ(get(ENTRY, PROP::Progress), "");
    set(ENTRY, PROP::ChoiceFeq, "4");
    EXPECT_EQ(get(ENTRY, PROP::ChoiceFeq), "");

    set(BUTTON, PROP::Default, "1");
    EXPECT_TRUE(window->control(BUTTON)->isDefault);
    set(REGION, PROP::Default, "1");
    EXPECT_FALSE(window->control(REGION)->isDefault);
    EXPECT_EQ(get(REGION, PROP::Default), "");
}

TEST_F(PropertyTableTest, list_answersListPropertiesAndLeavesTheRestToTheTable)
{
    rt::WindowDefinition definition;
    rt::ControlDefinition list = control(1, ControlType::LIST, 0, {10, 10, 100, 50});
    list.format = "40L(2)|M~Name~@s20@#1#";
    definition.controls = {list};
    rt::Window listWindow(rt::WindowKind::Window, definition, {});

    EXPECT_EQ(GetWindowProperty(listWindow, 1, PROP::Format), "40L(2)|M~Name~@s20@#1#");
    EXPECT_EQ(GetWindowProperty(listWindow, 1, PROP::ColumnHeaderText, 1), "Name");
    EXPECT_EQ(GetWindowProperty(listWindow, 1, PROP::Type), "14");
    EXPECT_EQ(GetWindowProperty(listWindow, 1, PROP::Width), "100");
    SetWindowProperty(listWindow, 1, PROP::Hide, std::nullopt, "1");
    SetWindowProperty(listWindow, 1, PROP::ColumnHeaderText, 1, "Subject");
    EXPECT_EQ(GetWindowProperty(listWindow, 1, PROP::Hide), "1");
    EXPECT_EQ(GetWindowProperty(listWindow, 1, PROP::ColumnHeaderText, 1), "Subject");
}

TEST_F(PropertyTableTest, parent_isTheContainingControl)
{
    EXPECT_EQ(get(ENTRY, PROP::Parent), "2");
    EXPECT_EQ(get(BUTTON, PROP::Parent), "6");
    EXPECT_EQ(get(REGION, PROP::Parent), "0");
}

TEST_F(PropertyTableTest, use_writesTheVariableAndShowsIt)
{
    set(ENTRY, PROP::Use, "c:\\notes\\a.txt");
    EXPECT_EQ(entryValue.str(), "c:\\notes\\a.txt");
    EXPECT_EQ(get(ENTRY, PROP::Use), "c:\\notes\\a.txt");
    EXPECT_EQ(get(ENTRY, PROP::ScreenText), "c:\\notes\\a.txt");
    EXPECT_EQ(get(TITLE, PROP::Use), ""); // no variable
    set(TITLE, PROP::Use, "x");
    EXPECT_EQ(get(TITLE, PROP::Text), "Varida");
}

TEST_F(PropertyTableTest, progress_isTheBarsVariable)
{
    set(PROGRESS, PROP::Progress, "40");
    EXPECT_EQ(progressValue, 40);
    EXPECT_EQ(get(PROGRESS, PROP::Progress), "40");
    progressValue = 75;
    EXPECT_EQ(get(PROGRESS, PROP::Progress), "75");
    EXPECT_EQ(get(PROGRESS, PROP::Use), "75");
}

TEST_F(PropertyTableTest, picture_changesTheScreenText)
{
    set(ENTRY, PROP::Use, "abcdefghij");
    EXPECT_EQ(get(SHOWN, PROP::Picture), "@s20@");
    set(SHOWN, PROP::Picture, "@s4@");
    EXPECT_EQ(get(SHOWN, PROP::Picture), "@s4@");
    EXPECT_EQ(get(SHOWN, PROP::ScreenText), "abcd");

    set(SHOWN, PROP::Picture, "@x@");
    EXPECT_EQ(get(SHOWN, PROP::Picture), "@s4@");

    set(SHOWN, PROP::Picture, "@n10.2@");
    EXPECT_EQ(get(SHOWN, PROP::Picture), "@n10.2@");
}

TEST_F(PropertyTableTest, texts_roundTrip)
{
    struct Row {
        int number;
        int prop;
        const char* value;
    };
    const Row rows[] = {
        {BUTTON, PROP::Text, "&Close"},
        {BUTTON, PROP::Tip, "Closes the window"},
        {BUTTON, PROP::Msg, "Close this window"},
        {BUTTON, PROP::Icon, "WACANCEL.ICO"},
        {0, PROP::Text, "Record Will Be Changed"},
        {0, PROP::HelpId, "UpdateVarida"},
        {0, PROP::Icon, "VORI.ICO"},
    };
    for (const Row& row : rows) {
        set(row.number, row.prop, row.value);
        EXPECT_EQ(get(row.number, row.prop), row.value);
    }
    EXPECT_EQ(window->caption, "Record Will Be Changed");
    EXPECT_EQ(get(TITLE, PROP::ScreenText), "Varida");
}

TEST_F(PropertyTableTest, handles_areStableDistinctAndDecodable)
{
    std::set<std::string> seen;
    for (int number : {SHEET, ENTRY, BUTTON, REGION, MENUITEM}) {
        const std::string handle = get(number, PROP::Handle);
        EXPECT_EQ(get(number, PROP::Handle), handle);
        EXPECT_TRUE(seen.insert(handle).second) << "control " << number;
        auto target = rt::DecodeHandle(std::stoull(handle));
        ASSERT_TRUE(target.has_value());
        EXPECT_EQ(target->kind, rt::HandleTarget::Kind::Control);
        EXPECT_EQ(target->window, window->id());
        EXPECT_EQ(target->control, number);
    }
    const std::string windowHandle = get(0, PROP::Handle);
    const std::string clientHandle = get(0, PROP::ClientHandle);
    EXPECT_TRUE(seen.insert(windowHandle).second);
    EXPECT_TRUE(seen.insert(clientHandle).second);
    EXPECT_EQ(rt::DecodeHandle(std::stoull(windowHandle))->kind, rt::HandleTarget::Kind::Window);
    EXPECT_EQ(rt::DecodeHandle(std::stoull(clientHandle))->kind, rt::HandleTarget::Kind::Client);
    EXPECT_NE(std::stoull(windowHandle), 0u);

    // Another window's controls have handles of their own.
    rt::WindowDefinition other;
    other.controls = {control(ENTRY, ControlType::ENTRY, 0, {0, 0, 10, 10})};
    rt::Window second(rt::WindowKind::MdiChild, other, {});
    EXPECT_TRUE(seen.insert(GetWindowProperty(second, ENTRY, PROP::Handle)).second);
    EXPECT_TRUE(seen.insert(GetWindowProperty(second, 0, PROP::Handle)).second);
    EXPECT_EQ(GetWindowProperty(second, 0, PROP::Mdi), "1");
    EXPECT_EQ(get(0, PROP::Mdi), "");
}

TEST_F(PropertyTableTest, decodeHandle_refusesNumbersThatAreNoHandles)
{
    EXPECT_FALSE(rt::DecodeHandle(0).has_value());
    EXPECT_FALSE(rt::DecodeHandle(12345).has_value()); // no window part
    EXPECT_FALSE(rt::DecodeHandle(rt::WindowHandle(3) - 1).has_value());
    EXPECT_EQ(rt::ControlHandle(3, 0), 0u);
    EXPECT_EQ(rt::ControlHandle(3, 0x80000), 0u);
    EXPECT_EQ(rt::WindowHandle(0), 0u);
}

} // namespace

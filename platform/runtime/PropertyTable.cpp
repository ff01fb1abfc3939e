// Numbered properties of windows and controls: each property has one getter and one setter in the table of
// its control kind, and the setter is where its value is checked.
#include "PropertyTable.h"

#include "Control.h"
#include "ControlType.h"
#include "ListState.h"
#include "Properties.h"
#include "Text.h"
#include "Window.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rt {

namespace {

using Index = std::optional<int>;

// Places and sizes beyond this many units are refused, so that converting them to pixels cannot overflow.
constexpr int MaxCoordinate = 1'000'000;

// A number written to an integer property: fractions are cut towards zero; text that is not a number, or a
// number outside the int range, is refused.
std::optional<int> readInteger(std::string_view text)
{
    std::optional<double> number = parseNumber(text);
    if (!number) {
        return std::nullopt;
    }
    const double whole = std::trunc(*number);
    if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(whole);
}

// A blank text and any spelling of the number 0 are false; every other text is true.
bool readTruth(std::string_view text)
{
    if (std::optional<double> number = parseNumber(text)) {
        return *number != 0;
    }
    return textIsTrue(text);
}

std::string integerText(std::int64_t value)
{
    return numberToText(value);
}

// False reads as the empty text so that a property read back as a truth value (not blank) stays false.
std::string truthText(bool value)
{
    return value ? "1" : "";
}

std::string handleText(std::uint64_t handle)
{
    return std::to_string(handle);
}

// Stores the value, and tells the backend when it differs from what was there.
template <typename Field, typename Value> void assignShown(Window& window, Field& field, Value&& value)
{
    if (field != value) {
        field = std::forward<Value>(value);
        window.markChanged();
    }
}

bool anyNumber(int)
{
    return true;
}

bool notNegative(int value)
{
    return value >= 0;
}

bool positive(int value)
{
    return value > 0;
}

bool isColor(int value)
{
    return value == COLOR::None || (value >= 0 && value <= 0xFFFFFF);
}

bool isFontStyle(int value)
{
    return value >= 0 && value <= (FONT::WeightMask | FONT::Italic | FONT::Underline | FONT::Strikeout);
}

bool isCoordinate(int value)
{
    return value >= -MaxCoordinate && value <= MaxCoordinate;
}

bool isSize(int value)
{
    return value >= 0 && value <= MaxCoordinate;
}

std::optional<int> alertSlot(Index index)
{
    const int slot = index.value_or(1);
    if (slot < 1 || slot > MaxAlertSlots) {
        return std::nullopt;
    }
    return slot;
}

std::string pictureText(const Picture& picture)
{
    switch (picture.kind()) {
    case Picture::Kind::None:
        return {};
    case Picture::Kind::String:
        return "@s" + std::to_string(picture.width()) + "@";
    case Picture::Kind::Number: {
        std::string text = "@n" + std::to_string(picture.width());
        if (picture.decimals() > 0) {
            text += "." + std::to_string(picture.decimals());
        }
        return text + "@";
    }
    }
    return {};
}

// The smallest pixel count that reads back as `units`, so that a minimum written as the current size
// never comes out larger than the current size.
int smallestPixelsX(const Window& window, int units)
{
    int pixels = window.fromUnitsX(units);
    while (pixels > 0 && window.toUnitsX(pixels - 1) == units) {
        --pixels;
    }
    return pixels;
}

int smallestPixelsY(const Window& window, int units)
{
    int pixels = window.fromUnitsY(units);
    while (pixels > 0 && window.toUnitsY(pixels - 1) == units) {
        --pixels;
    }
    return pixels;
}

// ---------------------------------------------------------------------------------------------------------
// Controls

using ControlGetter = std::string (*)(const Window&, const Control&, Index);
using ControlSetter = void (*)(Window&, Control&, Index, std::string_view);

struct ControlProperty {
    ControlGetter get = nullptr;
    ControlSetter set = nullptr; // null: read only
};

using ControlTable = std::unordered_map<int, ControlProperty>;

template <auto Member> using ControlField = std::remove_cvref_t<decltype(std::declval<Control&>().*Member)>;

template <auto Member> std::string getNumber(const Window&, const Control& control, Index)
{
    return integerText(control.*Member);
}

template <auto Member, bool (*Valid)(int) = anyNumber>
void setNumber(Window& window, Control& control, Index, std::string_view text)
{
    std::optional<int> value = readInteger(text);
    if (value && Valid(*value)) {
        assignShown(window, control.*Member, *value);
    }
}

template <auto Member> std::string getTruth(const Window&, const Control& control, Index)
{
    return truthText(control.*Member != ControlField<Member>{});
}

template <auto Member> void setTruth(Window& window, Control& control, Index, std::string_view text)
{
    assignShown(window, control.*Member, static_cast<ControlField<Member>>(readTruth(text)));
}

// A flag the backend does not draw.
template <auto Member> void setQuietTruth(Window&, Control& control, Index, std::string_view text)
{
    control.*Member = readTruth(text);
}

template <auto Member> std::string getText(const Window&, const Control& control, Index)
{
    return control.*Member;
}

template <auto Member> void setText(Window& window, Control& control, Index, std::string_view text)
{
    assignShown(window, control.*Member, std::string(text));
}

// Names (cursors, icons) compare as texts, so trailing blanks are not part of them and a blank name is none.
template <auto Member> void setName(Window& window, Control& control, Index, std::string_view text)
{
    assignShown(window, control.*Member, CLIP(text));
}

// Icon numbers run from 1 to 255, like alert slots.
std::string getIconList(const Window&, const Control& control, Index index)
{
    const int number = index.value_or(1);
    if (number < 1 || static_cast<std::size_t>(number) >= control.iconList.size()) {
        return {};
    }
    return control.iconList[static_cast<std::size_t>(number)];
}

void setIconList(Window& window, Control& control, Index index, std::string_view text)
{
    const int number = index.value_or(1);
    if (number < 1 || number > MaxAlertSlots) {
        return;
    }
    std::vector<std::string> icons = control.iconList;
    if (icons.size() <= static_cast<std::size_t>(number)) {
        icons.resize(static_cast<std::size_t>(number) + 1);
    }
    icons[static_cast<std::size_t>(number)] = CLIP(text);
    assignShown(window, control.iconList, std::move(icons));
}

template <int Rect::*Member, bool Horizontal> std::string getPlace(const Window& window, const Control& control, Index)
{
    const int pixels = control.rect.*Member;
    return integerText(Horizontal ? window.toUnitsX(pixels) : window.toUnitsY(pixels));
}

template <int Rect::*Member, bool Horizontal, bool (*Valid)(int)>
void setPlace(Window& window, Control& control, Index, std::string_view text)
{
    std::optional<int> value = readInteger(text);
    if (value && Valid(*value)) {
        assignShown(window, control.rect.*Member, Horizontal ? window.fromUnitsX(*value) : window.fromUnitsY(*value));
    }
}

std::string getType(const Window&, const Control& control, Index)
{
    return integerText(static_cast<int>(control.type()));
}

std::string getScreenText(const Window&, const Control& control, Index)
{
    return control.screenText();
}

std::string getVisible(const Window& window, const Control& control, Index)
{
    return truthText(IsControlVisible(window, control));
}

std::string getHandle(const Window& window, const Control& control, Index)
{
    return handleText(ControlHandle(window.id(), control.number()));
}

std::string getAlert(const Window&, const Control& control, Index index)
{
    std::optional<int> slot = alertSlot(index);
    return slot ? integerText(control.alert(*slot)) : std::string();
}

void setAlert(Window&, Control& control, Index index, std::string_view text)
{
    std::optional<int> slot = alertSlot(index);
    std::optional<int> key = readInteger(text);
    if (slot && key && *key >= 0) {
        control.setAlert(*slot, *key);
    }
}

std::string getFontName(const Window&, const Control& control, Index)
{
    return control.font.name;
}

void setFontName(Window& window, Control& control, Index, std::string_view text)
{
    std::string name = CLIP(text);
    if (!name.empty()) {
        assignShown(window, control.font.name, std::move(name));
    }
}

std::string getFontSize(const Window&, const Control& control, Index)
{
    return integerText(control.font.size);
}

void setFontSize(Window& window, Control& control, Index, std::string_view text)
{
    std::optional<int> size = readInteger(text);
    if (size && positive(*size)) {
        assignShown(window, control.font.size, *size);
    }
}

std::string getUse(const Window&, const Control& control, Index)
{
    return control.variable.text();
}

void setUse(Window& window, Control& control, Index, std::string_view text)
{
    if (!control.variable.valid()) {
        return;
    }
    control.variable.setText(text);
    control.showVariable();
    window.markChanged();
}

std::string getPicture(const Window&, const Control& control, Index)
{
    return pictureText(control.picture);
}

void setPicture(Window& window, Control& control, Index, std::string_view text)
{
    if (std::optional<Picture> picture = Picture::parse(CLIP(text))) {
        control.picture = *picture;
        window.markChanged();
    }
}

// A progress bar shows its variable; one without a variable keeps its position itself.
std::string getProgress(const Window&, const Control& control, Index)
{
    return integerText(control.variable.valid() ? control.variable.integer() : control.value);
}

void setProgress(Window& window, Control& control, Index, std::string_view text)
{
    std::optional<int> value = readInteger(text);
    if (!value) {
        return;
    }
    if (control.variable.valid()) {
        control.variable.setInteger(*value);
        control.showVariable();
        window.markChanged();
    } else {
        assignShown(window, control.value, *value);
    }
}

std::string getChoice(const Window& window, const Control& sheet, Index)
{
    return integerText(ChosenTab(window, sheet));
}

void setChoice(Window& window, Control& sheet, Index, std::string_view text)
{
    std::optional<int> number = readInteger(text);
    if (!number) {
        return;
    }
    const Control* tab = window.control(*number);
    if (tab && tab->type() == ControlType::TAB && tab->parent == sheet.number()) {
        assignShown(window, sheet.value, *number);
    }
}

ControlTable commonControlTable()
{
    return {
        {PROP::Type, {getType}},
        {PROP::Text, {getText<&Control::text>, setText<&Control::text>}},
        {PROP::ScreenText, {getScreenText}},
        {PROP::Xpos, {getPlace<&Rect::x, true>, setPlace<&Rect::x, true, isCoordinate>}},
        {PROP::Ypos, {getPlace<&Rect::y, false>, setPlace<&Rect::y, false, isCoordinate>}},
        {PROP::Width, {getPlace<&Rect::width, true>, setPlace<&Rect::width, true, isSize>}},
        {PROP::Height, {getPlace<&Rect::height, false>, setPlace<&Rect::height, false, isSize>}},
        {PROP::Hide, {getTruth<&Control::hidden>, setTruth<&Control::hidden>}},
        {PROP::Visible, {getVisible}},
        {PROP::Disable, {getTruth<&Control::disabled>, setTruth<&Control::disabled>}},
        {PROP::Drop, {getNumber<&Control::drop>, setNumber<&Control::drop, notNegative>}},
        {PROP::Parent, {getNumber<&Control::parent>}},
        {PROP::FontColor, {getNumber<&Control::fontColor>, setNumber<&Control::fontColor, isColor>}},
        {PROP::FontStyle, {getNumber<&Control::fontStyle>, setNumber<&Control::fontStyle, isFontStyle>}},
        {PROP::Background, {getNumber<&Control::background>, setNumber<&Control::background, isColor>}},
        {PROP::Cursor, {getText<&Control::cursor>, setName<&Control::cursor>}},
        {PROP::Imm, {getTruth<&Control::immediate>, setQuietTruth<&Control::immediate>}},
        {PROP::Handle, {getHandle}},
        {PROP::BevelInner, {getNumber<&Control::bevelInner>, setNumber<&Control::bevelInner>}},
        {PROP::BevelOuter, {getNumber<&Control::bevelOuter>, setNumber<&Control::bevelOuter>}},
        {PROP::Flat, {getTruth<&Control::flat>, setTruth<&Control::flat>}},
        {PROP::Alrt, {getAlert, setAlert}},
        {PROP::Tip, {getText<&Control::tip>, setText<&Control::tip>}},
        {PROP::Msg, {getText<&Control::message>, setText<&Control::message>}},
        {PROP::FontName, {getFontName, setFontName}},
        {PROP::FontSize, {getFontSize, setFontSize}},
        {PROP::Use, {getUse, setUse}},
        {PROP::Picture, {getPicture, setPicture}},
        {PROP::Icon, {getText<&Control::icon>, setName<&Control::icon>}},
        {PROP::IconList, {getIconList, setIconList}},
    };
}

struct KindProperty {
    std::vector<ControlType> kinds;
    int prop;
    ControlProperty access;
};

std::vector<KindProperty> kindProperties()
{
    using enum ControlType;
    return {
        {{CHECK, RADIO, MenuItemKind}, PROP::Checked, {getTruth<&Control::checked>, setTruth<&Control::checked>}},
        {{PROGRESS, SPIN}, PROP::RangeLow, {getNumber<&Control::rangeLow>, setNumber<&Control::rangeLow>}},
        {{PROGRESS, SPIN}, PROP::RangeHigh, {getNumber<&Control::rangeHigh>, setNumber<&Control::rangeHigh>}},
        {{PROGRESS}, PROP::Progress, {getProgress, setProgress}},
        {{SHEET}, PROP::ChoiceFeq, {getChoice, setChoice}},
        {{LIST, COMBO, DROPLIST, DROPCOMBO}, PROP::From, {getText<&Control::from>, setText<&Control::from>}},
        {{ENTRY, SPIN, TEXT, COMBO, DROPCOMBO},
         PROP::ReadOnly,
         {getTruth<&Control::readOnly>, setTruth<&Control::readOnly>}},
        {{ENTRY, SPIN, TEXT, COMBO, DROPCOMBO}, PROP::Touched, {getTruth<&Control::edited>}},
        {{BUTTON}, PROP::Default, {getTruth<&Control::isDefault>, setTruth<&Control::isDefault>}},
        {{BUTTON, MenuItemKind},
         PROP::Std,
         {getNumber<&Control::standardAction>, setNumber<&Control::standardAction, notNegative>}},
    };
}

constexpr ControlType AllKinds[] = {
    ControlType::STRSTRING, ControlType::STRING,   ControlType::REGION,    ControlType::ENTRY,
    ControlType::BUTTON,    ControlType::PROMPT,   ControlType::CHECK,     ControlType::LIST,
    ControlType::COMBO,     ControlType::SPIN,     ControlType::TEXT,      ControlType::MenuItemKind,
    ControlType::RADIO,     ControlType::DROPLIST, ControlType::DROPCOMBO, ControlType::SHEET,
    ControlType::TAB,       ControlType::GROUP,    ControlType::OPTION,    ControlType::PROGRESS,
    ControlType::BOX,       ControlType::IMAGE,    ControlType::MENU,      ControlType::TOOLBAR,
};

const ControlTable& controlTable(ControlType type)
{
    static const ControlTable common = commonControlTable();
    static const std::map<ControlType, ControlTable> byKind = [] {
        std::map<ControlType, ControlTable> tables;
        for (ControlType kind : AllKinds) {
            tables.emplace(kind, common);
        }
        for (const KindProperty& entry : kindProperties()) {
            for (ControlType kind : entry.kinds) {
                tables[kind][entry.prop] = entry.access;
            }
        }
        return tables;
    }();
    auto found = byKind.find(type);
    return found == byKind.end() ? common : found->second;
}

// ---------------------------------------------------------------------------------------------------------
// Windows

using WindowGetter = std::string (*)(const Window&, Index);
using WindowSetter = void (*)(Window&, Index, std::string_view);

struct WindowProperty {
    WindowGetter get = nullptr;
    WindowSetter set = nullptr; // null: read only
};

using WindowTable = std::unordered_map<int, WindowProperty>;

template <auto Member> std::string getWindowNumber(const Window& window, Index)
{
    return integerText(window.*Member);
}

// Window numbers that only the runtime reads (timer, colours of later drawing) do not change the screen.
template <auto Member, bool (*Valid)(int) = anyNumber>
void setWindowQuietNumber(Window& window, Index, std::string_view text)
{
    std::optional<int> value = readInteger(text);
    if (value && Valid(*value)) {
        window.*Member = *value;
    }
}

template <auto Member> std::string getWindowTruth(const Window& window, Index)
{
    return truthText(window.*Member);
}

template <auto Member> void setWindowTruth(Window& window, Index, std::string_view text)
{
    assignShown(window, window.*Member, readTruth(text));
}

template <auto Member> void setWindowQuietTruth(Window& window, Index, std::string_view text)
{
    window.*Member = readTruth(text);
}

template <auto Member> std::string getWindowText(const Window& window, Index)
{
    return window.*Member;
}

template <auto Member> void setWindowText(Window& window, Index, std::string_view text)
{
    assignShown(window, window.*Member, std::string(text));
}

template <auto Member> void setWindowName(Window& window, Index, std::string_view text)
{
    assignShown(window, window.*Member, CLIP(text));
}

std::string getWindowHandle(const Window& window, Index)
{
    return handleText(WindowHandle(window.id()));
}

std::string getClientHandle(const Window& window, Index)
{
    return handleText(ClientHandle(window.id()));
}

std::string getThread(const Window& window, Index)
{
    return integerText(window.thread());
}

std::string getMdi(const Window& window, Index)
{
    return truthText(window.kind() == WindowKind::MdiChild);
}

std::string getAcceptAll(const Window& window, Index)
{
    return truthText(window.acceptingAll());
}

template <bool Horizontal> std::string getOuterPlace(const Window& window, Index)
{
    return integerText(Horizontal ? window.toUnitsX(window.outer.x) : window.toUnitsY(window.outer.y));
}

template <bool Horizontal> void setOuterPlace(Window& window, Index, std::string_view text)
{
    std::optional<int> value = readInteger(text);
    if (!value || !isCoordinate(*value)) {
        return;
    }
    if (Horizontal) {
        assignShown(window, window.outer.x, window.fromUnitsX(*value));
    } else {
        assignShown(window, window.outer.y, window.fromUnitsY(*value));
    }
}

template <bool Horizontal> std::string getClientSize(const Window& window, Index)
{
    return integerText(Horizontal ? window.toUnitsX(window.clientWidth()) : window.toUnitsY(window.clientHeight()));
}

template <bool Horizontal> void setClientSize(Window& window, Index, std::string_view text)
{
    std::optional<int> value = readInteger(text);
    if (!value || !isSize(*value)) {
        return;
    }
    const int width = Horizontal ? window.fromUnitsX(*value) : window.clientWidth();
    const int height = Horizontal ? window.clientHeight() : window.fromUnitsY(*value);
    if (width != window.clientWidth() || height != window.clientHeight()) {
        const Window::SizeState before = window.sizeState();
        window.setClientSize(width, height);
        window.markChanged();
        window.announceSize(before);
    }
}

template <bool Horizontal> std::string getMinimum(const Window& window, Index)
{
    return integerText(Horizontal ? window.toUnitsX(window.minWidth) : window.toUnitsY(window.minHeight));
}

template <bool Horizontal> void setMinimum(Window& window, Index, std::string_view text)
{
    std::optional<int> value = readInteger(text);
    if (!value || !isSize(*value)) {
        return;
    }
    // A minimum written as the current size keeps exactly the current size.
    if (Horizontal) {
        const int current = window.clientWidth();
        assignShown(window, window.minWidth,
                    window.toUnitsX(current) == *value ? current : smallestPixelsX(window, *value));
    } else {
        const int current = window.clientHeight();
        assignShown(window, window.minHeight,
                    window.toUnitsY(current) == *value ? current : smallestPixelsY(window, *value));
    }
}

// The next tick counts from the write, so a changed interval takes effect at once.
void setTimer(Window& window, Index, std::string_view text)
{
    std::optional<int> value = readInteger(text);
    if (value && notNegative(*value)) {
        window.setTimer(*value);
    }
}

std::string getWindowAlert(const Window& window, Index index)
{
    std::optional<int> slot = alertSlot(index);
    return slot ? integerText(window.alert(*slot)) : std::string();
}

void setWindowAlert(Window& window, Index index, std::string_view text)
{
    std::optional<int> slot = alertSlot(index);
    std::optional<int> key = readInteger(text);
    if (slot && key && *key >= 0) {
        window.setAlert(*slot, *key);
    }
}

const WindowTable& windowTable()
{
    static const WindowTable table = {
        {PROP::Handle, {getWindowHandle}},
        {PROP::ClientHandle, {getClientHandle}},
        {PROP::Thread, {getThread}},
        {PROP::Mdi, {getMdi}},
        {PROP::Iconize, {getWindowTruth<&Window::iconized>, setWindowTruth<&Window::iconized>}},
        {PROP::Maximize, {getWindowTruth<&Window::maximized>, setWindowTruth<&Window::maximized>}},
        {PROP::Max, {getWindowTruth<&Window::maximizeBox>, setWindowTruth<&Window::maximizeBox>}},
        {PROP::MinWidth, {getMinimum<true>, setMinimum<true>}},
        {PROP::MinHeight, {getMinimum<false>, setMinimum<false>}},
        {PROP::Width, {getClientSize<true>, setClientSize<true>}},
        {PROP::Height, {getClientSize<false>, setClientSize<false>}},
        {PROP::Xpos, {getOuterPlace<true>, setOuterPlace<true>}},
        {PROP::Ypos, {getOuterPlace<false>, setOuterPlace<false>}},
        {PROP::Pixels, {getWindowTruth<&Window::pixels>, setWindowQuietTruth<&Window::pixels>}},
        {PROP::Timer, {getWindowNumber<&Window::timer>, setTimer}},
        {PROP::Text, {getWindowText<&Window::caption>, setWindowText<&Window::caption>}},
        {PROP::FontColor, {getWindowNumber<&Window::fontColor>, setWindowQuietNumber<&Window::fontColor, isColor>}},
        {PROP::AcceptAll, {getAcceptAll}},
        {PROP::Buffer, {getWindowTruth<&Window::buffer>, setWindowQuietTruth<&Window::buffer>}},
        {PROP::Imm, {getWindowTruth<&Window::immediate>, setWindowQuietTruth<&Window::immediate>}},
        {PROP::Alrt, {getWindowAlert, setWindowAlert}},
        {PROP::Resize, {getWindowTruth<&Window::resizable>, setWindowTruth<&Window::resizable>}},
        {PROP::HelpId, {getWindowText<&Window::helpContext>, setWindowText<&Window::helpContext>}},
        {PROP::Icon, {getWindowText<&Window::icon>, setWindowName<&Window::icon>}},
    };
    return table;
}

} // namespace

std::string GetWindowProperty(const Window& window, int control, int prop, std::optional<int> index)
{
    if (control == 0) {
        const WindowTable& table = windowTable();
        auto found = table.find(prop);
        return found == table.end() ? std::string() : found->second.get(window, index);
    }
    const Control* target = window.control(control);
    if (target == nullptr) {
        return {};
    }
    if (target->list) {
        if (std::optional<std::string> value = target->list->getProperty(*target, window, prop, index)) {
            return std::move(*value);
        }
    }
    const ControlTable& table = controlTable(target->type());
    auto found = table.find(prop);
    return found == table.end() ? std::string() : found->second.get(window, *target, index);
}

void SetWindowProperty(Window& window, int control, int prop, std::optional<int> index, std::string_view value)
{
    if (control == 0) {
        const WindowTable& table = windowTable();
        auto found = table.find(prop);
        if (found != table.end() && found->second.set != nullptr) {
            found->second.set(window, index, value);
        }
        return;
    }
    Control* target = window.control(control);
    if (target == nullptr) {
        return;
    }
    if (target->list && target->list->setProperty(*target, window, prop, index, value)) {
        return;
    }
    const ControlTable& table = controlTable(target->type());
    auto found = table.find(prop);
    if (found != table.end() && found->second.set != nullptr) {
        found->second.set(window, *target, index, value);
    }
}

int ChosenTab(const Window& window, const Control& sheet)
{
    const Control* chosen = window.control(sheet.value);
    if (sheet.value != 0 && chosen != nullptr && chosen->type() == ControlType::TAB &&
        chosen->parent == sheet.number()) {
        return sheet.value;
    }
    for (const Control* candidate : window.controlsInOrder()) {
        if (candidate->type() == ControlType::TAB && candidate->parent == sheet.number()) {
            return candidate->number();
        }
    }
    return 0;
}

bool IsControlVisible(const Window& window, const Control& control)
{
    // A parent chain that loops (a control made its own container) ends the walk instead of hanging it.
    std::vector<int> seen;
    const Control* current = &control;
    while (current != nullptr) {
        if (current->hidden) {
            return false;
        }
        if (current != &control && current->type() == ControlType::TAB) {
            const Control* sheet = window.control(current->parent);
            if (sheet != nullptr && sheet->type() == ControlType::SHEET &&
                ChosenTab(window, *sheet) != current->number()) {
                return false;
            }
        }
        seen.push_back(current->number());
        if (current->parent == 0 || std::find(seen.begin(), seen.end(), current->parent) != seen.end()) {
            break;
        }
        current = window.control(current->parent);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Handles

namespace {

constexpr std::uint64_t WindowSlot = 1;
constexpr std::uint64_t ClientSlot = 2;
constexpr WindowId MaxHandleWindow = std::numeric_limits<std::uint64_t>::max() >> HandleSlotBits;

std::uint64_t makeHandle(WindowId window, std::uint64_t slot)
{
    if (window == 0 || window > MaxHandleWindow) {
        return 0;
    }
    return (window << HandleSlotBits) | slot;
}

} // namespace

std::uint64_t WindowHandle(WindowId window)
{
    return makeHandle(window, WindowSlot);
}

std::uint64_t ClientHandle(WindowId window)
{
    return makeHandle(window, ClientSlot);
}

std::uint64_t ControlHandle(WindowId window, int control)
{
    const std::int64_t slot = std::int64_t{control} + ControlHandleBias;
    if (control == 0 || slot <= static_cast<std::int64_t>(ClientSlot) ||
        slot > static_cast<std::int64_t>(HandleSlotMask)) {
        return 0;
    }
    return makeHandle(window, static_cast<std::uint64_t>(slot));
}

std::optional<HandleTarget> DecodeHandle(std::uint64_t handle)
{
    const WindowId window = handle >> HandleSlotBits;
    const std::uint64_t slot = handle & HandleSlotMask;
    if (window == 0 || slot == 0 || slot == ControlHandleBias) {
        return std::nullopt;
    }
    if (slot == WindowSlot) {
        return HandleTarget{window, HandleTarget::Kind::Window, 0};
    }
    if (slot == ClientSlot) {
        return HandleTarget{window, HandleTarget::Kind::Client, 0};
    }
    return HandleTarget{window, HandleTarget::Kind::Control, static_cast<int>(slot) - ControlHandleBias};
}

} // namespace rt

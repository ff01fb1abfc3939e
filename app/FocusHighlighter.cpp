#include "FocusHighlighter.h"

#include "platform/runtime/ControlType.h"
#include "platform/runtime/EventFunctions.h"
#include "platform/runtime/Properties.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Window.h"
#include "platform/runtime/WindowFunctions.h"

#include <string>

namespace app {

namespace {

constexpr int Bold = 700;
constexpr int Yellow = 0x00FFFF;
constexpr int Black = 0;
constexpr int Grey = 0x808080;
const std::string Marker = "\xC2\xBB"; // "»"

int number(int control, int property)
{
    return static_cast<int>(rt::textToInteger(rt::GetProperty(control, property)));
}

void set(int control, int property, std::int64_t value)
{
    rt::SetProperty(control, property, rt::numberToText(value));
}

// Lists, combo boxes and drop lists keep their own font and colours when marked.
bool keepsItsLook(int type)
{
    using T = rt::ControlType;
    return type == static_cast<int>(T::LIST) || type == static_cast<int>(T::COMBO) ||
           type == static_cast<int>(T::DROPCOMBO) || type == static_cast<int>(T::DROPLIST);
}

bool canBeMarked(int type)
{
    using T = rt::ControlType;
    for (T kind : {T::ENTRY, T::SPIN, T::RADIO, T::CHECK, T::COMBO, T::LIST, T::DROPCOMBO, T::DROPLIST, T::TEXT}) {
        if (type == static_cast<int>(kind)) {
            return true;
        }
    }
    return false;
}

} // namespace

void FocusHighlighter::OnSelected()
{
    if (HighlightedControl != 0) {
        if (!keepsItsLook(number(HighlightedControl, PROP::Type))) {
            set(HighlightedControl, PROP::Background, SavedBackColor);
            set(HighlightedControl, PROP::FontStyle, SavedFontStyle);
        }
        rt::EraseDrawing();
    }
    const int focused = rt::SelectedControl();
    if (number(focused, PROP::Hide) != 0 || number(focused, PROP::Disable) != 0) {
        HighlightedControl = 0;
        return;
    }
    const int type = number(focused, PROP::Type);
    if (!canBeMarked(type)) {
        return;
    }
    const bool dropsDown =
        type != static_cast<int>(rt::ControlType::LIST) && type != static_cast<int>(rt::ControlType::COMBO)
            ? true
            : number(focused, PROP::Drop) > 0;
    if (!dropsDown) {
        return;
    }
    HighlightedControl = focused;
    SavedFontStyle = number(focused, PROP::FontStyle);
    SavedBackColor = number(focused, PROP::Background);
    if (!keepsItsLook(type)) {
        set(focused, PROP::FontStyle, Bold);
        set(focused, PROP::Background, Yellow);
    }
    drawMark();
}

void FocusHighlighter::FollowControl()
{
    const rt::Window* window = rt::CurrentWindow();
    // A mark that went with the focus to a control it cannot mark is not drawn again.
    if (HighlightedControl == 0 || window == nullptr || window->focus() != HighlightedControl) {
        return;
    }
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    rt::GetControlPosition(HighlightedControl, x, y, width, height);
    if (x == HighlightBox.x && y == HighlightBox.y && width == HighlightBox.width && height == HighlightBox.height) {
        return;
    }
    rt::EraseDrawing();
    drawMark();
}

void FocusHighlighter::drawMark()
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    rt::GetControlPosition(HighlightedControl, x, y, width, height);
    HighlightBox = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), static_cast<std::int16_t>(width),
                    static_cast<std::int16_t>(height)};
    SavedDrawSetting = rt::GetPenColor();
    rt::SetPenColor(Black);
    rt::DrawBox(x - 2, y - 2, width + 4, height + 4, Yellow);
    rt::SetPenColor(SavedDrawSetting);
    SavedDrawSetting = number(0, PROP::FontColor);
    set(0, PROP::FontColor, Grey);
    rt::DrawTextItem(x - 8, y, Marker);
    set(0, PROP::FontColor, SavedDrawSetting);
}

} // namespace app

// What a splitter object offers the resizer that carries it: the resizer passes its layout and
// control-maintenance operations on, and keeps the splitter's hover state as the mouse crosses its bar.
#pragma once

#include "platform/win32/WindowTypes.h"

#include <cstdint>
#include <string>

namespace rt {
class Window;
}

namespace resize {

// Puts a control's text back once something else has shown another text in it.
struct TextKeeper {
    rt::Window* window = nullptr;
    std::int32_t control = 0;
    const std::string* text = nullptr; // the text to restore
    std::uint8_t replaced = 0;         // not 0 while the control shows another text
};

class Splitter {
public:
    virtual ~Splitter() = default;

    virtual void ApplyLayout() = 0;
    virtual void RestoreLayout() = 0;
    virtual void NotifySplitters() = 0;
    virtual void ReplaceControl(std::int32_t control, std::int32_t newControl, win32::HWND newHandle) = 0;
    virtual void RemoveControl(std::int32_t control) = 0;
    virtual void Open() = 0;

    std::int32_t BARCONTROL = 0;  // the splitter's own bar control
    std::uint8_t HOVERLOCK = 0;   // not 0: the resizer leaves the hover flag alone
    std::uint8_t MODE = 0;        // 3: the mouse leaving the bar restores the keeper's text
    TextKeeper* KEEPER = nullptr; // used in mode 3
    std::uint8_t HOVER = 0;       // 1 while the mouse is over the bar
};

} // namespace resize

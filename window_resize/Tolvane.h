// The window resizer: keeps the registered controls of one window in place while the window changes size.
// Each control has four percentages of the window's change (left edge, top edge, width, height); the window
// grows when a control would not fit. The resizer notices size changes through a procedure on the window's
// client area and lays the window out later, from the event it posts to the window's own thread.
//
// A procedure derives a class, supplies SetStrategies and the two settings hooks, and calls: Construct;
// Setup once the window is open; ApplyLayout after restoring the window's place; Open on EVENT:OpenWindow;
// HandleEvent for every event of the window before anything else sees it; and Destroy after the window has
// closed. The object must outlive the window: the window's procedure keeps calling it.
#pragma once

#include "Splitter.h"
#include "platform/win32/WindowTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rt {
class Window;
}

namespace resize {

using win32::RECT;

struct ControlStrategy {
    std::int32_t CONTROL = 0;
    win32::HWND HWND = 0; // taken at registration
    std::uint8_t XPERCENT = 0;
    std::uint8_t YPERCENT = 0;
    std::uint8_t WPERCENT = 0;
    std::uint8_t HPERCENT = 0;
    RECT ORIGSIZE;         // in the client coordinates of the window
    std::int32_t WPOS = 0; // ORIGWIDTH - ORIGSIZE.right
    std::int32_t HPOS = 0; // ORIGHEIGHT - ORIGSIZE.bottom
    std::int32_t MINXPOS = 0;
    std::int32_t MINYPOS = 0;
    std::int32_t MINWIDTH = 0; // how far the control stuck out past the window's right side
    std::int32_t MINHEIGHT = 0;
};

struct PendingPosition {
    std::int32_t CONTROL = 0;
    win32::HWND HWND = 0;
    RECT POS;
};

struct SplitterRef {
    Splitter* SPLIT = nullptr;
};

struct ControlChange {
    std::int32_t CONTROL = 0;
    std::int32_t NEWCONTROL = 0;
};

class Tolvane {
public:
    // Placed in TYPERESIZE before Setup: do not take over the window's procedure.
    static constexpr std::uint8_t NoSubclass = 255;
    // A layout whose controls still do not fit after this many enlargements of the window keeps the places it
    // computed last, so that strategies whose percentages add up to more than 100 cannot grow the window
    // without end.
    static constexpr int MaxRestarts = 100;
    // Windows never grow past this (X11 keeps window sizes below 32768).
    static constexpr std::int32_t MaxWindowExtent = 32767;

    Tolvane() = default;
    virtual ~Tolvane() = default;
    Tolvane(const Tolvane&) = delete;
    Tolvane& operator=(const Tolvane&) = delete;

    virtual void Destroy();
    virtual win32::LRESULT WindowProc(win32::HWND hwnd, win32::UINT message, win32::WPARAM wParam,
                                      win32::LPARAM lParam);
    virtual void SetStrategies() = 0;
    virtual void ApplyLayout();
    virtual void SaveOriginalPositions();
    virtual void RestoreLayout();
    virtual void NotifySplitters();
    virtual void ReplaceControl(std::int32_t control, std::int32_t newControl, win32::HWND newHandle);
    virtual void RemoveControl(std::int32_t control);
    virtual void Open();
    virtual void Resize();
    // Stores the entry's value into `value`, leaving it as it is when the entry is missing.
    virtual void GetSetting(std::string_view section, std::string_view entry, std::int32_t& value) = 0;
    virtual void PutSetting(std::string_view section, std::string_view entry, std::string_view value) = 0;

    void Construct();
    // Binds the object to the open window. keepMinimum: the window cannot be made smaller than it is now;
    // resizeType: 0 both dimensions change, 1 the height is kept, 2 the width is kept.
    void Setup(rt::Window& window, std::uint8_t keepMinimum, std::uint8_t resizeType);
    // Registers a control; the first registration of a control stands.
    void SetStrategy(std::int32_t control, std::uint8_t xPercent, std::uint8_t yPercent, std::uint8_t wPercent,
                     std::uint8_t hPercent);
    void CopyStrategy(std::int32_t control, std::int32_t fromControl);
    // Never consumes the event.
    void HandleEvent();
    // 1 when it gave the window its kept dimension back.
    std::uint8_t EnforceResizeType();
    void MoveControls();

    // The outer rectangle of the window (in its parent's client coordinates when it lies inside the frame)
    // and a control's rectangle in the window's client coordinates.
    RECT WindowRectangle() const;
    RECT ControlRectangle(win32::HWND control) const;

    std::string NAME;
    rt::Window* W = nullptr;
    win32::HWND HWND = 0;
    win32::LONG_PTR WNDPROC = 0; // the procedure the resizer replaced; 0 without a subclass
    std::unique_ptr<std::vector<PendingPosition>> QPOS;
    std::string CLASSNAME; // section of the settings entries
    std::uint8_t ISFETCH = 0;
    std::uint8_t ISOPEN = 0;
    std::unique_ptr<std::vector<ControlStrategy>> Q;
    std::unique_ptr<std::vector<SplitterRef>> QSPLIT;
    std::unique_ptr<std::vector<ControlChange>> QCHANGE;
    std::int32_t ORIGWIDTH = 0;
    std::int32_t ORIGHEIGHT = 0;
    RECT CURSIZE;
    std::uint8_t TYPERESIZE = 0;
    std::uint8_t ISRESIZE = 0;

private:
    // Enlarges `work` when the candidate does not fit; false when it fits (or cannot be helped).
    bool enlargeToFit(const ControlStrategy& strategy, const RECT& candidate, RECT& work) const;
    void recordPosition(const ControlStrategy& strategy, const RECT& candidate);
    void post(int event) const;
    void splitterHover(int event, int control);

    int m_restartDepth = 0;
};

} // namespace resize

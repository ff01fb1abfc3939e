#include "Tolvane.h"

#include "platform/runtime/EventFunctions.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/Properties.h"
#include "platform/runtime/PropertyTable.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Window.h"
#include "platform/win32/WindowPlaces.h"
#include "platform/win32/WindowProcedures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace resize {

namespace {

using namespace win32;

std::int32_t widthOf(const RECT& rect)
{
    return rect.right - rect.left;
}

std::int32_t heightOf(const RECT& rect)
{
    return rect.bottom - rect.top;
}

// The value assigned to a LONG: the fraction dropped toward zero.
std::int32_t truncated(double value)
{
    return static_cast<std::int32_t>(std::trunc(value));
}

std::int64_t magnitude(std::int64_t value)
{
    return value < 0 ? -value : value;
}

std::string property(const rt::Window& window, int control, int prop)
{
    return rt::GetWindowProperty(window, control, prop);
}

bool truth(const std::string& text)
{
    return !rt::textEquals(text, "") && rt::textToInteger(text) != 0;
}

HWND handleProperty(const rt::Window& window, int control, int prop)
{
    return static_cast<HWND>(rt::textToInteger(property(window, control, prop)));
}

// Makes a screen rectangle relative to `reference`, keeping its size.
RECT toClient(HWND reference, RECT rect)
{
    POINT corner{rect.left, rect.top};
    ScreenToClient(reference, &corner);
    return {corner.x, corner.y, corner.x + widthOf(rect), corner.y + heightOf(rect)};
}

// The procedure installed on the client area: the object that installed it is in the user data.
LRESULT subclassProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<Tolvane*>(GetWindowLongA(hwnd, GWL_USERDATA));
    return self == nullptr ? 0 : self->WindowProc(hwnd, message, wParam, lParam);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Set-up and registration

void Tolvane::Construct()
{
    QPOS = std::make_unique<std::vector<PendingPosition>>();
    ISOPEN = 0;
    Q = std::make_unique<std::vector<ControlStrategy>>();
    QSPLIT = std::make_unique<std::vector<SplitterRef>>();
    QCHANGE = std::make_unique<std::vector<ControlChange>>();
}

void Tolvane::Setup(rt::Window& window, std::uint8_t keepMinimum, std::uint8_t resizeType)
{
    const win32::HWND client = handleProperty(window, 0, PROP::ClientHandle);
    // Another resizer that already serves the window keeps it.
    const bool subclass = TYPERESIZE != NoSubclass && GetWindowLongA(client, GWL_USERDATA) == 0;
    if (subclass) {
        rt::SetWindowProperty(window, 0, PROP::Imm, std::nullopt, "0");
    }
    W = &window;
    HWND = handleProperty(window, 0, PROP::Handle);
    TYPERESIZE = resizeType;
    if (TYPERESIZE != 0) {
        rt::SetWindowProperty(window, 0, PROP::Max, std::nullopt, "0");
    }
    if (keepMinimum != 0) {
        rt::SetWindowProperty(window, 0, PROP::MinWidth, std::nullopt, property(window, 0, PROP::Width));
        rt::SetWindowProperty(window, 0, PROP::MinHeight, std::nullopt, property(window, 0, PROP::Height));
    }
    SaveOriginalPositions();

    std::int32_t width = 0;
    std::int32_t height = 0;
    GetSetting(CLASSNAME, "Tolvane:OrigWidth", width);
    GetSetting(CLASSNAME, "Tolvane:OrigHeight", height);
    if (width != ORIGWIDTH || height != ORIGHEIGHT) {
        PutSetting(CLASSNAME, "Tolvane:OrigWidth", rt::numberToText(std::int64_t{ORIGWIDTH}));
        PutSetting(CLASSNAME, "Tolvane:OrigHeight", rt::numberToText(std::int64_t{ORIGHEIGHT}));
        ISFETCH = 0;
    } else {
        ISFETCH = 1;
    }

    if (subclass) {
        SetWindowLongA(client, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
        WNDPROC = SetWindowLongA(client, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&subclassProcedure));
    }
    SetStrategies();
}

void Tolvane::SetStrategy(std::int32_t control, std::uint8_t xPercent, std::uint8_t yPercent, std::uint8_t wPercent,
                          std::uint8_t hPercent)
{
    auto at = std::lower_bound(Q->begin(), Q->end(), control, [](const ControlStrategy& record, std::int32_t number) {
        return record.CONTROL < number;
    });
    if (at != Q->end() && at->CONTROL == control) {
        return;
    }
    ControlStrategy record;
    record.CONTROL = control;
    record.HWND = handleProperty(*W, control, PROP::Handle);
    record.XPERCENT = xPercent;
    record.YPERCENT = yPercent;
    record.WPERCENT = wPercent;
    record.HPERCENT = hPercent;
    record.ORIGSIZE = ControlRectangle(record.HWND);
    const RECT& original = record.ORIGSIZE;
    record.MINXPOS = original.left < 0 ? original.left : 0;
    record.MINYPOS = original.top < 0 ? original.top : 0;
    record.MINWIDTH = std::max(original.right - ORIGWIDTH, 0);
    record.MINHEIGHT = std::max(original.bottom - ORIGHEIGHT, 0);
    record.WPOS = std::max(ORIGWIDTH - original.right, 0);
    record.HPOS = std::max(ORIGHEIGHT - original.bottom, 0);
    Q->insert(at, record);
}

void Tolvane::CopyStrategy(std::int32_t control, std::int32_t fromControl)
{
    const auto from = std::find_if(
        Q->begin(), Q->end(), [fromControl](const ControlStrategy& record) { return record.CONTROL == fromControl; });
    if (from != Q->end()) {
        const ControlStrategy source = *from; // SetStrategy may move the queue's records
        SetStrategy(control, source.XPERCENT, source.YPERCENT, source.WPERCENT, source.HPERCENT);
    }
}

void Tolvane::SaveOriginalPositions()
{
    const RECT window = WindowRectangle();
    ORIGWIDTH = widthOf(window);
    ORIGHEIGHT = heightOf(window);
    for (ControlStrategy& record : *Q) {
        record.ORIGSIZE = ControlRectangle(record.HWND);
        record.WPOS = ORIGWIDTH - record.ORIGSIZE.right;
        record.HPOS = ORIGHEIGHT - record.ORIGSIZE.bottom;
    }
}

void Tolvane::RemoveControl(std::int32_t control)
{
    std::erase_if(*Q, [control](const ControlStrategy& record) { return record.CONTROL == control; });
    for (const SplitterRef& ref : *QSPLIT) {
        ref.SPLIT->RemoveControl(control);
    }
}

void Tolvane::ReplaceControl(std::int32_t control, std::int32_t newControl, win32::HWND newHandle)
{
    auto change = std::find_if(QCHANGE->begin(), QCHANGE->end(),
                               [control](const ControlChange& record) { return record.CONTROL == control; });
    if (change != QCHANGE->end()) {
        change->NEWCONTROL = newControl;
    } else {
        QCHANGE->push_back({control, newControl});
    }
    CURSIZE = {};
    auto record = std::find_if(Q->begin(), Q->end(),
                               [control](const ControlStrategy& strategy) { return strategy.CONTROL == control; });
    if (record != Q->end()) {
        record->CONTROL = newControl;
        record->HWND = newHandle;
    }
    for (const SplitterRef& ref : *QSPLIT) {
        ref.SPLIT->ReplaceControl(control, newControl, newHandle);
    }
}

void Tolvane::Open()
{
    ISOPEN = 1;
    for (const SplitterRef& ref : *QSPLIT) {
        ref.SPLIT->Open();
    }
}

void Tolvane::RestoreLayout()
{
    if (ISFETCH != 1) {
        return;
    }
    ApplyLayout();
    for (const SplitterRef& ref : *QSPLIT) {
        ref.SPLIT->RestoreLayout();
    }
}

void Tolvane::NotifySplitters()
{
    for (const SplitterRef& ref : *QSPLIT) {
        ref.SPLIT->NotifySplitters();
    }
}

void Tolvane::Destroy()
{
    // The window keeps this object's procedure: the window must have closed before the object goes.
    Q.reset();
    QSPLIT.reset();
    QCHANGE.reset();
    QPOS.reset();
}

// ---------------------------------------------------------------------------------------------------------
// Measurements

RECT Tolvane::WindowRectangle() const
{
    RECT rect;
    GetWindowRect(HWND, &rect);
    if (W != nullptr && truth(property(*W, 0, PROP::Mdi))) {
        rect = toClient(GetParent(HWND), rect);
    }
    return rect;
}

RECT Tolvane::ControlRectangle(win32::HWND control) const
{
    RECT rect;
    if (GetWindowRect(control, &rect) == 0) {
        return {};
    }
    return toClient(HWND, rect);
}

// ---------------------------------------------------------------------------------------------------------
// Noticing size changes

LRESULT Tolvane::WindowProc(win32::HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto replaced = reinterpret_cast<win32::WNDPROC>(WNDPROC);
    if (message != WM_SIZE) {
        return CallWindowProcA(replaced, hwnd, message, wParam, lParam);
    }
    switch (wParam) {
    case SIZE_MINIMIZED:
    case SIZE_MAXSHOW:
        return CallWindowProcA(replaced, hwnd, message, wParam, lParam);
    case SIZE_MAXIMIZED:
        return 0;
    default:
        break;
    }
    if (truth(property(*W, 0, PROP::Iconize)) || ISRESIZE == 1) {
        return CallWindowProcA(replaced, hwnd, message, wParam, lParam);
    }
    ISRESIZE = 1;
    if (EnforceResizeType() != 0) {
        ISRESIZE = 0;
        return 0;
    }
    const LRESULT result = CallWindowProcA(replaced, hwnd, message, wParam, lParam);
    post(EVENT::DeferredResize);
    return result;
}

void Tolvane::HandleEvent()
{
    const rt::EventRecord& current = W->currentEvent();
    switch (current.event) {
    case EVENT::MouseIn:
    case EVENT::MouseOut:
        splitterHover(current.event, current.control);
        return;
    case EVENT::Sized:
        if (truth(property(*W, 0, PROP::Imm)) && ISRESIZE == 0) {
            ISRESIZE = 1;
            post(EVENT::DeferredResize);
        }
        return;
    case EVENT::DeferredResize:
        if (ISRESIZE == 1) {
            ApplyLayout();
            ISRESIZE = 0;
        }
        return;
    default:
        return;
    }
}

// Addressed to the window itself, so that a window called on the same thread meanwhile never takes it.
void Tolvane::post(int event) const
{
    rt::PostEvent(event, 0, W->thread(), W->id());
}

void Tolvane::splitterHover(int event, int control)
{
    const auto found = std::find_if(QSPLIT->begin(), QSPLIT->end(),
                                    [control](const SplitterRef& ref) { return ref.SPLIT->BARCONTROL == control; });
    if (found == QSPLIT->end()) {
        return;
    }
    Splitter& splitter = *found->SPLIT;
    if (splitter.HOVERLOCK != 0) {
        return;
    }
    if (event == EVENT::MouseIn) {
        splitter.HOVER = 1;
        return;
    }
    splitter.HOVER = 0;
    TextKeeper* keeper = splitter.KEEPER;
    if (splitter.MODE != 3 || keeper == nullptr || keeper->replaced == 0) {
        return;
    }
    if (keeper->window != nullptr && keeper->text != nullptr &&
        rt::GetWindowProperty(*keeper->window, keeper->control, PROP::Text) != *keeper->text) {
        rt::SetWindowProperty(*keeper->window, keeper->control, PROP::Text, std::nullopt, *keeper->text);
    }
    keeper->replaced = 0;
}

// ---------------------------------------------------------------------------------------------------------
// Layout

std::uint8_t Tolvane::EnforceResizeType()
{
    const RECT window = WindowRectangle();
    RECT wanted{0, 0, widthOf(window), heightOf(window)};
    const RECT now = wanted;
    if (TYPERESIZE == 1) {
        wanted.bottom = ORIGHEIGHT;
    } else if (TYPERESIZE == 2) {
        wanted.right = ORIGWIDTH;
    }
    if (wanted == now) {
        return 0;
    }
    SetWindowPos(HWND, HWND_TOP, window.left, window.top, widthOf(wanted), heightOf(wanted), SWP_SHOWWINDOW);
    return 1;
}

void Tolvane::ApplyLayout()
{
    if (EnforceResizeType() != 0) {
        return;
    }
    const RECT window = WindowRectangle();
    CURSIZE = window;
    Resize();
    if (!(CURSIZE == window)) {
        SetWindowPos(HWND, HWND_TOP, CURSIZE.left, CURSIZE.top, widthOf(CURSIZE), heightOf(CURSIZE), SWP_SHOWWINDOW);
    }
    MoveControls();
    for (const SplitterRef& ref : *QSPLIT) {
        ref.SPLIT->ApplyLayout();
    }
    if (ISOPEN == 1 && !truth(property(*W, 0, PROP::Imm))) {
        post(EVENT::Sized);
    }
}

void Tolvane::Resize()
{
    RECT work = CURSIZE;
    QPOS->clear();
    const double dx = static_cast<double>(widthOf(work)) - ORIGWIDTH;
    const double dy = static_cast<double>(heightOf(work)) - ORIGHEIGHT;
    for (const ControlStrategy& record : *Q) {
        RECT candidate = ControlRectangle(record.HWND);
        const RECT& original = record.ORIGSIZE;
        if (record.XPERCENT != 0) {
            candidate.left = truncated(original.left + dx * record.XPERCENT / 100.0);
        }
        if (record.YPERCENT != 0) {
            candidate.top = truncated(original.top + dy * record.YPERCENT / 100.0);
        }
        if (record.XPERCENT + record.WPERCENT == 100) {
            candidate.right = widthOf(work) - record.WPOS;
        } else {
            candidate.right = truncated(candidate.left + widthOf(original) + dx * record.WPERCENT / 100.0);
        }
        if (record.YPERCENT + record.HPERCENT == 100) {
            candidate.bottom = heightOf(work) - record.HPOS;
        } else {
            candidate.bottom = truncated(candidate.top + heightOf(original) + dy * record.HPERCENT / 100.0);
        }
        if (m_restartDepth < MaxRestarts && enlargeToFit(record, candidate, work)) {
            // The innermost pass, the first in which every control fits, leaves its result.
            CURSIZE = work;
            ++m_restartDepth;
            Resize();
            --m_restartDepth;
            return;
        }
        recordPosition(record, candidate);
    }
}

bool Tolvane::enlargeToFit(const ControlStrategy& record, const RECT& candidate, RECT& work) const
{
    std::int64_t growRight = 0;
    std::int64_t growBottom = 0;
    const std::int64_t width = widthOf(work);
    const std::int64_t height = heightOf(work);
    if (candidate.top < record.MINYPOS || candidate.bottom < 0) {
        growBottom = std::max<std::int64_t>(
            {magnitude(std::int64_t{record.MINYPOS} - candidate.top), magnitude(candidate.bottom), 1});
    } else if (candidate.left < record.MINXPOS || candidate.right < 0) {
        growRight = std::max(magnitude(std::int64_t{record.MINXPOS} - candidate.left), magnitude(candidate.right));
    } else if (candidate.left > candidate.right) {
        growRight = std::int64_t{candidate.left} - candidate.right;
    } else if (candidate.top > candidate.bottom) {
        growBottom = std::int64_t{candidate.top} - candidate.bottom;
    } else if (candidate.right > width + record.MINWIDTH) {
        growRight = candidate.right - (width + record.MINWIDTH);
    } else if (candidate.bottom > height + record.MINHEIGHT) {
        growBottom = candidate.bottom - (height + record.MINHEIGHT);
    } else {
        return false;
    }
    // A window already as large as a window can be cannot be helped by growing.
    const auto grown = [](std::int64_t size, std::int64_t by) {
        return static_cast<std::int32_t>(std::min<std::int64_t>(size + by, MaxWindowExtent));
    };
    const std::int32_t newWidth = std::max(grown(width, growRight), static_cast<std::int32_t>(width));
    const std::int32_t newHeight = std::max(grown(height, growBottom), static_cast<std::int32_t>(height));
    if (newWidth == width && newHeight == height) {
        return false;
    }
    work.right = work.left + newWidth;
    work.bottom = work.top + newHeight;
    return true;
}

void Tolvane::recordPosition(const ControlStrategy& record, const RECT& candidate)
{
    auto at =
        std::lower_bound(QPOS->begin(), QPOS->end(), record.CONTROL,
                         [](const PendingPosition& pending, std::int32_t number) { return pending.CONTROL < number; });
    if (at != QPOS->end() && at->CONTROL == record.CONTROL) {
        at->HWND = record.HWND;
        at->POS = candidate;
    } else {
        QPOS->insert(at, PendingPosition{record.CONTROL, record.HWND, candidate});
    }
}

void Tolvane::MoveControls()
{
    bool moved = false;
    for (const PendingPosition& pending : *QPOS) {
        if (ControlRectangle(pending.HWND) == pending.POS) {
            continue;
        }
        const bool hidden =
            truth(property(*W, pending.CONTROL, PROP::Hide)) || !truth(property(*W, pending.CONTROL, PROP::Visible));
        SetWindowPos(pending.HWND, HWND_BOTTOM, pending.POS.left, pending.POS.top, widthOf(pending.POS),
                     heightOf(pending.POS), hidden ? SWP_NOZORDER | SWP_HIDEWINDOW : SWP_NOZORDER | SWP_NOREDRAW);
        moved = true;
    }
    QPOS->clear();
    if (ISOPEN == 1 && moved) {
        InvalidateRect(handleProperty(*W, 0, PROP::ClientHandle), nullptr, 1);
        InvalidateRect(HWND, nullptr, 1);
    }
}

} // namespace resize

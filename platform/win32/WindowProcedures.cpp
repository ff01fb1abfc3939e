#include "WindowProcedures.h"

#include "WindowHandles.h"
#include "platform/runtime/Process.h"
#include "platform/runtime/RuntimeThread.h"
#include "platform/runtime/Window.h"

namespace win32 {

namespace detail {

std::optional<Located> locate(HWND handle)
{
    rt::RuntimeThread* thread = rt::RuntimeThread::current();
    const auto target = rt::DecodeHandle(handle);
    if (thread == nullptr || !target) {
        return std::nullopt;
    }
    rt::Window* window = thread->findWindow(target->window);
    if (window == nullptr) {
        return std::nullopt;
    }
    Located found{window, target->kind, nullptr};
    if (target->kind == rt::HandleTarget::Kind::Control) {
        found.control = window->control(target->control);
        if (found.control == nullptr) {
            return std::nullopt;
        }
    }
    return found;
}

} // namespace detail

namespace {

rt::ProcedureSlot* slotOf(HWND handle)
{
    const auto found = detail::locate(handle);
    return found ? found->window->procedureSlot(handle) : nullptr;
}

} // namespace

LONG_PTR GetWindowLongA(HWND hWnd, int nIndex)
{
    rt::ProcedureSlot* slot = slotOf(hWnd);
    if (slot == nullptr) {
        return 0;
    }
    if (nIndex == GWL_WNDPROC) {
        return reinterpret_cast<LONG_PTR>(slot->procedure);
    }
    return nIndex == GWL_USERDATA ? slot->userData : 0;
}

LONG_PTR SetWindowLongA(HWND hWnd, int nIndex, LONG_PTR dwNewLong)
{
    rt::ProcedureSlot* slot = slotOf(hWnd);
    if (slot == nullptr) {
        return 0;
    }
    if (nIndex == GWL_WNDPROC) {
        // A window without a procedure could not take its next message.
        if (dwNewLong == 0) {
            return 0;
        }
        const auto replaced = reinterpret_cast<LONG_PTR>(slot->procedure);
        slot->procedure = reinterpret_cast<rt::WindowProcedure>(dwNewLong);
        return replaced;
    }
    if (nIndex == GWL_USERDATA) {
        const LONG_PTR replaced = slot->userData;
        slot->userData = dwNewLong;
        return replaced;
    }
    return 0;
}

LRESULT CallWindowProcA(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    return lpPrevWndFunc == nullptr ? 0 : lpPrevWndFunc(hWnd, Msg, wParam, lParam);
}

LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    return rt::SendWindowMessage(hWnd, Msg, wParam, lParam);
}

} // namespace win32

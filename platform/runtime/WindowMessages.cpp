// The procedures of windows' handles and the size message the runtime sends through them.
#include "WindowMessages.h"

#include "PropertyTable.h"
#include "RuntimeThread.h"
#include "Window.h"

#include <cassert>

namespace rt {

std::intptr_t DefaultWindowProcedure(std::uintptr_t, std::uint32_t, std::uintptr_t, std::intptr_t)
{
    return 0;
}

ProcedureSlot* Window::procedureSlot(std::uintptr_t handle)
{
    const auto target = DecodeHandle(handle);
    if (!target || target->window != m_id) {
        return nullptr;
    }
    if (target->kind == HandleTarget::Kind::Control && control(target->control) == nullptr) {
        return nullptr;
    }
    return &m_procedures[handle];
}

void Window::announceSize(const SizeState& before)
{
    if (!m_open) {
        return;
    }
    assert(RuntimeThread::current() != nullptr && RuntimeThread::current()->number() == m_thread &&
           "a window's size messages are sent on its own thread");
    const SizeState now = sizeState();
    const bool clientChanged = now.clientWidth != before.clientWidth || now.clientHeight != before.clientHeight;
    if (!clientChanged && now.maximized == before.maximized && now.iconized == before.iconized) {
        return;
    }
    const auto size = static_cast<std::intptr_t>((static_cast<std::uint32_t>(now.clientHeight & 0xFFFF) << 16) |
                                                 static_cast<std::uint32_t>(now.clientWidth & 0xFFFF));
    const std::uintptr_t kind = now.iconized    ? SizeKind::Minimized
                                : now.maximized ? SizeKind::Maximized
                                                : SizeKind::Restored;
    // The procedures may change the window again; each message goes through the slot as it is then.
    const std::uintptr_t window = WindowHandle(m_id);
    if (ProcedureSlot* slot = procedureSlot(window)) {
        slot->procedure(window, SizeMessage, kind, size);
    }
    // The client area is a child of the window: it is never maximized or minimized itself, and a minimized
    // window keeps its client area as it was.
    if (clientChanged && !now.iconized && m_open) {
        const std::uintptr_t client = ClientHandle(m_id);
        if (ProcedureSlot* slot = procedureSlot(client)) {
            slot->procedure(client, SizeMessage, SizeKind::Restored, size);
        }
    }
}

std::intptr_t SendWindowMessage(std::uintptr_t handle, std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam)
{
    RuntimeThread* thread = RuntimeThread::current();
    const auto target = DecodeHandle(handle);
    if (thread == nullptr || !target) {
        return 0;
    }
    Window* window = thread->findWindow(target->window);
    ProcedureSlot* slot = window == nullptr ? nullptr : window->procedureSlot(handle);
    return slot == nullptr ? 0 : slot->procedure(handle, message, wParam, lParam);
}

} // namespace rt

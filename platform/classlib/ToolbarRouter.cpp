// Toolbar routing through the thread's navigation request.
#include "ToolbarRouter.h"

#include "WindowController.h"
#include "platform/runtime/ControlType.h"
#include "platform/runtime/Window.h"

#include <algorithm>

namespace cl {

void ToolbarRouter::Attach(WindowController& owner)
{
    OWNER = &owner;
}

void ToolbarRouter::Detach()
{
    OWNER = nullptr;
}

bool ToolbarRouter::TakeAccepted(int control)
{
    if (OWNER == nullptr || OWNER->WINDOW == nullptr || OWNER->VCRREQUEST == nullptr || control == 0) {
        return false;
    }
    const auto& toolbar = OWNER->WINDOW->definition().toolbar;
    const bool onToolbar = std::any_of(toolbar.begin(), toolbar.end(), [&](const rt::ControlDefinition& item) {
        return item.number == control && item.type != rt::ControlType::TOOLBAR;
    });
    if (!onToolbar) {
        return false;
    }
    *OWNER->VCRREQUEST = control;
    return true;
}

} // namespace cl

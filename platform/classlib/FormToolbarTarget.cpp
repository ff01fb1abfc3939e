// Routing a toolbar Help button to a form's help button.
#include "FormToolbarTarget.h"

#include "WindowController.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/Help.h"
#include "platform/runtime/Window.h"

namespace cl {

void FormToolbarTarget::Setup(WindowController& owner)
{
    m_owner = &owner;
}

int FormToolbarTarget::TakeEvent()
{
    if (m_owner == nullptr || m_owner->WINDOW == nullptr || m_owner->VCRREQUEST == nullptr || HELPREQUEST == 0 ||
        HELPBUTTON == 0 || *m_owner->VCRREQUEST != HELPREQUEST) {
        return Handler::CarryOn;
    }
    *m_owner->VCRREQUEST = 0;
    const rt::Control* help = m_owner->WINDOW->control(HELPBUTTON);
    if (help != nullptr && help->standardAction == rt::StandardAction::Help) {
        // The help button's own action: the help file at the window's context.
        rt::ShowHelp({}, m_owner->WINDOW->helpContext);
    } else {
        m_owner->WINDOW->post(EVENT::Accepted, HELPBUTTON);
    }
    return Handler::Consumed;
}

} // namespace cl

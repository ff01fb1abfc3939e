// A form's target for the toolbar: a toolbar Help button acts as the form's own help button.
#pragma once

#include "WindowComponent.h"

namespace cl {

class WindowController;

class FormToolbarTarget : public WindowComponent {
public:
    // The controller whose navigation request (VCRREQUEST) carries the toolbar's buttons.
    void Setup(WindowController& owner);

    void RegisterAlerts() override {}
    // A pending request for the toolbar button HELPREQUEST is taken and becomes an accepted HELPBUTTON.
    int TakeEvent() override;
    void Refresh(bool) override {}
    void SyncFromControls() override {}
    void Teardown() override { m_owner = nullptr; }

    int HELPBUTTON = 0;  // the form's help button
    int HELPREQUEST = 0; // the toolbar button that asks for help; 0: none
private:
    WindowController* m_owner = nullptr;
};

} // namespace cl

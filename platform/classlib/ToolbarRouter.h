// Toolbar routing: a button of the window's toolbar becomes the thread's navigation request (VCRREQUEST),
// which the component it is meant for (a form toolbar target, a browse) acts on.
#pragma once

namespace cl {

class WindowController;

class ToolbarRouter {
public:
    virtual ~ToolbarRouter() = default;

    // WindowController::AttachToolbar and its teardown call these.
    void Attach(WindowController& owner);
    void Detach();

    // For an accepted button of the owner window's toolbar: stores its number in the owner's VCRREQUEST
    // and answers true. Any other control answers false and changes nothing.
    virtual bool TakeAccepted(int control);

    WindowController* OWNER = nullptr;
};

} // namespace cl

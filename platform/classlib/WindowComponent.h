// What a window controller asks of the objects that work on its window: a browse controller, a resizer,
// a form toolbar target.
#pragma once

namespace cl {

class WindowComponent {
public:
    virtual ~WindowComponent() = default;

    // Registers the component's alert keys on the window.
    virtual void RegisterAlerts() = 0;
    // Offered the current event after the window controller's own handlers. Handler::Consumed ends the
    // offer; Handler::LeaveLoop leaves the event loop.
    virtual int TakeEvent() = 0;
    // Shows its data again; `force` asks it to read afresh even when it sees no reason to.
    virtual void Refresh(bool force) = 0;
    // Takes the values the user left in its controls.
    virtual void SyncFromControls() = 0;
    // The window controller is being torn down.
    virtual void Teardown() = 0;
};

} // namespace cl

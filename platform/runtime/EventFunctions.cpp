#include "EventFunctions.h"

#include "Events.h"
#include "ListState.h"
#include "Process.h"
#include "RuntimeThread.h"
#include "Window.h"

namespace rt {

namespace {

const EventRecord& current()
{
    static const EventRecord none;
    const Window* window = CurrentWindow();
    return window == nullptr ? none : window->currentEvent();
}

} // namespace

int CurrentEvent()
{
    return current().event;
}

int EventControl()
{
    return current().control;
}

int AcceptedControl()
{
    return current().event == EVENT::Accepted ? current().control : 0;
}

int SelectedControl()
{
    return current().event == EVENT::Selected ? current().control : 0;
}

int CurrentKeyCode()
{
    return current().keyCode;
}

// A timer event samples where the mouse is now; other events tell where it was when they happened.
int EventMouseX()
{
    const Window* window = CurrentWindow();
    if (window == nullptr) {
        return 0;
    }
    return window->toUnitsX(current().event == EVENT::Timer ? window->mouseX : current().mouseX);
}

int EventMouseY()
{
    const Window* window = CurrentWindow();
    if (window == nullptr) {
        return 0;
    }
    return window->toUnitsY(current().event == EVENT::Timer ? window->mouseY : current().mouseY);
}

int ListChoice(int list)
{
    Window* window = CurrentWindow();
    Control* control = window == nullptr ? nullptr : window->control(list);
    return control == nullptr || !control->list ? 0 : control->list->selected(*control);
}

bool PostEvent(int event, int control, int thread, WindowId window)
{
    RuntimeThread* self = RuntimeThread::current();
    if (thread == 0 || (self != nullptr && self->number() == thread)) {
        if (self == nullptr) {
            return false;
        }
        Window* target = window != 0 ? self->findWindow(window) : self->activeWindow();
        if (target == nullptr) {
            return false;
        }
        target->post(event, control);
        return true;
    }
    return PostToThread(thread, PostedEvent{event, control, window});
}

void FocusControl(int control, int row)
{
    if (Window* window = CurrentWindow()) {
        window->focusControl(control, row);
    }
}

} // namespace rt

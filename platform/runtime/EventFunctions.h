// The current event of the calling thread's running window, and posting events.
#pragma once

#include "EventQueue.h"

namespace rt {

int CurrentEvent();
int EventControl();
int AcceptedControl(); // the control of the current EVENT:Accepted, 0 otherwise
int SelectedControl(); // the control of the current EVENT:Selected, 0 otherwise
int CurrentKeyCode();
int EventMouseX(); // in the units of PROP:Xpos
int EventMouseY();

// The selected row of a list of the current window; 0 when none.
int ListChoice(int list);

// Queues an event for a control (0: the window) of a window of thread `thread` (0: the calling thread).
// Within the calling thread it goes to the window whose event loop runs; to another thread, to `window`
// when named, otherwise to that thread's frontmost window. False when the thread does not run.
bool PostEvent(int event, int control = 0, int thread = 0, WindowId window = 0);

// Gives `control` of the current window the focus and raises EVENT:Selected (a list with `row` above 0
// selects that row). With control 0 it starts the pass that accepts every control in turn and ends in
// EVENT:Completed.
void FocusControl(int control = 0, int row = 0);

} // namespace rt

// Thread affinity of widgets: only the GUI thread, the one that runs the Qt event loop, touches them.
#pragma once

#include <cassert>

namespace rt::qt {

// True on the thread that owns the QApplication.
bool OnGuiThread();

} // namespace rt::qt

// Every function that touches a widget starts with this; runtime threads reach widgets only through the
// backend's queued calls.
#define VARIDA_ASSERT_GUI_THREAD()                                                                                     \
    assert(::rt::qt::OnGuiThread() && "widgets are touched only on the GUI thread; a runtime thread must go "          \
                                      "through the backend")

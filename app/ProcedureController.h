// The window controller steps every procedure of the program shares: its name on the thread's error
// reporter, the request handed over by the caller, its window opened at the place kept under its name,
// the focus highlighter, and the place saved again when it closes.
#pragma once

#include "FocusHighlighter.h"
#include "platform/classlib/ToolbarRouter.h"
#include "platform/classlib/WindowController.h"

#include <string>

namespace rt {
class Window;
}

namespace app {

class ProcedureController : public cl::WindowController {
public:
    // `name` is the procedure's name for the error reporter and its section in the settings file.
    ProcedureController(std::string name, rt::Window& window);

    int OnSelected() override;

protected:
    // Names the procedure, takes the caller's request and runs the library's set-up; non-zero gives up.
    int BeginSetup();
    // After the library's set-up: the first field, the thread's navigation variable and error reporter, the
    // request and response variables cleared, the toolbar attached.
    void AdoptThread(int firstField);
    // Opens the window and puts it where it was last.
    void OpenWindow();
    // The end of every teardown: the place saved when the window was open, the name taken off.
    void EndTeardown();

    rt::Window& m_window;
    std::string m_name;
    FocusHighlighter m_highlighter;
    cl::ToolbarRouter m_toolbar;
};

} // namespace app

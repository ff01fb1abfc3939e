#include "ProcedureController.h"

#include "ItemFiles.h"
#include "ProgramModule.h"
#include "platform/runtime/WindowFunctions.h"

namespace app {

ProcedureController::ProcedureController(std::string name, rt::Window& window)
    : m_window(window), m_name(std::move(name))
{
}

int ProcedureController::OnSelected()
{
    m_highlighter.OnSelected();
    return cl::WindowController::OnSelected();
}

int ProcedureController::BeginSetup()
{
    ThreadData& data = Thread();
    data.ThreadErrors->TrackProcedure(m_name);
    REQUEST = data.RequestToCallee;
    return cl::WindowController::Setup();
}

void ProcedureController::AdoptThread(int firstField)
{
    ThreadData& data = Thread();
    FIRSTFIELD = firstField;
    VCRREQUEST = &data.NavigationRequest;
    ERRORS = data.ThreadErrors.get();
    data.RequestToCallee = 0;
    data.ResponseFromCallee = 0;
    AttachToolbar(m_toolbar);
}

void ProcedureController::OpenWindow()
{
    rt::OpenWindowObject(m_window);
    WINDOW = &m_window;
    OPENED = 1;
}

void ProcedureController::EndTeardown()
{
    if (OPENED != 0) {
        GlobalSettings().SaveWindow(m_name, m_window);
    }
    Thread().ThreadErrors->TrackProcedure({}, true);
}

} // namespace app

// The application frame: menus, the status bar, and the item browse that opens inside it.
#include "ItemFiles.h"
#include "ProcedureController.h"
#include "Procedures.h"
#include "ProgramModule.h"
#include "platform/runtime/EventFunctions.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/Process.h"
#include "platform/runtime/WindowFunctions.h"

namespace app {

namespace {

enum FrameControls { BrowseItem = -3, PrintAllItem = -4, AboutItem = -12 };

class FrameWindow : public ProcedureController {
public:
    explicit FrameWindow(rt::Window& window) : ProcedureController("Main", window) {}

    int Setup() override
    {
        if (const int result = BeginSetup(); result != 0) {
            return result;
        }
        AdoptThread(1);
        OpenWindow();
        GlobalSettings().RestoreWindow("Main", m_window);
        RegisterAlerts();
        return 0;
    }

    int Teardown() override
    {
        if (const int result = cl::WindowController::Teardown(); result != 0) {
            return result;
        }
        EndTeardown();
        return 0;
    }

    int OnAccepted() override
    {
        switch (rt::AcceptedControl()) {
        case BrowseItem:
            rt::StartThread(BrowseVarida, 50000);
            break;
        case PrintAllItem:
            rt::StartThread(ReportVaridaAll, 25000);
            break;
        case AboutItem:
            rt::StartThread(about, 25000);
            break;
        default:
            break;
        }
        return cl::WindowController::OnAccepted();
    }

    int OnWindowEvent() override
    {
        const int result = cl::WindowController::OnWindowEvent();
        if (rt::CurrentEvent() == EVENT::OpenWindow) {
            rt::StartThread(BrowseVarida, 0);
        }
        return result;
    }
};

} // namespace

void Main()
{
    std::unique_ptr<rt::Window> window = rt::NewApplicationFrame("varida$varida001", "APPFRAME");
    {
        FrameWindow frame(*window);
        Thread().ResponseFromCallee = static_cast<std::uint8_t>(frame.Execute());
    }
    rt::CloseWindowObject(window);
}

} // namespace app

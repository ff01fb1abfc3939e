// The About window: the program's title and a credit line; it closes on a click, when it loses the focus,
// or after five seconds.
#include "ItemFiles.h"
#include "ProcedureController.h"
#include "Procedures.h"
#include "ProgramModule.h"
#include "platform/runtime/EventFunctions.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/Properties.h"
#include "platform/runtime/WindowFunctions.h"

namespace app {

namespace {

class AboutWindow : public ProcedureController {
public:
    explicit AboutWindow(rt::Window& window) : ProcedureController("about", window) {}

    int Setup() override
    {
        const int result = BeginSetup();
        if (result != 0) {
            return result;
        }
        AdoptThread(1);
        OpenWindow();
        GlobalSettings().RestoreWindow("about", m_window);
        rt::SetProperty(0, PROP::Timer, "500");
        rt::SetProperty(0, PROP::Alrt, 255, std::to_string(KEY::MouseLeft));
        rt::SetProperty(0, PROP::Alrt, 254, std::to_string(KEY::MouseLeft2));
        rt::SetProperty(0, PROP::Alrt, 253, std::to_string(KEY::MouseRight));
        RegisterAlerts();
        return result;
    }

    int Teardown() override
    {
        if (const int result = cl::WindowController::Teardown(); result != 0) {
            return result;
        }
        EndTeardown();
        return 0;
    }

    int OnWindowEvent() override
    {
        const int result = cl::WindowController::OnWindowEvent();
        switch (rt::CurrentEvent()) {
        case EVENT::AlertKey: {
            const int key = rt::CurrentKeyCode();
            if (key == KEY::MouseLeft || key == KEY::MouseLeft2 || key == KEY::MouseRight) {
                rt::PostEvent(EVENT::CloseWindow);
            }
            break;
        }
        case EVENT::LoseFocus:
        case EVENT::Timer:
            rt::PostEvent(EVENT::CloseWindow);
            break;
        default:
            break;
        }
        return result;
    }
};

} // namespace

void about()
{
    std::unique_ptr<rt::Window> window = rt::NewMdiChildWindow("varida$varida005", "WINDOW");
    {
        AboutWindow controller(*window);
        Thread().ResponseFromCallee = static_cast<std::uint8_t>(controller.Execute());
    }
    rt::CloseWindowObject(window);
}

} // namespace app

// The About window: the program's title and a credit line; it closes on a click, when it loses the focus,
// or after five seconds.
#include "FocusHighlighter.h"
#include "ItemFiles.h"
#include "Procedures.h"
#include "ProgramModule.h"
#include "platform/classlib/ToolbarRouter.h"
#include "platform/classlib/WindowController.h"
#include "platform/runtime/EventFunctions.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/Properties.h"
#include "platform/runtime/WindowFunctions.h"

namespace app {

namespace {

class AboutWindow : public cl::WindowController {
public:
    AboutWindow(rt::Window& window, FocusHighlighter& highlighter) : m_window(window), m_highlighter(highlighter) {}

    int Setup() override
    {
        ThreadData& data = Thread();
        data.ThreadErrors->TrackProcedure("about");
        REQUEST = data.RequestToCallee;
        const int result = cl::WindowController::Setup();
        if (result != 0) {
            return result;
        }
        FIRSTFIELD = 1;
        VCRREQUEST = &data.NavigationRequest;
        ERRORS = data.ThreadErrors.get();
        data.RequestToCallee = 0;
        data.ResponseFromCallee = 0;
        AttachToolbar(m_toolbar);
        rt::OpenWindowObject(m_window);
        WINDOW = &m_window;
        OPENED = 1;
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
        if (OPENED != 0) {
            GlobalSettings().SaveWindow("about", m_window);
        }
        Thread().ThreadErrors->TrackProcedure({}, true);
        return 0;
    }

    int OnSelected() override
    {
        m_highlighter.OnSelected();
        return cl::WindowController::OnSelected();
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

private:
    rt::Window& m_window;
    FocusHighlighter& m_highlighter;
    cl::ToolbarRouter m_toolbar;
};

} // namespace

void about()
{
    FocusHighlighter highlighter;
    std::unique_ptr<rt::Window> window = rt::NewMdiChildWindow("varida$varida005", "WINDOW");
    {
        AboutWindow controller(*window, highlighter);
        Thread().ResponseFromCallee = static_cast<std::uint8_t>(controller.Execute());
    }
    rt::CloseWindowObject(window);
}

} // namespace app

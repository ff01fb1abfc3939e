// The application frame: menus, the status bar, and the item browse that opens inside it.
#include "FocusHighlighter.h"
#include "ItemFiles.h"
#include "Procedures.h"
#include "ProgramModule.h"
#include "platform/classlib/ToolbarRouter.h"
#include "platform/classlib/WindowController.h"
#include "platform/runtime/EventFunctions.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/Process.h"
#include "platform/runtime/WindowFunctions.h"

namespace app {

namespace {

enum FrameControls { BrowseItem = -3, PrintAllItem = -4, AboutItem = -12 };

class FrameWindow : public cl::WindowController {
public:
    FrameWindow(rt::Window& window, FocusHighlighter& highlighter) : m_window(window), m_highlighter(highlighter) {}

    int Setup() override
    {
        ThreadData& data = Thread();
        data.ThreadErrors->TrackProcedure("Main");
        REQUEST = data.RequestToCallee;
        if (const int result = cl::WindowController::Setup(); result != 0) {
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
        GlobalSettings().RestoreWindow("Main", m_window);
        RegisterAlerts();
        return 0;
    }

    int Teardown() override
    {
        if (const int result = cl::WindowController::Teardown(); result != 0) {
            return result;
        }
        if (OPENED != 0) {
            GlobalSettings().SaveWindow("Main", m_window);
        }
        Thread().ThreadErrors->TrackProcedure({}, true);
        return 0;
    }

    int OnAccepted() override
    {
        switch (rt::AcceptedControl()) {
        case BrowseItem:
            rt::StartThread(BrowseVarida, 50000);
            break;
        case AboutItem:
            rt::StartThread(about, 25000);
            break;
        default:
            break;
        }
        return cl::WindowController::OnAccepted();
    }

    int OnSelected() override
    {
        m_highlighter.OnSelected();
        return cl::WindowController::OnSelected();
    }

    int OnWindowEvent() override
    {
        const int result = cl::WindowController::OnWindowEvent();
        if (rt::CurrentEvent() == EVENT::OpenWindow) {
            rt::StartThread(BrowseVarida, 0);
        }
        return result;
    }

private:
    rt::Window& m_window;
    FocusHighlighter& m_highlighter;
    cl::ToolbarRouter m_toolbar;
};

} // namespace

void Main()
{
    FocusHighlighter highlighter;
    std::unique_ptr<rt::Window> window = rt::NewApplicationFrame("varida$varida001", "APPFRAME");
    {
        FrameWindow frame(*window, highlighter);
        Thread().ResponseFromCallee = static_cast<std::uint8_t>(frame.Execute());
    }
    rt::CloseWindowObject(window);
}

} // namespace app

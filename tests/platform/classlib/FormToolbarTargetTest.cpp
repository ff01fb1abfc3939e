// The form toolbar target: a toolbar Help request becomes the form's help, any other request is left alone.
#include "platform/classlib/FormToolbarTarget.h"

#include "platform/classlib/WindowController.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/Process.h"
#include "platform/runtime/Window.h"
#include "platform/runtime/WindowFunctions.h"
#include "tests/support/RecordingBackend.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

class HelpBackend : public testing_support::RecordingBackend {
public:
    void showHelp(const std::string&, const std::string& context) override { contexts.push_back(context); }
    std::vector<std::string> contexts;
};

constexpr int HelpButton = 39;
constexpr int ToolbarHelp = -20;

void addForm()
{
    rt::WindowDefinition window;
    window.resourceKey = "target$test";
    window.name = "WINDOW";
    window.caption = "Form";
    window.at = rt::Rect{0, 0, 100, 60};
    window.helpContext = "FormHelp";
    rt::ControlDefinition help;
    help.number = HelpButton;
    help.type = rt::ControlType::BUTTON;
    help.text = "&Help";
    help.at = rt::Rect{40, 40, 40, 14};
    help.standardAction = rt::StandardAction::Help;
    window.controls = {help};
    rt::AddWindowDefinition(std::move(window));
}

struct TargetCase {
    const char* name;
    std::int32_t request;
    int result;
    std::int32_t requestAfter;
    std::size_t helpShown;
};

class FormToolbarTargetTest : public testing::TestWithParam<TargetCase> {};

TEST_P(FormToolbarTargetTest, takeEvent_turnsOnlyTheHelpRequestIntoTheFormsHelp)
{
    addForm();
    HelpBackend backend;
    testing_support::Watchdog watchdog("toolbar target");
    int result = -1;
    std::int32_t request = GetParam().request;
    rt::RunProcess(backend, [&] {
        auto window = rt::NewWindow("target$test", "WINDOW");
        rt::OpenWindowObject(*window);
        cl::WindowController owner;
        owner.WINDOW = window.get();
        owner.VCRREQUEST = &request;
        cl::FormToolbarTarget target;
        target.Setup(owner);
        target.HELPBUTTON = HelpButton;
        target.HELPREQUEST = ToolbarHelp;
        result = target.TakeEvent();
        rt::CloseWindowObject(window);
    });
    EXPECT_EQ(result, GetParam().result);
    EXPECT_EQ(request, GetParam().requestAfter);
    ASSERT_EQ(backend.contexts.size(), GetParam().helpShown);
    if (GetParam().helpShown > 0) {
        EXPECT_EQ(backend.contexts.front(), "FormHelp");
    }
}

INSTANTIATE_TEST_SUITE_P(Requests, FormToolbarTargetTest,
                         testing::Values(TargetCase{"help", ToolbarHelp, Handler::Consumed, 0, 1},
                                         TargetCase{"otherButton", -21, Handler::CarryOn, -21, 0},
                                         TargetCase{"none", 0, Handler::CarryOn, 0, 0}),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace

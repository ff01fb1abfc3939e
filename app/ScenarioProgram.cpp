// The real program for scenario runs on the headless backend.
#include "platform/headless/ScenarioProgram.h"

#include "Procedures.h"
#include "ProgramModule.h"
#include "WindowResources.h"
#include "platform/headless/ScenarioRunner.h"
#include "platform/qt/PagePainter.h"
#include "platform/qt/QtTypesetter.h"

#include <memory>

namespace rt {

std::function<void()> ScenarioProgram()
{
    app::AddWindowResources();
    app::RegisterProgramModule();
    app::RegisterProcedureModules();
    // Previews answered with a file print to it as the desktop would, with the desktop's fonts.
    qt::EnsureOffscreenApplication();
    UsePaperInScenarioMain(qt::WritePdf, std::make_shared<qt::QtTypesetter>());
    return app::ProgramMain;
}

} // namespace rt

// The real program for scenario runs on the headless backend.
#include "platform/headless/ScenarioProgram.h"

#include "Procedures.h"
#include "ProgramModule.h"
#include "WindowResources.h"

namespace rt {

std::function<void()> ScenarioProgram()
{
    app::AddWindowResources();
    app::RegisterProgramModule();
    app::RegisterProcedureModules();
    return app::ProgramMain;
}

} // namespace rt

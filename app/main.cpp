// The Varida program on the desktop.
#include "Procedures.h"
#include "ProgramModule.h"
#include "WindowResources.h"
#include "platform/qt/QtBackend.h"
#include "platform/runtime/CommandLine.h"
#include "platform/runtime/Process.h"

int main(int argc, char** argv)
{
    rt::setCommandLine(argc, argv);
    rt::QtBackend backend(argc, argv);
    app::AddWindowResources();
    app::RegisterProgramModule();
    app::RegisterProcedureModules();
    rt::RunProcess(backend, app::ProgramMain);
    return 0;
}

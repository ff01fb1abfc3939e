// The program's main code and the module table.
#include "Procedures.h"
#include "ProgramModule.h"
#include "WindowResources.h"

namespace app {

void ProgramMain()
{
    RunProgram(Main);
}

} // namespace app

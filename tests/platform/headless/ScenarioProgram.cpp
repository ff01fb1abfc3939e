// The test program as the program of a scenario executable.
#include "platform/headless/ScenarioProgram.h"

#include "TestProgram.h"

std::function<void()> rt::ScenarioProgram()
{
    static headless_test::TestProgram program;
    return program.main();
}

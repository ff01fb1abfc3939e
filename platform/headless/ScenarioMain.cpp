// main() of a scenario executable: `<program>-scenario SCRIPT` runs a script against ScenarioProgram().
#include "ScenarioProgram.h"
#include "ScenarioRunner.h"

int main(int argc, char** argv)
{
    return rt::RunScenarioMain(argc, argv, rt::ScenarioProgram());
}

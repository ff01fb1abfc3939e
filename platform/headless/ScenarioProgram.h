// The program a scenario executable runs; the program's library defines it.
#pragma once

#include <functional>

namespace rt {

// Registers the program's window definitions and modules and returns its ProgramMain.
std::function<void()> ScenarioProgram();

} // namespace rt

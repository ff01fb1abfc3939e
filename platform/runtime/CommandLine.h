// The program's command line and the look-up of its "/" switches, safe from any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rt {

// Keeps the command line of main(): argv[0] is the program and is left out.
void setCommandLine(int argc, const char* const* argv);
// Keeps the given arguments (without the program).
void setCommandLine(const std::vector<std::string>& arguments);

// The first argument that begins with `switchText`, letters compared without regard to case, without its
// leading "/"; empty when none does. Arguments are the command line split at blanks and commas, and every
// "/" begins a new argument.
std::string CommandLineValue(std::string_view switchText);

} // namespace rt

// The help file of each runtime thread and the help viewer.
#pragma once

#include <string>
#include <string_view>

namespace rt {

// A non-empty name becomes the calling thread's help file (".HLP" is added to a name without an
// extension); a non-empty context shows the help file there.
void ShowHelp(std::string_view helpFile, std::string_view context);

// The calling thread's help file; empty when none was named.
std::string RuntimeHelpFile();

} // namespace rt

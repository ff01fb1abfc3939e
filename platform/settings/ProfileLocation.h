// Where a settings file lives: a bare file name in the user's configuration folder, any other name as given.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rt {

// The folder that holds settings files named without a directory: $XDG_CONFIG_HOME/varida, or
// $HOME/.config/varida, or the same below the home directory of the user's account. Empty when no home
// directory can be found.
std::string profileDirectory();

// The path of a settings file; empty when the name cannot name a file (empty, ending in "/", "." or "..",
// or a bare name while there is no profile directory).
std::string profilePath(std::string_view fileName);

// True when the name lives in the profile directory (it has no "/").
bool isBareProfileName(std::string_view fileName);

// Creates the profile directory and any missing folder above it with mode 0700. Returns what went wrong,
// or nothing.
std::optional<std::string> createProfileDirectory();

} // namespace rt

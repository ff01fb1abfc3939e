// Reading and writing one value of a settings file ("[section]" lines and "entry=value" lines).
#pragma once

#include <string>
#include <string_view>

namespace rt {

struct [[nodiscard]] ProfileWriteResult {
    bool ok = true;
    std::string message; // why the value was not written, ready to show the user; empty when ok

    explicit operator bool() const { return ok; }
};

// The entry's value, or `defaultValue` when the file, the section or the entry is missing or the file
// cannot be read. Sections and entries match without regard to case; the first of each counts. A file name
// without "/" lives in profileDirectory().
std::string GETINI(std::string_view section, std::string_view entry, std::string_view defaultValue,
                   std::string_view file);

// Writes the entry, creating the folder, the file and the section as needed; every other line of the file
// is kept as it was. Safe against other threads and processes writing the same file. Names and values that
// would corrupt the file are refused, and so is a file that exists but cannot be read.
ProfileWriteResult WriteIniValue(std::string_view section, std::string_view entry, std::string_view value,
                                 std::string_view file);

} // namespace rt

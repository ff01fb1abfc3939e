// Reading a settings file, and replacing it atomically under a lock that every process writing it shares.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace rt {

struct ProfileFileRead {
    enum Status { Read, Missing, Failed };
    Status status = Missing;
    std::string text;
    std::string problem; // why, when Failed
};

// The whole file as it is now; a missing file (or folder) is Missing, anything that exists but cannot be
// read as a regular file is Failed.
ProfileFileRead readProfileFile(const std::string& path);

// Under an exclusive lock on a lock file beside the settings file: reads the file afresh, passes its text
// (empty when missing) to `change`, and replaces the file with the result through a synced temporary file
// and a rename, so readers see the old or the new file and never a part of one. The file keeps its
// permission bits. Returns a message for the user when the file was not changed as asked, or nothing.
std::optional<std::string> updateProfileFile(const std::string& path,
                                             const std::function<std::string(const std::string&)>& change);

} // namespace rt

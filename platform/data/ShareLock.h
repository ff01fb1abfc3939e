// Access and sharing modes of an open data file, kept as byte-range locks on a file beside the database so
// that every thread and process that opens the file sees the others' modes.
#pragma once

#include <string>

namespace rt {

class ShareLock {
public:
    enum class Result { Granted, Refused, Failed };

    ShareLock() = default;
    ~ShareLock();
    ShareLock(const ShareLock&) = delete;
    ShareLock& operator=(const ShareLock&) = delete;

    // Registers this opener's access and denials on `lockPath`, refused when an earlier opener denies an
    // access asked for here or holds an access denied here. `problem` says why when not granted.
    Result acquire(const std::string& lockPath, bool read, bool write, bool denyRead, bool denyWrite,
                   std::string& problem);
    void release();

private:
    int fd_ = -1;
};

} // namespace rt

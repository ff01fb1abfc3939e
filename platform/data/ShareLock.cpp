// Sharing modes as open-file-description locks: each opener holds a shared lock on one byte per access it
// has and per access it denies, so a conflicting opener finds the byte it needs free taken.
#include "ShareLock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace rt {

namespace {

enum LockByte : off_t { ReadAccess = 0, WriteAccess = 1, DeniesRead = 2, DeniesWrite = 3 };

bool setSharedLock(int fd, off_t byte)
{
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// True when another opener holds the byte; our own lock on it does not count.
bool heldByOthers(int fd, off_t byte)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    if (::fcntl(fd, F_OFD_GETLK, &lock) != 0) {
        return true;
    }
    return lock.l_type != F_UNLCK;
}

} // namespace

ShareLock::~ShareLock()
{
    release();
}

ShareLock::Result ShareLock::acquire(const std::string& lockPath, bool read, bool write, bool denyRead, bool denyWrite,
                                     std::string& problem)
{
    release();
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    const int createError = errno;
    if (fd < 0 && (createError == EACCES || createError == EROFS)) {
        fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) {
        // A lock file that is missing because it could not be made says more by why it could not.
        const int error = errno == ENOENT ? createError : errno;
        problem = "the sharing lock " + lockPath + " cannot be opened: " + std::generic_category().message(error);
        return Result::Failed;
    }
    // Take our own bytes first and look for conflicts afterwards: two openers racing each other then see
    // each other's locks, and at worst both are refused and try again.
    const bool locked = (!read || setSharedLock(fd, ReadAccess)) && (!write || setSharedLock(fd, WriteAccess)) &&
                        (!denyRead || setSharedLock(fd, DeniesRead)) && (!denyWrite || setSharedLock(fd, DeniesWrite));
    if (!locked) {
        problem = "the sharing lock " + lockPath + " cannot be taken: " + std::generic_category().message(errno);
        ::close(fd);
        return Result::Failed;
    }
    const char* conflict = nullptr;
    if (read && heldByOthers(fd, DeniesRead)) {
        conflict = "another opener denies reading";
    } else if (write && heldByOthers(fd, DeniesWrite)) {
        conflict = "another opener denies writing";
    } else if (denyRead && heldByOthers(fd, ReadAccess)) {
        conflict = "another opener is reading it";
    } else if (denyWrite && heldByOthers(fd, WriteAccess)) {
        conflict = "another opener is writing it";
    }
    if (conflict != nullptr) {
        problem = conflict;
        ::close(fd);
        return Result::Refused;
    }
    fd_ = fd;
    return Result::Granted;
}

void ShareLock::release()
{
    if (fd_ >= 0) {
        // Closing the description drops its locks.
        ::close(fd_);
        fd_ = -1;
    }
}

} // namespace rt

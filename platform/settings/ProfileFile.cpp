// Settings file storage: whole-file reads, flock-guarded temporary-file-and-rename writes.
#include "ProfileFile.h"

#include "ErrnoText.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace rt {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { reset(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now and reports close's own failure (a delayed write error shows up here).
    bool close()
    {
        int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }
    void reset()
    {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

private:
    int fd_;
};

struct PathParts {
    std::string folder; // without a trailing "/" except for the root
    std::string name;
};

PathParts splitPath(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {".", path};
    }
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::string besideFile(const PathParts& parts, const std::string& suffix)
{
    std::string folder = parts.folder == "/" ? "" : parts.folder;
    return folder + "/." + parts.name + suffix;
}

// Reads everything from an open file; false with errno set on failure.
bool readAll(int fd, std::string& text)
{
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (got == 0) {
            return true;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

bool writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t put = ::write(fd, text.data() + done, text.size() - done);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

// Opens and reads a settings file; `mode` receives its permission bits.
ProfileFileRead readFile(const std::string& path, mode_t* mode)
{
    ProfileFileRead result;
    // O_NONBLOCK keeps a FIFO put in the file's place from blocking the open; it is refused below.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.valid()) {
        if (errno == ENOENT || errno == ENOTDIR) {
            result.status = ProfileFileRead::Missing;
        } else {
            result.status = ProfileFileRead::Failed;
            result.problem = errnoText(errno);
        }
        return result;
    }
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) {
        result.status = ProfileFileRead::Failed;
        result.problem = errnoText(errno);
        return result;
    }
    if (!S_ISREG(status.st_mode)) {
        result.status = ProfileFileRead::Failed;
        result.problem = S_ISDIR(status.st_mode) ? errnoText(EISDIR) : "not a regular file";
        return result;
    }
    if (!readAll(fd.get(), result.text)) {
        result.status = ProfileFileRead::Failed;
        result.problem = errnoText(errno);
        result.text.clear();
        return result;
    }
    if (mode) {
        *mode = status.st_mode & 07777;
    }
    result.status = ProfileFileRead::Read;
    return result;
}

std::string writeFailure(const std::string& path, int error)
{
    return "Could not write the settings file \"" + path + "\": " + errnoText(error);
}

// Creates a fresh temporary file in the folder; the name is unique among writers because they hold the
// lock, and O_EXCL steps over leftovers of a writer that died.
FileDescriptor createTemporary(const PathParts& parts, std::string& temporaryPath)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryPath = besideFile(parts, ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // 0666 lets the umask decide a new file's permissions, as for any file a program creates.
        int fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return FileDescriptor(fd);
        }
    }
    errno = EEXIST;
    return FileDescriptor();
}

void syncFolder(const std::string& folder)
{
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) {
        ::fsync(fd.get());
    }
}

} // namespace

ProfileFileRead readProfileFile(const std::string& path)
{
    return readFile(path, nullptr);
}

std::optional<std::string> updateProfileFile(const std::string& path,
                                             const std::function<std::string(const std::string&)>& change)
{
    const PathParts parts = splitPath(path);

    // The lock lives in its own file: the settings file is replaced on every write, so a lock on it would be
    // lost with the old inode.
    const std::string lockPath = besideFile(parts, ".lock");
    FileDescriptor lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600));
    if (!lock.valid()) {
        return writeFailure(path, errno);
    }
    int locked;
    do {
        locked = ::flock(lock.get(), LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        return writeFailure(path, errno);
    }

    mode_t mode = 0;
    ProfileFileRead current = readFile(path, &mode);
    if (current.status == ProfileFileRead::Failed) {
        return "Could not write the settings file \"" + path + "\": it cannot be read (" + current.problem +
               "), and writing would lose what it holds";
    }
    const std::string changed = change(current.text);
    if (current.status == ProfileFileRead::Read && changed == current.text) {
        return std::nullopt;
    }

    std::string temporaryPath;
    FileDescriptor temporary = createTemporary(parts, temporaryPath);
    if (!temporary.valid()) {
        return writeFailure(path, errno);
    }
    bool written = writeAll(temporary.get(), changed) &&
                   (current.status != ProfileFileRead::Read || ::fchmod(temporary.get(), mode) == 0) &&
                   ::fsync(temporary.get()) == 0;
    int error = errno;
    if (!temporary.close() && written) {
        written = false;
        error = errno;
    }
    if (written && ::rename(temporaryPath.c_str(), path.c_str()) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        ::unlink(temporaryPath.c_str());
        return writeFailure(path, error);
    }
    syncFolder(parts.folder);
    return std::nullopt;
}

} // namespace rt

// Free room on a file's disk, from the file system of its folder.
#include "DiskRoom.h"

#include <sys/statvfs.h>

#include <filesystem>
#include <mutex>

namespace rt::diskroom {

namespace {

std::mutex probeMutex;
Probe probeInUse;

} // namespace

std::optional<std::uint64_t> freeBytes(const std::string& path)
{
    {
        std::lock_guard lock(probeMutex);
        if (probeInUse) {
            return probeInUse(path);
        }
    }
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (folder.empty()) {
        folder = ".";
    }
    struct statvfs system {};
    if (::statvfs(folder.c_str(), &system) != 0) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(system.f_bavail) * system.f_frsize;
}

void setProbe(Probe probe)
{
    std::lock_guard lock(probeMutex);
    probeInUse = std::move(probe);
}

std::string describe(std::uint64_t bytes, Rounding rounding)
{
    constexpr std::uint64_t kilo = 1000;
    const char* units[] = {"KB", "MB", "GB", "TB"};
    std::uint64_t unit = kilo;
    std::size_t which = 0;
    while (which + 1 < std::size(units) && bytes >= unit * kilo) {
        unit *= kilo;
        ++which;
    }
    const std::uint64_t up = rounding == Rounding::Up ? 1 : 0;
    // Tenths below ten units, whole units above.
    if (bytes < unit * 10) {
        const std::uint64_t tenths = (bytes * 10 + (unit - 1) * up) / unit;
        return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " " + units[which];
    }
    return std::to_string((bytes + (unit - 1) * up) / unit) + " " + units[which];
}

} // namespace rt::diskroom

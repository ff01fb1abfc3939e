// How much room the disk that holds a file has left, for writes that must know beforehand whether they fit.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace rt::diskroom {

// The bytes an ordinary user may still write on the file system of the folder that holds `path`; none when
// the system cannot tell.
std::optional<std::uint64_t> freeBytes(const std::string& path);

// Tests stand a probe in for the file system; an empty one gives the system's answer again.
using Probe = std::function<std::optional<std::uint64_t>(const std::string& path)>;
void setProbe(Probe probe);

// "1.4 GB", "320 MB", "12 KB": a size as a user reads it, rounded up so that the room asked for is enough,
// or down for the room there is, so that the two never read alike when the room is short.
enum class Rounding { Up, Down };
std::string describe(std::uint64_t bytes, Rounding rounding = Rounding::Up);

} // namespace rt::diskroom

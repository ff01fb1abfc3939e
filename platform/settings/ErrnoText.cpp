// errno texts through strerror_r, whichever of its two flavours the C library declares.
#include "ErrnoText.h"

#include <string.h>

namespace rt {

namespace {

[[maybe_unused]] std::string pickMessage(int result, const char* buffer)
{
    return result == 0 ? std::string(buffer) : std::string("Unknown error");
}

[[maybe_unused]] std::string pickMessage(const char* message, const char*)
{
    return message;
}

} // namespace

std::string errnoText(int error)
{
    char buffer[256] = {};
    return pickMessage(strerror_r(error, buffer, sizeof buffer), buffer);
}

} // namespace rt

#include "FixedText.h"

#include "Utf8.h"

#include <algorithm>
#include <cstring>

namespace rt {

void assignFixedText(std::span<char> field, std::string_view value)
{
    const std::size_t kept = utf8CutLength(value, field.size());
    if (kept > 0) {
        std::memmove(field.data(), value.data(), kept);
    }
    std::fill(field.begin() + static_cast<std::ptrdiff_t>(kept), field.end(), ' ');
}

std::string_view fixedTextValue(std::span<const char> field)
{
    return {field.data(), field.size()};
}

void assignZeroTerminatedText(std::span<char> field, std::string_view value)
{
    if (field.empty()) {
        return;
    }
    value = value.substr(0, value.find('\0'));
    const std::size_t kept = utf8CutLength(value, field.size() - 1);
    if (kept > 0) {
        std::memmove(field.data(), value.data(), kept);
    }
    std::fill(field.begin() + static_cast<std::ptrdiff_t>(kept), field.end(), '\0');
}

std::string_view zeroTerminatedTextValue(std::span<const char> field)
{
    const auto end = std::find(field.begin(), field.end(), '\0');
    return {field.data(), static_cast<std::size_t>(end - field.begin())};
}

} // namespace rt

#include "FixedText.h"

#include "Utf8.h"

#include <algorithm>
#include <cstdint>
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

std::size_t memoBodyLength(std::span<const std::byte> memo)
{
    // Memos are mostly zero fill; step over it a word at a time.
    std::size_t used = memo.size();
    const auto* bytes = reinterpret_cast<const unsigned char*>(memo.data());
    while (used >= sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + used - sizeof word, sizeof word);
        if (word != 0) {
            break;
        }
        used -= sizeof word;
    }
    while (used > 0 && bytes[used - 1] == 0) {
        --used;
    }
    return used;
}

std::string_view zeroTerminatedTextValue(std::span<const char> field)
{
    const auto end = std::find(field.begin(), field.end(), '\0');
    return {field.data(), static_cast<std::size_t>(end - field.begin())};
}

} // namespace rt

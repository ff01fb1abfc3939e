// Whether an item body's RTF fits the memo, and what the form tells the user when it does not.
#include "MemoLimit.h"

#include <cstddef>

namespace rt {

namespace {

std::string groupedNumber(std::size_t value)
{
    std::string digits = std::to_string(value);
    for (auto pos = static_cast<std::ptrdiff_t>(digits.size()) - 3; pos > 0; pos -= 3) {
        digits.insert(static_cast<std::size_t>(pos), ",");
    }
    return digits;
}

} // namespace

bool FitsMemo(std::string_view rtf, std::size_t limit)
{
    return rtf.size() <= limit;
}

std::string MemoTooLongMessage(std::size_t neededBytes, std::size_t limit)
{
    return "The item's text is too long to be saved: it needs " + groupedNumber(neededBytes) +
           " bytes and an item holds at most " + groupedNumber(limit) + ". Shorten the text or remove formatting.";
}

} // namespace rt

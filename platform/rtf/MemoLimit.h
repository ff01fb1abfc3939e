// Whether an item body's RTF fits the memo, and what the form tells the user when it does not.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rt {

inline constexpr std::size_t kItemMemoBytes = 64000;

// RTF cut at the memo's length would be corrupt, so a body that does not fit must not be saved at all.
bool FitsMemo(std::string_view rtf, std::size_t limit = kItemMemoBytes);

// "The item's text is too long to be saved: it needs 70,312 bytes and an item holds at most 64,000. ..."
std::string MemoTooLongMessage(std::size_t neededBytes, std::size_t limit = kItemMemoBytes);

} // namespace rt

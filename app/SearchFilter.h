// Whether an item matches the browse's search: its texts, and with "Search Items" its body, hold the search
// text without regard to the case of letters.
#pragma once

#include "ItemRecord.h"

#include <span>
#include <string_view>

namespace app {

struct SearchSettings {
    std::string_view text; // the characters of the search entry up to its terminator
    bool leadSpace = false;
    bool addSpace = false;
    bool searchMemos = false;
};

// 0 accepts the record, 2 skips it. An empty or all-blank search text accepts every record. `body` is what
// "Search Items" searches: the body's readable text, up to its zero fill.
int FilterItem(const SearchSettings& search, const ItemRecord& record, std::span<const std::byte> body);

} // namespace app

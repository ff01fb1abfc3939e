#include "SearchFilter.h"

#include "platform/runtime/FixedText.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Utf8.h"

#include <cstring>
#include <string>

namespace app {

int FilterItem(const SearchSettings& search, const ItemRecord& record, std::span<const std::byte> body)
{
    if (rt::textEquals(search.text, "")) {
        return 0;
    }
    std::string needle = rt::UPPER(search.text);
    if (search.leadSpace) {
        needle.insert(needle.begin(), ' ');
    }
    if (search.addSpace) {
        needle.push_back(' ');
    }
    std::string haystack(reinterpret_cast<const char*>(&record), sizeof(ItemRecord));
    // The identifier's binary bytes would let a letter match an item whose number encodes it; the
    // identifier takes part as four zero bytes.
    std::memset(haystack.data(), 0, sizeof(record.ID));
    if (search.searchMemos) {
        // The zero fill behind the body can hold no part of a match (a search text has no zero byte), so
        // only the body itself is copied and upper-cased.
        haystack.append(reinterpret_cast<const char*>(body.data()), rt::memoBodyLength(body));
    }
    rt::utf8UpperInPlace(haystack);
    return rt::INSTRING(needle, haystack, 1, 1) == 0 ? 2 : 0;
}

} // namespace app

// Whether an item matches the browse's search: its texts, and with "Search Items" its body, hold the search
// text without regard to the case of letters.
#pragma once

#include "ItemRecord.h"

#include <span>
#include <string>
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

// FilterItem's rule, prepared once for a search and run on an item's texts as the data file stores them, so
// that a scan can pass over items without loading them: the texts are laid out exactly as a read lays them
// out in the record and the memo text buffers, then folded and searched. Not for sharing between threads.
class ItemMatcher {
public:
    explicit ItemMatcher(const SearchSettings& search);

    // The search's own texts and options, to tell whether the matcher still fits the browse's settings.
    bool preparedFor(const SearchSettings& search) const;
    bool acceptsEverything() const { return m_everything; }
    // Whether the body's text takes part, that is, whether `matches` reads it.
    bool readsBody() const { return m_searchMemos; }
    // The keywords, subject and file name, and the body's readable text, as stored.
    bool matches(std::string_view keywords, std::string_view subject, std::string_view fileName,
                 std::string_view bodyText);

private:
    std::string m_text;
    bool m_leadSpace;
    bool m_addSpace;
    bool m_searchMemos;
    bool m_everything;
    std::string m_needle;
    bool m_asciiNeedle = false;
    std::string m_haystack; // kept between items, so that they need no allocation
};

} // namespace app

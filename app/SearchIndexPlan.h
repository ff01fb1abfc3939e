// The item file's search index: the text it keeps for an item, and which items a search looks at when the
// index can narrow them down.
#pragma once

#include "SearchFilter.h"
#include "platform/data/CandidateSet.h"
#include "platform/data/DataFile.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// Exactly what FilterItem searches with "Search Items" ticked, folded as it folds: the record's bytes with a
// zero identifier, then the body's readable text as the memo text buffer holds it. A search without "Search
// Items" searches the record's part alone, so the index can only give it more items to look at, never fewer.
// The fields are KEYWORDS, SUBJECT, ITEMFILENAME and ITEMTEXT as the data file stores them. The index forgets
// an item's old text by deriving it again, so a change to what this gives needs a new schema version whose
// update makes the index anew.
std::string ItemSearchText(const std::vector<std::string_view>& fields);

// Decides, for each search, whether the index narrows down the items the browse reads: a search text of
// three characters or more (with the blanks of "Lead Space" and "End Space") that the index can answer for,
// held by at most a quarter of the items. Otherwise every item is read, as without the index. The items it
// answers may hold the text; the search's own rule still decides on each. Not for sharing between threads.
class ItemSearchPlan {
public:
    // The rowids of the items worth reading for `search`, null for all of them. Made again when the search
    // or the file's records change.
    std::shared_ptr<const rt::CandidateSet> candidates(rt::DataFile& file, const SearchSettings& search);

private:
    struct Key {
        std::string needle;
        std::uint64_t dataVersion = 0;
        bool operator==(const Key&) const = default;
    };
    std::optional<Key> m_key;
    std::shared_ptr<const rt::CandidateSet> m_candidates;
};

// The search text as the index looks for it: upper-cased as FilterItem does, with its blanks; empty when
// every item is accepted.
std::string SearchNeedle(const SearchSettings& search);

} // namespace app

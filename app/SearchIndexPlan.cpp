#include "SearchIndexPlan.h"

#include "ItemRecord.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Utf8.h"

#include <algorithm>
#include <cstring>

namespace app {

std::string ItemSearchText(const std::vector<std::string_view>& fields)
{
    ItemRecord record;
    record.ID = 0;
    record.KEYWORDS = fields.at(0);
    record.SUBJECT = fields.at(1);
    record.ITEMFILENAME = fields.at(2);
    std::string_view body = fields.at(3);
    body = body.substr(0, body.find('\0'));
    body = body.substr(0, rt::utf8CutLength(body, ItemMemoSize - 1));
    std::string text(sizeof(ItemRecord) + body.size(), '\0');
    std::memcpy(text.data(), &record, sizeof(ItemRecord));
    std::memcpy(text.data() + sizeof(ItemRecord), body.data(), body.size());
    rt::utf8UpperInPlace(text);
    return text;
}

std::string SearchNeedle(const SearchSettings& search)
{
    if (rt::textEquals(search.text, "")) {
        return {};
    }
    std::string needle = rt::UPPER(search.text);
    if (search.leadSpace) {
        needle.insert(needle.begin(), ' ');
    }
    if (search.addSpace) {
        needle.push_back(' ');
    }
    return needle;
}

std::shared_ptr<const rt::CandidateSet> ItemSearchPlan::candidates(rt::DataFile& file, const SearchSettings& search)
{
    std::string needle = SearchNeedle(search);
    if (needle.empty()) {
        return nullptr;
    }
    Key key{std::move(needle), file.dataVersion()};
    if (m_key && *m_key == key) {
        return m_candidates;
    }
    // Beyond a quarter of the items, reading them by number costs more than reading them all in order.
    const auto items = static_cast<std::size_t>(std::max<std::int64_t>(file.highestRowid(), 0));
    m_candidates = file.searchCandidates(key.needle, items / 4);
    m_key = std::move(key);
    return m_candidates;
}

} // namespace app

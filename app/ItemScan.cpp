// A scan of the whole item file on threads for each search, made again when the search or the file changes.
#include "ItemScan.h"

#include "ItemRecord.h"
#include "platform/data/DataFile.h"
#include "platform/runtime/Text.h"

#include <algorithm>
#include <vector>

namespace app {

void ItemScan::stop()
{
    if (m_scan) {
        m_scan->stop();
        m_stopped.push_back(std::move(m_scan));
    }
    // Those that have ended are let go at once; the rest are waited for later.
    std::erase_if(m_stopped, [](const auto& scan) { return scan->finished(); });
}

std::shared_ptr<const rt::CandidateSet> ItemScan::candidates(rt::DataFile& file, const SearchSettings& search)
{
    if (rt::textEquals(search.text, "")) {
        stop();
        return nullptr;
    }
    // A write of this copy or a commit of another connection since the scan began may have changed what it
    // would find.
    const std::uint64_t version = file.dataVersion();
    if (m_scan && (m_scanned.text != search.text || m_scanned.leadSpace != search.leadSpace ||
                   m_scanned.addSpace != search.addSpace || m_scanned.searchMemos != search.searchMemos ||
                   m_scanned.dataVersion != version)) {
        stop();
    }
    if (m_scan) {
        return m_scan->finished() ? m_scan->result() : nullptr;
    }
    m_scanned = {std::string(search.text), search.leadSpace, search.addSpace, search.searchMemos, version};
    std::vector<int> fields{ZOR::KEYWORDS, ZOR::SUBJECT, ZOR::ITEMFILENAME};
    if (search.searchMemos) {
        fields.push_back(ZOR::ITEMTEXT);
    }
    // Beyond a quarter of the items, a set saves less than reading them all in order costs.
    const auto items = static_cast<std::size_t>(std::max<std::int64_t>(file.highestRowid(), 0));
    const std::size_t most = std::clamp<std::size_t>(items / 4, FewestCandidates, MostCandidates);
    // Each worker gets its own matcher, made from the scan's own copy of the settings.
    m_scan = std::make_unique<rt::ParallelScan>(
        file, std::move(fields),
        [scanned = m_scanned]() -> rt::ParallelScan::Test {
            auto test = std::make_shared<ItemMatcher>(
                SearchSettings{scanned.text, scanned.leadSpace, scanned.addSpace, scanned.searchMemos});
            return [test](const rt::StoredRow& row) {
                return test->matches(row.text(ZOR::KEYWORDS), row.text(ZOR::SUBJECT), row.text(ZOR::ITEMFILENAME),
                                     test->readsBody() ? row.text(ZOR::ITEMTEXT) : std::string_view());
            };
        },
        m_threads, most);
    return nullptr;
}

} // namespace app

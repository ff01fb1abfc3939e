// The browse's search on a view: the row test on stored texts and the filter on the buffers.
#include "ItemSearch.h"

#include "ItemRecord.h"
#include "platform/runtime/Text.h"

#include <algorithm>
#include <string>
#include <vector>

namespace app {

ItemMatcher& ItemSearch::matcher(const SearchSettings& search)
{
    if (!m_matcher || !m_matcher->preparedFor(search)) {
        m_matcher.emplace(search);
    }
    return *m_matcher;
}

rt::RowTest ItemSearch::rowTest()
{
    return {[this](const rt::StoredRow& row) {
                ItemMatcher& test = matcher(m_settings());
                if (test.acceptsEverything()) {
                    return true;
                }
                return test.matches(row.text(ZOR::KEYWORDS), row.text(ZOR::SUBJECT), row.text(ZOR::ITEMFILENAME),
                                    test.readsBody() ? row.text(ZOR::ITEMTEXT) : std::string_view());
            },
            [this] {
                const SearchSettings search = m_settings();
                std::string stamp(search.text);
                stamp += static_cast<char>('0' + search.leadSpace + 2 * search.addSpace + 4 * search.searchMemos);
                return stamp;
            },
            [this]() -> std::optional<std::vector<int>> {
                const SearchSettings search = m_settings();
                if (rt::textEquals(search.text, "")) {
                    return std::nullopt;
                }
                std::vector<int> fields{ZOR::KEYWORDS, ZOR::SUBJECT, ZOR::ITEMFILENAME};
                if (search.searchMemos) {
                    fields.push_back(ZOR::ITEMTEXT);
                }
                return fields;
            },
            [this] { return candidates(); }};
}

void ItemSearch::scanInParallel(int threads)
{
    m_scan.emplace(threads);
}

void ItemSearch::stopScan()
{
    m_scan.reset();
}

std::shared_ptr<const rt::CandidateSet> ItemSearch::candidates()
{
    const SearchSettings search = m_settings();
    // The search index narrows the items read to those that may hold the search text.
    if (auto planned = m_plan.candidates(m_file, search)) {
        if (m_scan) {
            m_scan->stop();
        }
        return planned;
    }
    return m_scan ? m_scan->candidates(m_file, search) : nullptr;
}

int ItemSearch::filter(const rt::View& view)
{
    const SearchSettings search = m_settings();
    // The row test ran the same rule on the texts this record was just built from, with a matcher made for
    // these settings: its answer stands.
    if (view.rowTestPassed() && m_matcher && m_matcher->preparedFor(search)) {
        return 0;
    }
    // "Search Items" looks for what a user reads in the body, not at its markup.
    rt::DataFile& file = view.file();
    return FilterItem(search, file.recordAs<ItemRecord>(), file.memoText());
}

} // namespace app

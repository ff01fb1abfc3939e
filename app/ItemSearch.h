// The browse's search on a view of the items: a row test that passes over the items the search refuses on
// their stored texts, the items worth reading at all, and the record filter's answer for the item just read.
#pragma once

#include "ItemScan.h"
#include "SearchFilter.h"
#include "SearchIndexPlan.h"
#include "platform/data/View.h"

#include <functional>
#include <memory>
#include <optional>

namespace rt {
class DataFile;
}

namespace app {

// Reads the search settings afresh for every row, as the filter does. Not for sharing between threads: the
// scan's workers get matchers of their own.
class ItemSearch {
public:
    // `file` is the copy of the items that the view reads, on this thread.
    ItemSearch(rt::DataFile& file, std::function<SearchSettings()> settings)
        : m_file(file), m_settings(std::move(settings))
    {
    }

    // For the view whose records `filter` judges; the view calls it back while this object lives.
    rt::RowTest rowTest();
    // 0 accepts the record in the file's buffers, 2 skips it.
    int filter(const rt::View& view);

    // From now on a search that the index cannot narrow down also scans the whole file on `threads` threads
    // of its own; once that scan is done, and while nothing was written since it began, the view reads only
    // the items it found. Until then the view reads on by itself. A search that more than a quarter of the
    // items would pass gets no such scan's set.
    void scanInParallel(int threads);
    // Ends the scan on threads for good, waiting for its threads.
    void stopScan();
    // The items the view reads for the current settings: the index's, or a finished scan's that still fits
    // the file; null for every item (a scan then starts when none fits the settings and the file).
    std::shared_ptr<const rt::CandidateSet> candidates();

private:
    ItemMatcher& matcher(const SearchSettings& search);

    rt::DataFile& m_file;
    std::function<SearchSettings()> m_settings;
    std::optional<ItemMatcher> m_matcher;
    ItemSearchPlan m_plan;
    std::optional<ItemScan> m_scan;
};

} // namespace app

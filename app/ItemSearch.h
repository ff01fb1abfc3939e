// The browse's search on a view of the items: a row test that passes over the items the search refuses on
// their stored texts, and the record filter's answer for the item just read.
#pragma once

#include "SearchFilter.h"
#include "SearchIndexPlan.h"
#include "platform/data/View.h"

#include <functional>
#include <optional>

namespace app {

// Reads the search settings afresh for every row, as the filter does. Not for sharing between threads.
class ItemSearch {
public:
    explicit ItemSearch(std::function<SearchSettings()> settings) : m_settings(std::move(settings)) {}

    // For a view of the calling thread's copy of the items, whose records `filter` judges; the view calls it
    // back while this object lives.
    rt::RowTest rowTest();
    // 0 accepts the record in the file's buffers, 2 skips it.
    int filter(const rt::View& view);

private:
    ItemMatcher& matcher(const SearchSettings& search);

    std::function<SearchSettings()> m_settings;
    std::optional<ItemMatcher> m_matcher;
    ItemSearchPlan m_plan;
};

} // namespace app

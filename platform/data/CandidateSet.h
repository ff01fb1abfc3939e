// The records that may pass a search, by rowid: a view given one reads no other row.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace rt {

// Filled once, then shared read-only between the view and whoever made it; reading from several threads is
// safe once filling is done.
class CandidateSet {
public:
    void add(std::int64_t rowid) { rowids_.insert(rowid); }
    bool contains(std::int64_t rowid) const { return rowids_.find(rowid) != rowids_.end(); }
    std::size_t size() const { return rowids_.size(); }
    void reserve(std::size_t count) { rowids_.reserve(count); }
    // Every rowid, ascending.
    std::vector<std::int64_t> sorted() const
    {
        std::vector<std::int64_t> all(rowids_.begin(), rowids_.end());
        std::sort(all.begin(), all.end());
        return all;
    }

private:
    std::unordered_set<std::int64_t> rowids_;
};

} // namespace rt

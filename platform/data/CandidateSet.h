// The records that may pass a search, by rowid: a view given one reads no other row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_set>

namespace rt {

// Filled once, then shared read-only between the view and whoever made it; reading from several threads is
// safe once filling is done.
class CandidateSet {
public:
    void add(std::int64_t rowid) { rowids_.insert(rowid); }
    bool contains(std::int64_t rowid) const { return rowids_.find(rowid) != rowids_.end(); }
    std::size_t size() const { return rowids_.size(); }
    void reserve(std::size_t count) { rowids_.reserve(count); }

private:
    std::unordered_set<std::int64_t> rowids_;
};

} // namespace rt

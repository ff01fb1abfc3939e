// The records that may pass a search, by rowid: a view given one reads no other row.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace rt {

// Filled first (by one thread at a time), then read: once filling is done, any number of threads may read it
// at once. Kept as a sorted list, eight bytes a rowid, so that a set of many records stays small.
class CandidateSet {
public:
    CandidateSet() = default;
    CandidateSet(const CandidateSet& other);
    CandidateSet& operator=(const CandidateSet& other);

    // In any order; a rowid added twice counts once.
    void add(std::int64_t rowid);
    bool contains(std::int64_t rowid) const;
    std::size_t size() const;
    void reserve(std::size_t count) { rowids_.reserve(count); }
    // Every rowid, ascending.
    const std::vector<std::int64_t>& sorted() const;

private:
    // Sorts and drops repeats after adds out of order; the first reader does it for all.
    void order() const;

    mutable std::vector<std::int64_t> rowids_;
    mutable std::atomic<bool> ordered_{true};
    mutable std::mutex ordering_;
};

} // namespace rt

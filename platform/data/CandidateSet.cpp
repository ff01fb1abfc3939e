#include "CandidateSet.h"

#include <algorithm>

namespace rt {

CandidateSet::CandidateSet(const CandidateSet& other) : rowids_(other.sorted()) {}

CandidateSet& CandidateSet::operator=(const CandidateSet& other)
{
    if (this != &other) {
        rowids_ = other.sorted();
        ordered_ = true;
    }
    return *this;
}

void CandidateSet::add(std::int64_t rowid)
{
    if (!rowids_.empty() && rowid <= rowids_.back()) {
        ordered_ = false;
    }
    rowids_.push_back(rowid);
}

void CandidateSet::order() const
{
    if (ordered_.load(std::memory_order_acquire)) {
        return;
    }
    const std::lock_guard<std::mutex> lock(ordering_);
    if (!ordered_.load(std::memory_order_relaxed)) {
        std::sort(rowids_.begin(), rowids_.end());
        rowids_.erase(std::unique(rowids_.begin(), rowids_.end()), rowids_.end());
        ordered_.store(true, std::memory_order_release);
    }
}

bool CandidateSet::contains(std::int64_t rowid) const
{
    order();
    return std::binary_search(rowids_.begin(), rowids_.end(), rowid);
}

std::size_t CandidateSet::size() const
{
    order();
    return rowids_.size();
}

const std::vector<std::int64_t>& CandidateSet::sorted() const
{
    order();
    return rowids_;
}

} // namespace rt

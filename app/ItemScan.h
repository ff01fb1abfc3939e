// The browse's search on threads: the whole item file scanned once for each search, so that reading on
// beyond the first page reads only the items the scan found.
#pragma once

#include "SearchFilter.h"
#include "platform/data/CandidateSet.h"
#include "platform/data/ParallelScan.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rt {
class DataFile;
}

namespace app {

// Used on the thread that owns the file's copy; the scan's workers get matchers and connections of their own.
class ItemScan {
public:
    explicit ItemScan(int threads) : m_threads(threads) {}

    // The items that hold the search text, once a scan for these settings is done and nothing was written to
    // the file since it began; null until then, and a scan starts when none runs for these settings and the
    // file's records. Null too for a search text that every item passes, and for one that more items hold
    // than a set is worth (a quarter of them, at most MostCandidates).
    std::shared_ptr<const rt::CandidateSet> candidates(rt::DataFile& file, const SearchSettings& search);
    // Tells the scan's threads to stop, without waiting for them: they end soon after, and at the latest
    // this object waits for them when it goes.
    void stop();

    static constexpr std::size_t MostCandidates = 65536;
    // A file this small always gets its set.
    static constexpr std::size_t FewestCandidates = 1024;

private:
    struct Scanned {
        std::string text;
        bool leadSpace = false, addSpace = false, searchMemos = false;
        std::uint64_t dataVersion = 0;
    };

    int m_threads;
    std::unique_ptr<rt::ParallelScan> m_scan;
    std::vector<std::unique_ptr<rt::ParallelScan>> m_stopped; // still ending
    Scanned m_scanned;
};

} // namespace app

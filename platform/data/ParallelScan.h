// A scan of a data file's table on several threads at once, each over ranges of rowids with its own read
// connection, that collects the rowids of the rows a test accepts.
#pragma once

#include "CandidateSet.h"
#include "View.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rt {

class DataFile;
class SqlStatement;

// The workers never touch the file's copies, which belong to their threads: each opens the database for
// reading on its own. They start at construction and stop when the scan is done, cancelled or destroyed; the
// destructor waits for them, so no worker outlives the scan.
class ParallelScan {
public:
    // One test per worker, used on that worker alone; it sees the row's `fields` (file field numbers).
    using Test = std::function<bool(const StoredRow&)>;
    using TestFactory = std::function<Test()>;

    // The rowids are collected while there are at most `mostRows` of them; a scan that accepts more gives no
    // set (the test then keeps so much that a set would pass over little). `file` is asked only here, on its
    // own thread, for its database, declaration and range of rowids. `threads` below 1 counts as 1.
    ParallelScan(DataFile& file, std::vector<int> fields, const TestFactory& makeTest, int threads,
                 std::size_t mostRows);
    ~ParallelScan();
    ParallelScan(const ParallelScan&) = delete;
    ParallelScan& operator=(const ParallelScan&) = delete;

    // Whether every worker has stopped.
    bool finished() const { return running_.load(std::memory_order_acquire) == 0; }
    // Tells the workers to stop; the scan then has no set. `cancel` also waits for them.
    void stop() { stop_ = true; }
    void cancel();
    // Waits for the workers and answers the rowids of every row the test accepted; null when the scan was
    // cancelled, could not read the table, or accepted more than `mostRows` rows.
    std::shared_ptr<const CandidateSet> result();

    // As many workers as the machine has cores, at most 8.
    static int defaultThreads();

private:
    struct Worker {
        std::thread thread;
        std::vector<std::int64_t> rowids;
    };

    void work(Worker& worker, Test test);
    bool scanRange(SqlStatement& statement, Test& test, std::vector<std::int64_t>& rowids, std::int64_t first,
                   std::int64_t last);
    void join();

    std::string path_;
    std::string select_;             // the statement each range is read with
    std::vector<int> columnOfField_; // for the test's stored rows
    std::int64_t lowest_ = 0;
    std::int64_t highest_ = 0;
    std::uint64_t span_ = 0; // highest_ - lowest_
    std::uint64_t rangeSize_ = 1;
    std::atomic<std::uint64_t> nextRange_{0};
    std::size_t mostRows_;
    std::atomic<std::size_t> accepted_{0};
    std::atomic<bool> stop_{false};
    std::atomic<bool> failed_{false};
    std::atomic<int> running_{0};
    std::vector<std::unique_ptr<Worker>> workers_;
    std::once_flag joined_;
    std::shared_ptr<const CandidateSet> result_;
};

} // namespace rt

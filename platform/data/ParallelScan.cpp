// The scan over ranges of rowids on several threads, each with its own read connection and test.
#include "ParallelScan.h"

#include "DataFile.h"
#include "DataSql.h"
#include "SqlConnection.h"
#include "SqlStatement.h"

#include <sqlite3.h>

#include <algorithm>
#include <optional>

namespace rt {

namespace {

// Ranges per worker: enough that workers that meet shorter rows take over the ranges of slower ones.
constexpr int rangesPerWorker = 16;
constexpr std::uint64_t fewestRowsPerRange = 256;
// A reader waits this long for a writer that is setting up the write-ahead log.
constexpr int busyMilliseconds = 2000;
constexpr int cacheKiB = 256;

bool openForReading(SqlConnection& connection, const std::string& path)
{
    if (connection.open(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX) != SQLITE_OK) {
        return false;
    }
    connection.setBusyTimeout(busyMilliseconds);
    // A scan reads each page once: a cache would only hold memory.
    return connection.execute("PRAGMA cache_size = -" + std::to_string(cacheKiB)) == SQLITE_OK;
}

} // namespace

int ParallelScan::defaultThreads()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(cores, 1u, 8u));
}

ParallelScan::ParallelScan(DataFile& file, std::vector<int> fields, const TestFactory& makeTest, int threads,
                           std::size_t mostRows)
    : path_(file.path()), mostRows_(mostRows)
{
    const FileDeclaration& declaration = file.declaration();
    std::string columns = "rowid";
    columnOfField_.assign(static_cast<std::size_t>(declaration.fieldCount()) + 1, -1);
    int index = 1;
    for (const int field : fields) {
        if (columnOfField_[static_cast<std::size_t>(field)] < 0) {
            columns += "," + datasql::quoted(declaration.columnOf(field).name);
            columnOfField_[static_cast<std::size_t>(field)] = index++;
        }
    }
    const std::string table = datasql::quoted(declaration.label());
    select_ = "SELECT " + columns + " FROM " + table + " WHERE rowid BETWEEN ?1 AND ?2";

    if (!file.rowidRange(lowest_, highest_)) {
        // No records, or none that can be read: the workers find out which.
        lowest_ = 0;
        highest_ = 0;
    }
    const int count = std::max(threads, 1);
    // Unsigned, so that rowids far apart cannot overflow.
    span_ = static_cast<std::uint64_t>(highest_) - static_cast<std::uint64_t>(lowest_);
    rangeSize_ =
        std::max<std::uint64_t>(fewestRowsPerRange, span_ / static_cast<std::uint64_t>(count * rangesPerWorker) + 1);
    running_ = count;
    for (int n = 0; n < count; ++n) {
        workers_.push_back(std::make_unique<Worker>());
    }
    for (const auto& worker : workers_) {
        worker->thread = std::thread(&ParallelScan::work, this, std::ref(*worker), makeTest());
    }
}

ParallelScan::~ParallelScan()
{
    cancel();
}

void ParallelScan::work(Worker& worker, Test test)
{
    SqlConnection connection;
    std::optional<SqlStatement> statement;
    if (openForReading(connection, path_)) {
        statement.emplace(connection, select_);
    }
    if (!statement || !statement->ok()) {
        failed_ = true;
        stop_ = true;
    }
    while (!stop_.load(std::memory_order_relaxed)) {
        const std::uint64_t range = nextRange_.fetch_add(1, std::memory_order_relaxed);
        if (range > span_ / rangeSize_) {
            break;
        }
        const std::uint64_t offset = range * rangeSize_;
        const std::uint64_t lastOffset = span_ - offset < rangeSize_ ? span_ : offset + rangeSize_ - 1;
        const auto at = [this](std::uint64_t from) {
            return static_cast<std::int64_t>(static_cast<std::uint64_t>(lowest_) + from);
        };
        if (!scanRange(*statement, test, worker.rowids, at(offset), at(lastOffset))) {
            failed_ = true;
            stop_ = true;
        }
    }
    running_.fetch_sub(1, std::memory_order_release);
}

// Each range is read by one run of the statement, and so in a read transaction of its own that ends with it:
// the workers never hold a writer's checkpoint back for long.
bool ParallelScan::scanRange(SqlStatement& statement, Test& test, std::vector<std::int64_t>& rowids, std::int64_t first,
                             std::int64_t last)
{
    statement.reset();
    statement.bindInteger(1, first);
    statement.bindInteger(2, last);
    const StoredRow row(statement, columnOfField_);
    for (;;) {
        switch (statement.step()) {
        case SqlStatement::Step::Done:
            statement.reset();
            return true;
        case SqlStatement::Step::Failed:
            statement.reset();
            return false;
        case SqlStatement::Step::HasRow:
            break;
        }
        if (stop_.load(std::memory_order_relaxed)) {
            statement.reset();
            return true;
        }
        if (test(row)) {
            rowids.push_back(statement.integerAt(0));
            if (accepted_.fetch_add(1, std::memory_order_relaxed) + 1 > mostRows_) {
                stop_ = true;
            }
        }
    }
}

void ParallelScan::join()
{
    std::call_once(joined_, [this] {
        for (const auto& worker : workers_) {
            if (worker->thread.joinable()) {
                worker->thread.join();
            }
        }
    });
}

void ParallelScan::cancel()
{
    stop();
    join();
}

std::shared_ptr<const CandidateSet> ParallelScan::result()
{
    join();
    if (stop_ || failed_ || workers_.empty()) {
        return nullptr;
    }
    if (!result_) {
        auto set = std::make_shared<CandidateSet>();
        set->reserve(accepted_.load());
        for (const auto& worker : workers_) {
            for (const std::int64_t rowid : worker->rowids) {
                set->add(rowid);
            }
            worker->rowids = {};
        }
        result_ = std::move(set);
    }
    return result_;
}

} // namespace rt

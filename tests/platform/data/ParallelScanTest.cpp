// The scan on several threads: exactly the rows its tests accept, however the rowids spread, a test of its
// own on each worker, no set beyond its limit, and cancelling that stops and waits for every worker.
#include "platform/data/ParallelScan.h"

#include "DataTestFile.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace data_test;

class ParallelScanTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        file.setPath(path);
        ASSERT_TRUE(file.create()) << rt::PushErrorText();
        ASSERT_TRUE(file.open()) << rt::PushErrorText();
    }

    // Items numbered `ids`, each subject "s<id>", keywords "even" or "odd".
    void add(const std::vector<std::int32_t>& ids)
    {
        ASSERT_TRUE(file.begin(5));
        for (const std::int32_t id : ids) {
            fillItem(file, id, "s" + std::to_string(id), id % 2 == 0 ? "even" : "odd");
            ASSERT_TRUE(file.add()) << rt::PushErrorText();
        }
        ASSERT_TRUE(file.commit());
    }

    // A test that accepts the rows whose keywords read `keywords`, and fails the test when two threads use
    // it at once.
    rt::ParallelScan::TestFactory keywordTests(std::string keywords)
    {
        return [this, keywords] {
            ++made;
            auto inUse = std::make_shared<std::atomic<bool>>(false);
            return [keywords, inUse](const rt::StoredRow& row) {
                EXPECT_FALSE(inUse->exchange(true)) << "a worker's test is used by another worker";
                const bool accepted = row.text(keywordsField) == keywords;
                inUse->store(false);
                return accepted;
            };
        };
    }

    static std::set<std::int64_t> contents(const rt::CandidateSet& set, const std::vector<std::int32_t>& ids)
    {
        std::set<std::int64_t> found;
        for (const std::int32_t id : ids) {
            if (set.contains(id)) {
                found.insert(id);
            }
        }
        return found;
    }

    TemporaryFolder folder;
    std::string path = folder.file("Varida.sqlite3");
    rt::DataFile file{itemFile()};
    std::atomic<int> made{0};
};

TEST_F(ParallelScanTest, findsExactlyTheRowsItsTestsAccept_forAnyNumberOfThreadsAndSpreadOfRowids)
{
    testing_support::Watchdog watchdog("scanning on threads");
    // Dense numbers, a wide gap, and a few far out at both ends: the ranges hold very different numbers of rows.
    std::vector<std::int32_t> ids;
    for (std::int32_t id = 1; id <= 3000; ++id) {
        ids.push_back(id);
    }
    for (std::int32_t id = 100000; id < 100040; ++id) {
        ids.push_back(id);
    }
    ids.push_back(2147483647);
    ids.push_back(-2147483647 - 1);
    ids.push_back(-6);
    add(ids);
    std::set<std::int64_t> even;
    for (const std::int32_t id : ids) {
        if (id % 2 == 0) {
            even.insert(id);
        }
    }
    for (const int threads : {1, 3, 8}) {
        SCOPED_TRACE(threads);
        made = 0;
        rt::ParallelScan scan(file, {keywordsField}, keywordTests("even"), threads, 100000);
        const auto set = scan.result();
        ASSERT_NE(set, nullptr);
        EXPECT_TRUE(scan.finished());
        EXPECT_EQ(set->size(), even.size());
        EXPECT_EQ(contents(*set, ids), even);
        EXPECT_EQ(made, threads);
    }
}

TEST_F(ParallelScanTest, emptyTable_givesAnEmptySet_andMoreRowsThanItsLimitGiveNone)
{
    testing_support::Watchdog watchdog("scanning on threads");
    {
        rt::ParallelScan scan(file, {keywordsField}, keywordTests("even"), 4, 10);
        const auto set = scan.result();
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->size(), 0u);
    }
    std::vector<std::int32_t> ids;
    for (std::int32_t id = 1; id <= 2000; ++id) {
        ids.push_back(id);
    }
    add(ids);
    rt::ParallelScan within(file, {keywordsField}, keywordTests("odd"), 4, 1000);
    ASSERT_NE(within.result(), nullptr);
    EXPECT_EQ(within.result()->size(), 1000u);
    rt::ParallelScan beyond(file, {keywordsField}, keywordTests("odd"), 4, 999);
    EXPECT_EQ(beyond.result(), nullptr);
}

TEST_F(ParallelScanTest, stopAndCancel_endEveryWorkerAtOnce_andGiveNoSet)
{
    testing_support::Watchdog watchdog("cancelling a scan");
    std::vector<std::int32_t> ids;
    for (std::int32_t id = 1; id <= 3000; ++id) {
        ids.push_back(id);
    }
    add(ids);
    std::atomic<int> looked{0};
    // A slow test: the whole scan would take minutes. Started once the workers are looking at rows.
    const auto startSlowScan = [&] {
        looked = 0;
        auto scan = std::make_unique<rt::ParallelScan>(
            file, std::vector<int>{keywordsField},
            [&] {
                return [&](const rt::StoredRow&) {
                    ++looked;
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    return true;
                };
            },
            4, 100000);
        while (looked == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return scan;
    };

    // Told to stop, the workers end after the row each one is looking at, without the caller waiting.
    const auto stopped = startSlowScan();
    stopped->stop();
    while (!stopped->finished()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(stopped->result(), nullptr);
    EXPECT_LT(looked, 100);

    // Cancelling waits for them.
    const auto cancelled = startSlowScan();
    cancelled->cancel();
    EXPECT_TRUE(cancelled->finished());
    EXPECT_EQ(cancelled->result(), nullptr);
}

TEST_F(ParallelScanTest, unreadableFile_givesNoSet)
{
    testing_support::Watchdog watchdog("scanning a missing file");
    file.close();
    rt::DataFile missing(itemFile());
    missing.setPath(folder.file("missing.sqlite3"));
    rt::ParallelScan scan(missing, {keywordsField}, keywordTests("even"), 2, 100);
    EXPECT_EQ(scan.result(), nullptr);
    EXPECT_TRUE(scan.finished());
}

} // namespace

// Tests of several threads and processes adding numbered items to one data file at the same time.
#include "DataTestFile.h"
#include "platform/runtime/LastError.h"
#include "tests/support/ProcessesAtOnce.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <latch>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace data_test;

constexpr int itemsPerAdder = 150;

// Adds numbered items with the subjects "<who>-0", "<who>-1", ...; false at the first failure.
bool addItems(const std::string& path, const std::string& who, std::string& problem)
{
    rt::DataFile file(itemFile());
    file.setPath(path);
    if (!file.open()) {
        problem = rt::PushErrorText();
        return false;
    }
    for (int i = 0; i < itemsPerAdder; ++i) {
        fillItem(file, 0, who + "-" + std::to_string(i));
        if (!file.addNumbered(idKey)) {
            problem = rt::PushErrorText();
            return false;
        }
    }
    return true;
}

class ConcurrencyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rt::DataFile file(itemFile());
        file.setPath(path);
        ASSERT_TRUE(file.create()) << rt::PushErrorText();
    }

    std::map<std::int32_t, std::string> storedItems() const { return data_test::storedItems(path); }

    // Every adder's items are there, numbered 1 to the total without a gap.
    void expectEveryItemOnce(const std::vector<std::string>& adders) const
    {
        const std::map<std::int32_t, std::string> items = storedItems();
        ASSERT_EQ(items.size(), adders.size() * itemsPerAdder);
        EXPECT_EQ(items.begin()->first, 1);
        EXPECT_EQ(items.rbegin()->first, static_cast<std::int32_t>(items.size()));
        std::set<std::string> subjects;
        for (const auto& [id, subject] : items) {
            subjects.insert(subject);
        }
        for (const std::string& who : adders) {
            for (int i = 0; i < itemsPerAdder; ++i) {
                EXPECT_EQ(subjects.count(who + "-" + std::to_string(i)), 1u) << who << " " << i;
            }
        }
    }

    TemporaryFolder folder;
    std::string path = folder.file("Varida.sqlite3");
};

TEST_F(ConcurrencyTest, addNumbered_fromTwoThreads_givesDistinctNumbersAndKeepsEveryItem)
{
    const std::vector<std::string> adders = {"first", "second"};
    std::latch start(static_cast<std::ptrdiff_t>(adders.size()));
    std::vector<std::string> problems(adders.size());
    std::vector<char> succeeded(adders.size(), 0);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < adders.size(); ++i) {
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            succeeded[i] = addItems(path, adders[i], problems[i]);
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (std::size_t i = 0; i < adders.size(); ++i) {
        EXPECT_TRUE(succeeded[i]) << adders[i] << ": " << problems[i];
    }
    expectEveryItemOnce(adders);
}

TEST_F(ConcurrencyTest, addNumbered_fromTwoProcesses_givesDistinctNumbersAndKeepsEveryItem)
{
    const std::vector<std::string> adders = {"parent's first child", "parent's second child"};
    testing_support::runInProcessesAtOnce(
        adders, [&](const std::string& who, std::string& problem) { return addItems(path, who, problem); });
    expectEveryItemOnce(adders);
}

} // namespace

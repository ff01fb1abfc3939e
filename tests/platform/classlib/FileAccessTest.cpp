// The file access object: lazy opening, lock recovery and creation, priming numbered inserts, the record
// operations and their reports, and adders on several threads and processes at once.
#include "platform/classlib/FileAccess.h"

#include "platform/data/BoundNames.h"
#include "platform/runtime/LastError.h"
#include "platform/runtime/Process.h"
#include "tests/platform/data/DataTestFile.h"
#include "tests/support/ProcessesAtOnce.h"
#include "tests/support/RecordingBackend.h"
#include "tests/support/Watchdog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <latch>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace data_test;
using cl::FileError;
using testing::HasSubstr;

struct Report {
    FileError error;
    int code;
    std::string text;
};

// Keeps the reports instead of showing them.
class RecordingReporter : public cl::ErrorReporter {
public:
    int ReportFileError(FileError error, std::string_view fileName, int code, std::string_view detail,
                        std::string_view keyName) override
    {
        reports.push_back({error, code, FileErrorText(error, fileName, code, detail, keyName)});
        return rt::BUTTON::Ok;
    }

    std::string all() const
    {
        std::string text;
        for (const Report& report : reports) {
            text += report.text + "\n";
        }
        return text;
    }

    std::vector<Report> reports;
};

class CountingAccess : public cl::FileAccess {
public:
    void BindFieldNames() override
    {
        ++binds;
        FileAccess::BindFieldNames();
    }
    int binds = 0;
};

void setUpItemAccess(cl::FileAccess& access, rt::DataFile& file, cl::ErrorReporter& errors)
{
    access.Setup(file, errors);
    access.FILENAMEVALUE = "Varida";
    access.RegisterKey(idKey, "ID KEY", true);
}

class FileAccessTest : public testing::Test {
protected:
    void SetUp() override
    {
        file.setPath(path);
        setUpItemAccess(access, file, errors);
    }
    void TearDown() override { access.Teardown(); }

    void createWith(const std::map<std::int32_t, std::string>& items)
    {
        rt::DataFile other(itemFile());
        other.setPath(path);
        ASSERT_TRUE(other.create()) << rt::PushErrorText();
        ASSERT_TRUE(other.open()) << rt::PushErrorText();
        for (const auto& [id, subject] : items) {
            fillItem(other, id, subject);
            ASSERT_TRUE(other.add()) << rt::PushErrorText();
        }
    }

    TemporaryFolder folder;
    std::string path = folder.file("Varida.sqlite3");
    rt::DataFile file{itemFile()};
    RecordingReporter errors;
    CountingAccess access;
};

TEST_F(FileAccessTest, lazyOpen_createsAMissingFileAtItsFirstUseNotAtOpen)
{
    EXPECT_EQ(access.Open(), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(access.IsOpen());
    EXPECT_EQ(access.binds, 0);

    EXPECT_EQ(access.UseFile(), 0);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(access.IsOpen());
    EXPECT_EQ(access.binds, 1);
    EXPECT_TRUE(errors.reports.empty()) << errors.all();
    EXPECT_TRUE(storedItems(path).empty());
}

TEST_F(FileAccessTest, bindFieldNames_bindsEveryRecordFieldToTheBufferEachTimeTheFileOpens)
{
    ASSERT_EQ(access.UseFile(), 0);
    fillItem(file, 42, "bound subject", "some keywords", "notes.txt");
    EXPECT_EQ(rt::BoundName("zor:id").integer(), 42);
    EXPECT_EQ(rt::BoundName("ZOR:KEYWORDS").text(), std::string("some keywords") + std::string(87, ' '));
    EXPECT_EQ(rt::BoundName("ZOR:SUBJECT").text(), "bound subject");
    EXPECT_EQ(rt::BoundName("ZOR:ITEMFILENAME").text(), "notes.txt");
    EXPECT_FALSE(rt::BoundName("ZOR:ITEM").valid());

    access.Close();
    ASSERT_EQ(access.UseFile(), 0);
    EXPECT_EQ(access.binds, 2);
}

TEST_F(FileAccessTest, openCount_reallyClosesAtTheLastClose)
{
    struct Case {
        int lazy;
        bool openAfterOpen;
    };
    const Case cases[] = {{1, false}, {0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lazy);
        access.LAZYOPEN = c.lazy;
        ASSERT_EQ(access.Open(), 0);
        EXPECT_EQ(access.IsOpen(), c.openAfterOpen);
        ASSERT_EQ(access.Open(), 0);
        ASSERT_EQ(access.UseFile(), 0);
        access.Close();
        EXPECT_TRUE(access.IsOpen());
        access.Close();
        EXPECT_FALSE(access.IsOpen());
        EXPECT_FALSE(file.isOpen());
        access.Close();
        EXPECT_FALSE(access.IsOpen());
    }
    EXPECT_TRUE(errors.reports.empty()) << errors.all();
}

TEST_F(FileAccessTest, openThatCannotCreate_reportsOpenFailedAndStaysClosed)
{
    struct Case {
        int create;
        std::string path;
        int code;
    };
    const Case cases[] = {
        {0, path, rt::FileNotFoundError},
        {1, folder.file("missing-folder/Varida.sqlite3"), rt::PathNotFoundError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        errors.reports.clear();
        file.setPath(c.path);
        access.CREATE = c.create;
        ASSERT_EQ(access.Open(), 0);
        EXPECT_EQ(access.UseFile(), c.code);
        EXPECT_FALSE(access.IsOpen());
        EXPECT_FALSE(std::filesystem::exists(c.path));
        ASSERT_EQ(errors.reports.size(), 1u);
        EXPECT_EQ(errors.reports[0].error, FileError::OpenFailed);
        EXPECT_EQ(errors.reports[0].code, c.code);
        EXPECT_THAT(errors.reports[0].text, HasSubstr("Varida could not be opened."));
        access.Close();
    }
}

TEST_F(FileAccessTest, refusedOpen_sendsRecoverAndOpensAgainWhileTheOtherOpenerLets)
{
    ASSERT_NO_FATAL_FAILURE(createWith({}));
    struct Case {
        bool holderLeaves;
        int lockRecover;
        bool opens;
    };
    const Case cases[] = {{true, 10, true}, {false, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.holderLeaves);
        testing_support::Watchdog watchdog("a refused open");
        errors.reports.clear();
        std::promise<bool> opened;
        std::promise<void> leave;
        std::thread holder([&] {
            // Another program's open that keeps writers out.
            rt::DataFile other(itemFile());
            other.setPath(path);
            opened.set_value(other.open(rt::OpenMode::ReadWrite | rt::OpenMode::DenyWrite));
            if (c.holderLeaves) {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
            } else {
                leave.get_future().wait();
            }
        });
        ASSERT_TRUE(opened.get_future().get());
        access.LOCKRECOVER = c.lockRecover;
        const int result = access.UseFile();
        leave.set_value();
        holder.join();

        EXPECT_EQ(result == 0, c.opens);
        EXPECT_EQ(access.IsOpen(), c.opens);
        if (c.opens) {
            EXPECT_TRUE(errors.reports.empty()) << errors.all();
        } else {
            EXPECT_EQ(result, rt::AccessDeniedError);
            ASSERT_EQ(errors.reports.size(), 1u);
            EXPECT_EQ(errors.reports[0].error, FileError::OpenFailed);
            EXPECT_THAT(errors.reports[0].text, HasSubstr("keeps Varida to itself"));
        }
        access.Close();
    }
}

TEST_F(FileAccessTest, primeAutoInc_addsTheNumberedEmptyRecordAtOnceAndInsertFillsIt)
{
    ASSERT_NO_FATAL_FAILURE(createWith({{7, "seven"}}));
    ASSERT_EQ(access.Open(), 0);
    itemOf(file).subject = "left over";
    ASSERT_EQ(access.PrimeAutoInc(), 0);
    EXPECT_EQ(itemOf(file).id, 8);
    EXPECT_EQ(itemOf(file).subject.str(), "");
    EXPECT_EQ(storedItems(path), (std::map<std::int32_t, std::string>{{7, "seven"}, {8, ""}}));

    itemOf(file).subject = "eight";
    setMemo(file, "{\\rtf1 body}");
    ASSERT_EQ(access.Insert(), 0);
    EXPECT_EQ(storedItems(path), (std::map<std::int32_t, std::string>{{7, "seven"}, {8, "eight"}}));
    itemOf(file).id = 8;
    ASSERT_EQ(access.Fetch(idKey), 0);
    EXPECT_EQ(memoBody(file), "{\\rtf1 body}");

    // Without priming, a zero number is taken at the insert.
    fillItem(file, 0, "nine");
    ASSERT_EQ(access.Insert(), 0);
    EXPECT_EQ(itemOf(file).id, 9);
    EXPECT_EQ(storedItems(path), (std::map<std::int32_t, std::string>{{7, "seven"}, {8, "eight"}, {9, "nine"}}));
    EXPECT_TRUE(errors.reports.empty()) << errors.all();
}

TEST_F(FileAccessTest, duplicateKey_isReportedNamingTheFileAndTheKeyDescription)
{
    ASSERT_NO_FATAL_FAILURE(createWith({{5, "five"}, {6, "six"}}));
    ASSERT_EQ(access.Open(), 0);
    struct Case {
        const char* what;
        std::function<int()> write;
    };
    const Case cases[] = {
        {"insert",
         [&] {
             fillItem(file, 5, "again");
             return access.Insert();
         }},
        {"update",
         [&] {
             itemOf(file).id = 6;
             EXPECT_EQ(access.Fetch(idKey), 0);
             itemOf(file).id = 5;
             return access.Update();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        errors.reports.clear();
        EXPECT_EQ(c.write(), rt::DuplicateKeyError);
        ASSERT_EQ(errors.reports.size(), 1u);
        EXPECT_EQ(errors.reports[0].error, FileError::DuplicateKey);
        EXPECT_THAT(errors.reports[0].text, HasSubstr("saved in Varida"));
        EXPECT_THAT(errors.reports[0].text, HasSubstr("already has the same ID KEY"));
        EXPECT_EQ(storedItems(path), (std::map<std::int32_t, std::string>{{5, "five"}, {6, "six"}}));
    }
}

TEST_F(FileAccessTest, failedRecordOperations_areReportedWithTheirKind)
{
    ASSERT_NO_FATAL_FAILURE(createWith({{1, "one"}}));
    struct Case {
        const char* what;
        int openMode;
        std::function<int()> operation;
        FileError error;
        int code;
    };
    const Case cases[] = {
        {"fetch of a missing number", 0x42,
         [&] {
             itemOf(file).id = 99;
             return access.Fetch(idKey);
         },
         FileError::ReadFailed, rt::EntryNotFoundError},
        {"update with nothing read", 0x42, [&] { return access.Update(); }, FileError::ChangeFailed,
         rt::NoCurrentEntryError},
        {"delete with nothing read", 0x42, [&] { return access.DeleteRecord(); }, FileError::DeleteFailed,
         rt::NoCurrentEntryError},
        {"priming on a read-only open", rt::OpenMode::ReadOnly | rt::OpenMode::DenyNone,
         [&] { return access.PrimeAutoInc(); }, FileError::NumberingFailed, rt::AccessDeniedError},
        {"insert on a read-only open", rt::OpenMode::ReadOnly | rt::OpenMode::DenyNone,
         [&] {
             fillItem(file, 2, "two");
             return access.Insert();
         },
         FileError::AddFailed, rt::AccessDeniedError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        access.Teardown();
        setUpItemAccess(access, file, errors);
        errors.reports.clear();
        access.OPENMODE = c.openMode;
        ASSERT_EQ(access.Open(), 0);
        EXPECT_EQ(c.operation(), c.code);
        ASSERT_EQ(errors.reports.size(), 1u);
        EXPECT_EQ(errors.reports[0].error, c.error);
        EXPECT_EQ(errors.reports[0].code, c.code);
        EXPECT_THAT(errors.reports[0].text, HasSubstr("Varida"));
    }
    EXPECT_EQ(storedItems(path), (std::map<std::int32_t, std::string>{{1, "one"}}));
}

TEST_F(FileAccessTest, changed_comparesRecordAndMemoWithTheSavedState)
{
    ASSERT_NO_FATAL_FAILURE(createWith({{1, "one"}}));
    ASSERT_EQ(access.Open(), 0);
    itemOf(file).id = 1;
    ASSERT_EQ(access.Fetch(idKey), 0);
    EXPECT_TRUE(access.Changed()) << "nothing saved yet";
    struct Case {
        const char* what;
        std::function<void()> edit;
        bool changed;
    };
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"the subject", [&] { itemOf(file).subject = "uno"; }, true},
        {"the body", [&] { setMemo(file, "x"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(access.Fetch(idKey), 0);
        access.SaveState();
        c.edit();
        EXPECT_EQ(access.Changed(), c.changed);
    }
}

TEST_F(FileAccessTest, separateBuffer_isReadIntoAndWrittenFrom)
{
    ASSERT_NO_FATAL_FAILURE(createWith({{3, "three"}}));
    ItemRecord own{};
    access.BUFFER = std::as_writable_bytes(std::span(&own, 1));
    ASSERT_EQ(access.Open(), 0);
    ASSERT_EQ(access.UseFile(), 0);
    own.id = 3;
    ASSERT_EQ(access.Fetch(idKey), 0);
    EXPECT_EQ(own.subject.str(), "three");
    EXPECT_EQ(rt::BoundName("ZOR:SUBJECT").text(), "three");
    own.subject = "drei";
    ASSERT_EQ(access.Update(), 0);
    EXPECT_EQ(storedItems(path), (std::map<std::int32_t, std::string>{{3, "drei"}}));
    EXPECT_TRUE(errors.reports.empty()) << errors.all();
}

// The adders of the concurrency tests: each primes its items through a file access object and fills them.
constexpr int itemsPerAdder = 80;

bool primeAndInsertItems(rt::DataFile& file, const std::string& path, const std::string& who, std::string& problem)
{
    file.setPath(path);
    RecordingReporter errors;
    cl::FileAccess access;
    setUpItemAccess(access, file, errors);
    bool ok = access.Open() == 0;
    for (int i = 0; ok && i < itemsPerAdder; ++i) {
        ok = access.PrimeAutoInc() == 0;
        if (ok) {
            itemOf(file).subject = who + "-" + std::to_string(i);
            ok = access.Insert() == 0;
        }
    }
    access.Close();
    access.Teardown();
    problem = errors.all();
    return ok && errors.reports.empty();
}

// The adders meet an existing file: creating it is not what they race for.
void createEmpty(const std::string& path)
{
    rt::DataFile file(itemFile());
    file.setPath(path);
    ASSERT_TRUE(file.create()) << rt::PushErrorText();
}

// Every adder's items are there once, numbered 1 to the total without a gap.
void expectEveryItemOnce(const std::string& path, const std::vector<std::string>& adders)
{
    const std::map<std::int32_t, std::string> items = storedItems(path);
    ASSERT_EQ(items.size(), adders.size() * itemsPerAdder);
    EXPECT_EQ(items.begin()->first, 1);
    EXPECT_EQ(items.rbegin()->first, static_cast<std::int32_t>(items.size()));
    std::multiset<std::string> subjects;
    for (const auto& [id, subject] : items) {
        subjects.insert(subject);
    }
    for (const std::string& who : adders) {
        for (int i = 0; i < itemsPerAdder; ++i) {
            EXPECT_EQ(subjects.count(who + "-" + std::to_string(i)), 1u) << who << " " << i;
        }
    }
}

TEST(FileAccessConcurrencyTest, primedInsertsOnTwoRuntimeThreads_getDistinctNumbersAndAllStay)
{
    TemporaryFolder folder;
    const std::string path = folder.file("Varida.sqlite3");
    ASSERT_NO_FATAL_FAILURE(createEmpty(path));
    const std::vector<std::string> adders = {"first thread", "second thread"};
    std::vector<char> succeeded(adders.size(), 0);
    std::vector<std::string> problems(adders.size());
    std::latch start(static_cast<std::ptrdiff_t>(adders.size()));
    testing_support::RecordingBackend backend;
    testing_support::Watchdog watchdog("adders on two runtime threads", std::chrono::seconds(120));
    rt::RunProcess(backend, [&] {
        for (std::size_t i = 0; i < adders.size(); ++i) {
            rt::StartThread([&, i] {
                start.arrive_and_wait();
                succeeded[i] = primeAndInsertItems(rt::threadCopy(itemFile()), path, adders[i], problems[i]);
            });
        }
    });
    for (std::size_t i = 0; i < adders.size(); ++i) {
        EXPECT_TRUE(succeeded[i]) << adders[i] << ": " << problems[i];
    }
    expectEveryItemOnce(path, adders);
}

TEST(FileAccessConcurrencyTest, primedInsertsInTwoProcesses_getDistinctNumbersAndAllStay)
{
    TemporaryFolder folder;
    const std::string path = folder.file("Varida.sqlite3");
    ASSERT_NO_FATAL_FAILURE(createEmpty(path));
    const std::vector<std::string> adders = {"first process", "second process"};
    testing_support::Watchdog watchdog("adders in two processes", std::chrono::seconds(120));
    testing_support::runInProcessesAtOnce(adders, [&](const std::string& who, std::string& problem) {
        rt::DataFile file(itemFile());
        return primeAndInsertItems(file, path, who, problem);
    });
    expectEveryItemOnce(path, adders);
}

} // namespace

// The relation object: the delete question, use-logout transactions, cancelling a primed insert, and
// opening, closing and quick-scanning with related files.
#include "platform/classlib/FileRelations.h"

#include "platform/runtime/LastError.h"
#include "platform/runtime/Process.h"
#include "tests/platform/data/DataTestFile.h"
#include "tests/support/RecordingBackend.h"
#include "tests/support/Watchdog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace data_test;
using cl::FileError;
using testing::HasSubstr;
using Items = std::map<std::int32_t, std::string>;

struct Report {
    FileError error;
    int code;
    std::string text;
    bool fileInTransaction; // whether the file was still in its transaction when the report was made
};

class RecordingReporter : public cl::ErrorReporter {
public:
    int ReportFileError(FileError error, std::string_view fileName, int code, std::string_view detail,
                        std::string_view keyName) override
    {
        reports.push_back({error, code, FileErrorText(error, fileName, code, detail, keyName),
                           watched != nullptr && watched->inTransaction()});
        return rt::BUTTON::Ok;
    }

    rt::DataFile* watched = nullptr;
    std::vector<Report> reports;
};

void createWith(const std::string& path, const Items& items)
{
    rt::DataFile file(itemFile());
    file.setPath(path);
    ASSERT_TRUE(file.create()) << rt::PushErrorText();
    ASSERT_TRUE(file.open()) << rt::PushErrorText();
    for (const auto& [id, subject] : items) {
        fillItem(file, id, subject);
        ASSERT_TRUE(file.add()) << rt::PushErrorText();
    }
}

// A thread's item file with its two objects, set up as the application sets them up.
struct ItemFiles {
    explicit ItemFiles(const std::string& path, cl::ErrorReporter& errors)
    {
        file.setPath(path);
        access.Setup(file, errors);
        access.FILENAMEVALUE = "Varida";
        access.RegisterKey(idKey, "ID KEY", true);
        relations.Setup(access, 1);
    }
    ~ItemFiles()
    {
        access.Teardown();
        relations.Teardown();
    }

    // Reads item `id` into the buffers, making it the current record.
    void read(std::int32_t id)
    {
        itemOf(file).id = id;
        ASSERT_EQ(access.Fetch(idKey), 0);
    }

    rt::DataFile file{itemFile()};
    cl::FileAccess access;
    cl::FileRelations relations;
};

class FileRelationsTest : public testing::Test {
protected:
    // A file of its own for each row of a table.
    std::string rowPath(int row) const { return folder.file("Varida-" + std::to_string(row) + ".sqlite3"); }

    TemporaryFolder folder;
    std::string path = folder.file("Varida.sqlite3");
};

TEST_F(FileRelationsTest, deleteRecord_asksConfirmDeleteAndOnlyYesDeletes)
{
    struct Case {
        bool ask;
        int answer;
        bool deleted;
    };
    const Case cases[] = {
        {true, rt::BUTTON::Yes, true},
        {true, rt::BUTTON::No, false},
        {false, rt::BUTTON::No, true},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ask " << c.ask << ", answer " << c.answer);
        const std::string file = rowPath(++row);
        ASSERT_NO_FATAL_FAILURE(createWith(file, {{1, "one"}, {2, "two"}}));
        testing_support::RecordingBackend backend;
        backend.answer = c.answer;
        testing_support::Watchdog watchdog("a confirmed delete");
        int result = -1;
        rt::RunProcess(backend, [&] {
            cl::ErrorReporter errors;
            ItemFiles files(file, errors);
            ASSERT_EQ(files.relations.OpenFiles(), 0);
            files.read(2);
            result = files.relations.DeleteRecord(c.ask);
            files.relations.CloseFiles();
        });
        EXPECT_EQ(result == 0, c.deleted);
        const Items expected = c.deleted ? Items{{1, "one"}} : Items{{1, "one"}, {2, "two"}};
        EXPECT_EQ(storedItems(file), expected);
        const std::vector<rt::MessageRequest> shown = backend.messages();
        if (!c.ask) {
            EXPECT_TRUE(shown.empty());
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].caption, "Confirm Delete");
            EXPECT_EQ(shown[0].text, "Are you sure you want to delete the highlighted record?");
            EXPECT_EQ(shown[0].icon, rt::ICON::Question);
            EXPECT_EQ(shown[0].buttons, rt::BUTTON::Yes | rt::BUTTON::No);
            EXPECT_EQ(shown[0].defaultButton, rt::BUTTON::No);
        }
    }
}

TEST_F(FileRelationsTest, changeWhoseTransactionCannotBegin_isReportedAndChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(createWith(path, {{1, "one"}}));
    RecordingReporter errors;
    ItemFiles files(path, errors);
    ASSERT_EQ(files.relations.OpenFiles(), 0);
    struct Case {
        const char* what;
        std::function<int()> change;
    };
    const Case cases[] = {
        {"delete", [&] { return files.relations.DeleteRecord(false); }},
        {"update",
         [&] {
             itemOf(files.file).subject = "changed";
             return files.relations.Update();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::Watchdog watchdog("a change waiting for a transaction");
        errors.reports.clear();
        files.read(1);
        // Another connection holds the write lock for the whole wait.
        rt::DataFile other(itemFile());
        other.setPath(path);
        ASSERT_TRUE(other.open());
        ASSERT_TRUE(other.begin(1));

        EXPECT_EQ(c.change(), rt::FileLockedError);
        ASSERT_TRUE(other.rollback());
        ASSERT_EQ(errors.reports.size(), 1u);
        EXPECT_EQ(errors.reports[0].error, FileError::TransactionFailed);
        EXPECT_THAT(errors.reports[0].text, HasSubstr("Another user or window is changing Varida."));
        EXPECT_FALSE(files.file.inTransaction());
        EXPECT_EQ(storedItems(path), (Items{{1, "one"}}));
    }
}

TEST_F(FileRelationsTest, failedChange_isRolledBackBeforeItIsReported)
{
    ASSERT_NO_FATAL_FAILURE(createWith(path, {{1, "one"}, {2, "two"}}));
    RecordingReporter errors;
    ItemFiles files(path, errors);
    errors.watched = &files.file;
    ASSERT_EQ(files.relations.OpenFiles(), 0);

    files.read(2);
    itemOf(files.file).id = 1;
    EXPECT_EQ(files.relations.Update(), rt::DuplicateKeyError);
    ASSERT_EQ(errors.reports.size(), 1u);
    EXPECT_EQ(errors.reports[0].error, FileError::DuplicateKey);
    EXPECT_THAT(errors.reports[0].text, HasSubstr("ID KEY"));
    EXPECT_FALSE(errors.reports[0].fileInTransaction);
    EXPECT_FALSE(files.file.inTransaction());

    // The file is free for the next change, which is committed.
    files.read(2);
    itemOf(files.file).subject = "deux";
    EXPECT_EQ(files.relations.Update(), 0);
    EXPECT_FALSE(files.file.inTransaction());
    EXPECT_EQ(storedItems(path), (Items{{1, "one"}, {2, "deux"}}));
}

TEST_F(FileRelationsTest, cancelAutoIncrement_removesOnlyTheRecordThatPrimingAdded)
{
    struct Case {
        const char* what;
        std::function<void(ItemFiles&)> between; // after priming, before cancelling
        bool prime;
        Items after;
    };
    const Case cases[] = {
        {"primed", [](ItemFiles&) {}, true, {{1, "one"}}},
        {"primed, then another record read", [](ItemFiles& files) { files.read(1); }, true, {{1, "one"}}},
        {"primed, then inserted",
         [](ItemFiles& files) {
             itemOf(files.file).subject = "two";
             ASSERT_EQ(files.access.Insert(), 0);
         },
         true,
         {{1, "one"}, {2, "two"}}},
        {"primed, then removed by someone else",
         [](ItemFiles& files) {
             rt::DataFile other(itemFile());
             other.setPath(files.file.path());
             ASSERT_TRUE(other.open());
             itemOf(other).id = 2;
             ASSERT_TRUE(other.get(idKey));
             ASSERT_TRUE(other.remove());
         },
         true,
         {{1, "one"}}},
        {"primed, then filled in by someone else",
         [](ItemFiles& files) {
             rt::DataFile other(itemFile());
             other.setPath(files.file.path());
             ASSERT_TRUE(other.open());
             itemOf(other).id = 2;
             ASSERT_TRUE(other.get(idKey));
             itemOf(other).subject = "theirs";
             ASSERT_TRUE(other.put());
         },
         true,
         {{1, "one"}, {2, "theirs"}}},
        {"nothing primed, a record read", [](ItemFiles& files) { files.read(1); }, false, {{1, "one"}}},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = rowPath(++row);
        ASSERT_NO_FATAL_FAILURE(createWith(file, {{1, "one"}}));
        {
            RecordingReporter errors;
            ItemFiles files(file, errors);
            ASSERT_EQ(files.relations.OpenFiles(), 0);
            if (c.prime) {
                ASSERT_EQ(files.access.PrimeAutoInc(), 0);
                ASSERT_EQ(itemOf(files.file).id, 2);
            }
            ASSERT_NO_FATAL_FAILURE(c.between(files));
            EXPECT_EQ(files.relations.CancelAutoIncrement(), 0);
            EXPECT_TRUE(errors.reports.empty());
            files.relations.CloseFiles();
        }
        EXPECT_EQ(storedItems(file), c.after);
    }
}

TEST_F(FileRelationsTest, openAndCloseFiles_includeTheRelatedFilesAndQuickScanCascades)
{
    cl::ErrorReporter errors;
    ItemFiles files(path, errors);
    ItemFiles related(folder.file("Related.sqlite3"), errors);
    files.relations.RELATIONS.push_back(&related.relations);

    ASSERT_EQ(files.relations.OpenFiles(), 0);
    ASSERT_EQ(files.access.UseFile(), 0);
    ASSERT_EQ(related.access.UseFile(), 0);
    files.relations.CloseFiles();
    EXPECT_FALSE(files.access.IsOpen());
    EXPECT_FALSE(related.access.IsOpen());

    struct Case {
        bool on;
        bool cascade;
        bool relatedAfter;
    };
    const Case cases[] = {{true, false, false}, {true, true, true}, {false, false, true}, {false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "on " << c.on << ", cascade " << c.cascade);
        files.relations.SwitchQuickScan(c.on, c.cascade);
        EXPECT_EQ(files.file.quickScan(), c.on);
        EXPECT_EQ(related.file.quickScan(), c.relatedAfter);
    }
}

} // namespace

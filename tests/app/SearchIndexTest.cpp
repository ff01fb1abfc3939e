// The item file's search index: the items it answers for a search hold every item the search's own rule
// accepts, it stays in step with every write, older files get it at their first writing open, and a tool
// without its function cannot write items behind its back.
#include "AppTestFolder.h"
#include "app/ItemFiles.h"
#include "app/ItemRecord.h"
#include "app/Procedures.h"
#include "app/ProgramModule.h"
#include "app/SearchIndexPlan.h"
#include "app/UpdateProgress.h"
#include "app/WindowResources.h"
#include "platform/data/DataSql.h"
#include "platform/data/DiskRoom.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/SqlStatement.h"
#include "platform/data/View.h"
#include "platform/runtime/LastError.h"
#include "platform/runtime/Process.h"
#include "tests/support/OlderItemFile.h"
#include "tests/support/RecordingBackend.h"
#include "tests/support/SearchCorpus.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using Ids = std::vector<std::int32_t>;

class SearchIndexTest : public app_testing::AppTestFolder {
protected:
    void TearDown() override
    {
        rt::setSchemaUpdateObserver({});
        rt::setSchemaUpdateStopTest({});
        rt::diskroom::setProbe({});
        AppTestFolder::TearDown();
    }

    std::string path() const { return (m_folder / "Varida.sqlite3").string(); }

    // Writes an item file of an older version, of `items` items with bodies of a few dozen to several thousand
    // bytes, and closes it.
    void writeOlderFile(const rt::FileDeclaration& older, int items) const
    {
        ASSERT_TRUE(testing_support::writeItemFile(older, path(), items)) << rt::PushErrorText();
    }

    // Creates the item file in the test's folder and opens it.
    void createAndOpen(rt::DataFile& file) const
    {
        file.setPath(path());
        ASSERT_TRUE(file.create()) << rt::PushErrorText();
        ASSERT_TRUE(file.open()) << rt::PushErrorText();
    }

    static void fill(rt::DataFile& file, std::int32_t id, std::string_view keywords, std::string_view subject,
                     std::string_view fileName, std::string_view body)
    {
        file.clearBuffers();
        auto& record = file.recordAs<app::ItemRecord>();
        record.ID = id;
        record.KEYWORDS = keywords;
        record.SUBJECT = subject;
        record.ITEMFILENAME = fileName;
        std::memcpy(file.memo().data(), body.data(), std::min(body.size(), file.memo().size()));
    }

    // What the search's own rule accepts, item by item, on the buffers as a read leaves them.
    static Ids acceptedByFilter(rt::DataFile& file, const app::SearchSettings& search)
    {
        rt::View view(file);
        Ids ids;
        while (view.next()) {
            if (app::FilterItem(search, file.recordAs<app::ItemRecord>(), file.field(app::ZOR::ITEMTEXT).bytes()) ==
                0) {
                ids.push_back(file.recordAs<app::ItemRecord>().ID);
            }
        }
        return ids;
    }

    // What a browse-like view reads through the plan's candidates and the filter.
    static Ids readThroughPlan(rt::DataFile& file, app::ItemSearchPlan& plan, const app::SearchSettings& search)
    {
        rt::View view(file);
        view.setFilter([&] {
            return app::FilterItem(search, file.recordAs<app::ItemRecord>(), file.field(app::ZOR::ITEMTEXT).bytes());
        });
        view.setRowTest({{}, {}, {}, [&] { return plan.candidates(file, search); }});
        Ids ids;
        while (view.next()) {
            ids.push_back(file.recordAs<app::ItemRecord>().ID);
        }
        return ids;
    }
};

// Items of ASCII, accented, Greek and CJK words, full-width letters, stray bytes, empty fields and fields
// filled to their last byte, keywords that run into the subject, and texts written by another tool with
// zero bytes and invalid UTF-8; searched with every option for slices of their own texts and for texts they
// may not hold. Reading through the index accepts exactly what the search's rule accepts.
TEST_F(SearchIndexTest, planAcceptsExactlyWhatTheFilterAccepts)
{
    std::mt19937 random(11);
    const std::vector<testing_support::Stored> corpus = testing_support::generatedCorpus(random, 120);

    rt::DataFile file(app::VaridaDeclaration());
    ASSERT_NO_FATAL_FAILURE(createAndOpen(file));
    ASSERT_TRUE(file.begin(5));
    for (std::size_t i = 0; i < corpus.size(); ++i) {
        const testing_support::Stored& s = corpus[i];
        fill(file, static_cast<std::int32_t>(i + 1), s.keywords, s.subject, s.fileName, s.body);
        ASSERT_TRUE(file.add()) << rt::PushErrorText();
    }
    ASSERT_TRUE(file.commit());
    {
        // Another tool of this program's kind writes what the form never would: a zero byte inside the readable
        // text, invalid UTF-8 and the separator's own byte in the keywords.
        rt::SqlConnection other;
        ASSERT_EQ(other.open(path(), 0x2), 0);
        ASSERT_TRUE(rt::datasql::registerSearchDocumentFunction(other, app::VaridaDeclaration()));
        ASSERT_EQ(other.execute("UPDATE Varida SET ITEMTEXT = CAST(X'626F6479007A65726F' AS TEXT) WHERE ID = 3; "
                                "UPDATE Varida SET KEYWORDS = CAST(X'6162FF6364016566' AS TEXT) WHERE ID = 4"),
                  0)
            << other.errorMessage();
    }

    std::vector<std::string> needles = {"a",
                                        "ta",
                                        "alp",
                                        "ALPHA",
                                        "\xC3\xA4rg",
                                        "\xCE\xBB\xCF\x8C\xCE\xB3",
                                        "zzz",
                                        "zero",
                                        "body",
                                        "dy\0ze",
                                        "cd",
                                        "kEND",
                                        "DSTA",
                                        "\xE6\x9D\xB1\xE4\xBA\xAC",
                                        "\xEF\xBD\x82",
                                        "ef",
                                        "b\xFF"
                                        "c",
                                        "\x01"
                                        "ef"};
    needles[9] = std::string("dy\0ze", 5);
    const std::vector<std::string> slices = testing_support::generatedNeedles(random, corpus, 40, 3, 10);
    needles.insert(needles.end(), slices.begin(), slices.end());

    int narrowed = 0;
    int accepted = 0;
    for (const std::string& needle : needles) {
        for (int options = 0; options < 8; ++options) {
            const app::SearchSettings search{needle, (options & 1) != 0, (options & 2) != 0, (options & 4) != 0};
            const Ids expected = acceptedByFilter(file, search);
            accepted += static_cast<int>(expected.size());
            app::ItemSearchPlan plan;
            if (const auto candidates = plan.candidates(file, search)) {
                ++narrowed;
                for (const std::int32_t id : expected) {
                    ASSERT_TRUE(candidates->contains(id))
                        << "needle \"" << needle << "\" options " << options << " misses item " << id;
                }
            }
            ASSERT_EQ(readThroughPlan(file, plan, search), expected)
                << "needle \"" << needle << "\" options " << options;
        }
    }
    // The index narrowed many searches, and the searches found items.
    EXPECT_GT(narrowed, 200);
    EXPECT_GT(accepted, 1000);
}

TEST_F(SearchIndexTest, needlesTheIndexCannotServe_readEveryItem)
{
    rt::DataFile file(app::VaridaDeclaration());
    ASSERT_NO_FATAL_FAILURE(createAndOpen(file));
    for (std::int32_t id = 1; id <= 12; ++id) {
        fill(file, id, "common words", "item " + std::to_string(id), "", id == 5 ? "rare thing" : "plain");
        ASSERT_TRUE(file.add());
    }
    app::ItemSearchPlan plan;
    struct Case {
        std::string text;
        bool lead, add;
        bool narrowed;
    };
    const Case cases[] = {
        {"ra", false, false, false},     // two characters
        {"ra", true, false, true},       // three with the lead blank
        {"rare", false, false, true},    // one item
        {"common", false, false, false}, // every item
        {"", false, false, false},       {"   ", false, false, false},
    };
    for (const Case& c : cases) {
        const auto candidates = plan.candidates(file, {c.text, c.lead, c.add, true});
        EXPECT_EQ(candidates != nullptr, c.narrowed) << "\"" << c.text << "\"";
    }
    const auto rare = plan.candidates(file, {"RARE", false, false, true});
    ASSERT_TRUE(rare);
    EXPECT_EQ(rare->size(), 1u);
    EXPECT_TRUE(rare->contains(5));
}

// Adds, changes and deletes, by this copy and another, are found or not found by the next search at once.
TEST_F(SearchIndexTest, everyWriteIsSeenByTheNextSearch)
{
    rt::DataFile file(app::VaridaDeclaration());
    ASSERT_NO_FATAL_FAILURE(createAndOpen(file));
    for (std::int32_t id = 1; id <= 8; ++id) {
        fill(file, id, "", "item " + std::to_string(id), "", "body");
        ASSERT_TRUE(file.add());
    }
    rt::DataFile other(app::VaridaDeclaration());
    other.setPath(path());
    ASSERT_TRUE(other.open());
    app::ItemSearchPlan plan;
    const app::SearchSettings search{"walrus", false, false, true};
    EXPECT_EQ(readThroughPlan(file, plan, search), Ids{});

    fill(other, 20, "", "the walrus", "", "");
    ASSERT_TRUE(other.add());
    EXPECT_EQ(readThroughPlan(file, plan, search), Ids{20});

    fill(file, 21, "", "", "", "a WALRUS in the body");
    ASSERT_TRUE(file.add());
    EXPECT_EQ(readThroughPlan(file, plan, search), (Ids{20, 21}));

    other.recordAs<app::ItemRecord>().ID = 20;
    ASSERT_TRUE(other.get(app::ZOR::IDKEY));
    other.recordAs<app::ItemRecord>().SUBJECT = "a seal";
    ASSERT_TRUE(other.put());
    EXPECT_EQ(readThroughPlan(file, plan, search), Ids{21});

    other.recordAs<app::ItemRecord>().ID = 21;
    ASSERT_TRUE(other.get(app::ZOR::IDKEY));
    ASSERT_TRUE(other.remove());
    EXPECT_EQ(readThroughPlan(file, plan, search), Ids{});
}

// A tool without the program's function can read the file but not write items, so the index never misses one.
TEST_F(SearchIndexTest, foreignWriterWithoutTheFunctionFailsAndTheIndexStaysInStep)
{
    {
        rt::DataFile file(app::VaridaDeclaration());
        ASSERT_NO_FATAL_FAILURE(createAndOpen(file));
        fill(file, 1, "", "walrus", "", "");
        ASSERT_TRUE(file.add());
    }
    rt::SqlConnection foreign;
    ASSERT_EQ(foreign.open(path(), 0x2), 0);
    for (const char* write : {"UPDATE Varida SET SUBJECT = 'seal' WHERE ID = 1", "DELETE FROM Varida WHERE ID = 1",
                              "INSERT INTO Varida (ID, SUBJECT) VALUES (2, 'walrus two')"}) {
        EXPECT_NE(foreign.execute(write), 0) << write;
        EXPECT_NE(foreign.errorMessage().find("varida_search_document"), std::string::npos) << foreign.errorMessage();
    }
    {
        rt::SqlStatement read(foreign, "SELECT SUBJECT FROM Varida");
        ASSERT_EQ(read.step(), rt::SqlStatement::Step::HasRow);
        EXPECT_EQ(read.textAt(0), "walrus");
        rt::SqlStatement search(foreign, "SELECT rowid FROM Varida_search WHERE Varida_search MATCH '\"WAL\"'");
        ASSERT_EQ(search.step(), rt::SqlStatement::Step::HasRow);
        EXPECT_EQ(search.integerAt(0), 1);
    }
    rt::DataFile file(app::VaridaDeclaration());
    file.setPath(path());
    ASSERT_TRUE(file.open()) << rt::PushErrorText();
    app::ItemSearchPlan plan;
    EXPECT_EQ(readThroughPlan(file, plan, {"walrus", false, false, false}), Ids{1});
    EXPECT_EQ(readThroughPlan(file, plan, {"seal", false, false, false}), Ids{});
}

// Files of schema versions 1 and 2 are made anew in the current layout at their first writing open: every item
// as it was, the index complete, the layout this version makes, and the watcher told how far it has come.
TEST_F(SearchIndexTest, olderFilesAreUpdatedWithTheirIndexAndReportProgress)
{
    const rt::FileDeclaration versionOne = testing_support::olderItemDeclaration(1);
    const rt::FileDeclaration versionTwo = testing_support::olderItemDeclaration(2);
    const int items = 700; // more than one step of the copy
    for (const rt::FileDeclaration* older : {&versionOne, &versionTwo}) {
        SCOPED_TRACE(older->schemaVersion());
        std::filesystem::remove(path());
        {
            rt::DataFile file(*older);
            ASSERT_NO_FATAL_FAILURE(createAndOpen(file));
            ASSERT_TRUE(file.begin(5));
            for (std::int32_t id = 1; id <= items; ++id) {
                fill(file, id * 3, "kw", "subject " + std::to_string(id), "",
                     "{\\rtf1 body of item\\par number z" + std::to_string(id) + "q}");
                ASSERT_TRUE(file.add());
            }
            ASSERT_TRUE(file.commit());
        }
        std::vector<rt::SchemaUpdateProgress> reports;
        rt::setSchemaUpdateObserver([&](const rt::SchemaUpdateProgress& report) { reports.push_back(report); });
        rt::DataFile file(app::VaridaDeclaration());
        file.setPath(path());
        ASSERT_TRUE(file.open(rt::OpenMode::ReadOnly | rt::OpenMode::DenyNone) == false);
        ASSERT_TRUE(reports.empty()) << "a reading open updates nothing";
        ASSERT_TRUE(file.open()) << rt::PushErrorText();
        EXPECT_EQ(std::filesystem::file_size(path() + "-wal"), 0u) << "the update's log is given back";
        ASSERT_GE(reports.size(), 4u);
        EXPECT_TRUE(reports.front().started);
        EXPECT_EQ(reports.front().fromVersion, older->schemaVersion());
        EXPECT_EQ(reports.front().toVersion, 3);
        EXPECT_TRUE(reports.back().finished);
        EXPECT_EQ(reports[reports.size() - 2].done, items);
        EXPECT_EQ(reports[reports.size() - 2].total, items);
        for (std::size_t i = 2; i + 1 < reports.size(); ++i) {
            EXPECT_GE(reports[i].done, reports[i - 1].done);
        }

        rt::View view(file);
        std::int32_t count = 0;
        app::ItemSearchPlan plan;
        while (view.next()) {
            ++count;
            const std::int32_t id = file.recordAs<app::ItemRecord>().ID;
            ASSERT_EQ(id, count * 3);
            EXPECT_EQ(file.recordAs<app::ItemRecord>().SUBJECT.str(), "subject " + std::to_string(count));
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.memo().data()), 12), "{\\rtf1 body ");
            EXPECT_EQ(std::string(file.field(app::ZOR::ITEMTEXT).text()),
                      "body of item\nnumber z" + std::to_string(count) + "q");
        }
        EXPECT_EQ(count, items);
        // Every item is in the index: each item's own number is found through it, and only there.
        rt::DataFile reader(app::VaridaDeclaration());
        reader.setPath(path());
        ASSERT_TRUE(reader.open());
        for (const int id : {1, 77, 700}) {
            const auto candidates = plan.candidates(reader, {"z" + std::to_string(id) + "q", false, false, true});
            ASSERT_TRUE(candidates);
            EXPECT_EQ(candidates->size(), 1u);
            EXPECT_TRUE(candidates->contains(id * 3));
        }
        // The file holds exactly the layout a new file gets, the table's columns in its order.
        rt::SqlConnection connection;
        ASSERT_EQ(connection.open(path(), 0x1), 0);
        rt::datasql::SchemaDescription actual;
        int rc = 0;
        ASSERT_TRUE(rt::datasql::describeSchema(connection, actual, rc));
        EXPECT_EQ(rt::datasql::schemaDifference(rt::datasql::expectedSchema(app::VaridaDeclaration()), actual), "");
        EXPECT_EQ(actual.count("table Varida_before_update"), 0u);
        rt::SqlStatement last(connection, "SELECT name FROM pragma_table_info('Varida') ORDER BY cid DESC LIMIT 1");
        ASSERT_EQ(last.step(), rt::SqlStatement::Step::HasRow);
        EXPECT_EQ(last.textAt(0), "ITEM");
        rt::setSchemaUpdateObserver({});
    }
}

std::uint64_t sizeOf(const std::filesystem::path& path)
{
    std::error_code missing;
    const auto size = std::filesystem::file_size(path, missing);
    return missing ? 0 : size;
}

std::uint64_t onDisk(const std::string& path)
{
    return sizeOf(path) + sizeOf(path + "-wal") + sizeOf(path + "-shm");
}

// The update writes the items anew but gives the old table's room back: the file ends within a tenth of a
// compacted copy of itself, which is what a new file of the same items takes. The room it asks for beforehand
// covers what it really adds to the disk at its peak: its log until it commits, then the file growing at the
// checkpoint while the log is still whole (a reader from before the update keeps the open's own checkpoint
// from taking the log, so that it can be measured).
TEST_F(SearchIndexTest, updateFitsTheRoomItAsksForAndEndsNearACompactedCopy)
{
    const rt::FileDeclaration versionOne = testing_support::olderItemDeclaration(1);
    const rt::FileDeclaration versionTwo = testing_support::olderItemDeclaration(2);
    for (const int items : {300, 1000}) {
        for (const rt::FileDeclaration* older : {&versionOne, &versionTwo}) {
            SCOPED_TRACE(std::to_string(items) + " items of version " + std::to_string(older->schemaVersion()));
            for (const char* suffix : {"", "-wal", "-shm", "-older"}) {
                std::filesystem::remove(path() + suffix);
            }
            std::filesystem::remove(m_folder / "compacted.sqlite3");
            ASSERT_NO_FATAL_FAILURE(writeOlderFile(*older, items));
            std::filesystem::copy_file(path(), path() + "-older");
            const std::uint64_t before = onDisk(path());
            std::uint64_t peak = before;
            {
                rt::SqlConnection reader;
                ASSERT_EQ(reader.open(path(), 0x1), 0);
                ASSERT_EQ(reader.execute("BEGIN"), 0);
                ASSERT_EQ(reader.execute("SELECT count(*) FROM sqlite_master"), 0);
                rt::setSchemaUpdateObserver(
                    [&](const rt::SchemaUpdateProgress&) { peak = std::max(peak, onDisk(path())); });
                {
                    rt::DataFile file(app::VaridaDeclaration());
                    file.setPath(path());
                    ASSERT_TRUE(file.open()) << rt::PushErrorText();
                }
                rt::setSchemaUpdateObserver({});
                const std::uint64_t log = sizeOf(path() + "-wal") + sizeOf(path() + "-shm");
                ASSERT_EQ(reader.execute("COMMIT"), 0);
                reader.close();
                rt::SqlConnection writer;
                ASSERT_EQ(writer.open(path(), 0x2), 0);
                ASSERT_EQ(writer.execute("PRAGMA wal_checkpoint(TRUNCATE)"), 0);
                peak = std::max({peak, onDisk(path()), std::max<std::uint64_t>(sizeOf(path()), before) + log});
                ASSERT_EQ(writer.execute("VACUUM INTO 'compacted.sqlite3'"), 0) << writer.errorMessage();
            }
            const auto updated = sizeOf(path());
            const auto compacted = sizeOf(m_folder / "compacted.sqlite3");
            EXPECT_LE(updated, compacted + compacted / 10);

            // With a byte less room than the update took, the older file is refused untouched.
            for (const char* suffix : {"-wal", "-shm"}) {
                std::filesystem::remove(path() + suffix);
            }
            std::filesystem::copy_file(path() + "-older", path(), std::filesystem::copy_options::overwrite_existing);
            const std::uint64_t took = peak - before;
            rt::diskroom::setProbe([took](const std::string&) { return std::optional<std::uint64_t>(took - 1); });
            rt::DataFile file(app::VaridaDeclaration());
            file.setPath(path());
            EXPECT_FALSE(file.open()) << "the update took " << took << " bytes";
            EXPECT_EQ(rt::LastErrorCode(), rt::DiskFullError);
            rt::diskroom::setProbe({});
        }
    }
}

std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The items an older program reads from the file.
int itemsReadBy(const rt::FileDeclaration& declaration, const std::string& path)
{
    rt::DataFile file(declaration);
    file.setPath(path);
    if (!file.open(rt::OpenMode::ReadOnly | rt::OpenMode::DenyNone)) {
        ADD_FAILURE() << rt::PushErrorText();
        return -1;
    }
    rt::View view(file);
    int count = 0;
    while (view.next()) {
        ++count;
    }
    return count;
}

// The update is all or nothing: a process killed while it copies, or with every item copied but nothing
// committed, leaves the older file byte for byte, and the next writing open updates it whole.
TEST_F(SearchIndexTest, updateKilledMidwayLeavesTheOlderFileByteForByte)
{
    const rt::FileDeclaration versionTwo = testing_support::olderItemDeclaration(2);
    const int items = 1500;
    ASSERT_NO_FATAL_FAILURE(writeOlderFile(versionTwo, items));
    const std::string before = bytesOf(path());
    struct KillPoint {
        const char* name;
        bool (*now)(const rt::SchemaUpdateProgress&);
    };
    const KillPoint points[] = {
        {"half copied",
         [](const rt::SchemaUpdateProgress& r) { return !r.started && !r.finished && r.done * 2 >= r.total; }},
        {"all copied, not committed", [](const rt::SchemaUpdateProgress& r) { return r.finished; }},
    };
    for (const KillPoint& point : points) {
        SCOPED_TRACE(point.name);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            rt::setSchemaUpdateObserver([&](const rt::SchemaUpdateProgress& report) {
                if (point.now(report)) {
                    ::kill(::getpid(), SIGKILL);
                }
            });
            rt::DataFile file(app::VaridaDeclaration());
            file.setPath(path());
            file.open();
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the update was killed, not ended";
        EXPECT_TRUE(bytesOf(path()) == before) << "the older file changed";
        EXPECT_EQ(itemsReadBy(versionTwo, path()), items);
        EXPECT_TRUE(bytesOf(path()) == before) << "the older file changed when it was read again";
    }
    {
        rt::DataFile file(app::VaridaDeclaration());
        file.setPath(path());
        ASSERT_TRUE(file.open()) << rt::PushErrorText();
    }
    EXPECT_EQ(itemsReadBy(app::VaridaDeclaration(), path()), items);
}

// A long update stops as soon as whoever opens the file asks (the user ends the program): the open fails
// saying so, and the older file stays byte for byte, to be updated at the next open.
TEST_F(SearchIndexTest, updateStopsWhenAskedAndLeavesTheOlderFile)
{
    const rt::FileDeclaration versionTwo = testing_support::olderItemDeclaration(2);
    ASSERT_NO_FATAL_FAILURE(writeOlderFile(versionTwo, 1500));
    const std::string before = bytesOf(path());
    bool asked = false;
    std::int64_t doneWhenStopped = -1;
    rt::setSchemaUpdateObserver([&](const rt::SchemaUpdateProgress& report) {
        if (!asked && report.done > 0) {
            asked = true;
        }
        if (report.finished) {
            doneWhenStopped = report.done;
        }
    });
    rt::setSchemaUpdateStopTest([&] { return asked; });
    {
        rt::DataFile file(app::VaridaDeclaration());
        file.setPath(path());
        EXPECT_FALSE(file.open());
        EXPECT_EQ(rt::LastErrorCode(), rt::StoppedError);
        const std::string message = rt::PushErrorText();
        EXPECT_NE(message.find("the update was stopped, so nothing was changed"), std::string::npos) << message;
    }
    rt::setSchemaUpdateStopTest({});
    EXPECT_LT(doneWhenStopped, 1500) << "it went on to the end";
    EXPECT_TRUE(bytesOf(path()) == before) << "the older file changed";
    rt::DataFile file(app::VaridaDeclaration());
    file.setPath(path());
    ASSERT_TRUE(file.open()) << rt::PushErrorText();
}

// An update that the disk has no room for is refused before it starts, saying how much room it needs; the
// file stays as it was, and no progress window shows.
TEST_F(SearchIndexTest, updateWithoutRoomOnTheDiskSaysWhatItNeedsAndChangesNothing)
{
    const rt::FileDeclaration versionTwo = testing_support::olderItemDeclaration(2);
    ASSERT_NO_FATAL_FAILURE(writeOlderFile(versionTwo, 400));
    const std::string before = bytesOf(path());
    std::vector<rt::SchemaUpdateProgress> reports;
    rt::setSchemaUpdateObserver([&](const rt::SchemaUpdateProgress& report) { reports.push_back(report); });
    rt::diskroom::setProbe([](const std::string&) { return std::optional<std::uint64_t>(250'000); });
    rt::DataFile file(app::VaridaDeclaration());
    file.setPath(path());
    EXPECT_FALSE(file.open());
    EXPECT_EQ(rt::LastErrorCode(), rt::DiskFullError);
    const std::string message = rt::PushErrorText();
    EXPECT_NE(message.find("must be updated from schema version 2"), std::string::npos) << message;
    EXPECT_NE(message.find("needs about "), std::string::npos) << message;
    EXPECT_NE(message.find("which has 250 KB"), std::string::npos) << message;
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(bytesOf(path()) == before) << "the older file changed";

    // The least room it accepts, found by halving (a refused open writes nothing). Just below it, and at a few
    // other shortfalls, the room there is never reads as the room it needs, and the message says how much more
    // to make.
    std::filesystem::copy_file(path(), path() + "-older", std::filesystem::copy_options::overwrite_existing);
    std::uint64_t low = 0;
    std::uint64_t high = std::filesystem::file_size(path()) * 16;
    while (low + 1 < high) {
        const std::uint64_t middle = low + (high - low) / 2;
        rt::diskroom::setProbe([middle](const std::string&) { return std::optional<std::uint64_t>(middle); });
        bool accepted = false;
        {
            rt::DataFile probe(app::VaridaDeclaration());
            probe.setPath(path());
            accepted = probe.open();
            ASSERT_TRUE(accepted || rt::LastErrorCode() == rt::DiskFullError) << rt::PushErrorText();
        }
        (accepted ? high : low) = middle;
        if (accepted) {
            for (const char* suffix : {"-wal", "-shm"}) {
                std::filesystem::remove(path() + suffix);
            }
            std::filesystem::copy_file(path() + "-older", path(), std::filesystem::copy_options::overwrite_existing);
        }
    }
    auto figure = [](const std::string& text, const std::string& lead, const std::string& tail) {
        const std::size_t start = text.find(lead);
        const std::size_t end = start == std::string::npos ? start : text.find(tail, start + lead.size());
        return end == std::string::npos ? std::string() : text.substr(start + lead.size(), end - start - lead.size());
    };
    for (const std::uint64_t shortBy : {std::uint64_t{1}, std::uint64_t{20'000}, std::uint64_t{270'000}, high / 3}) {
        const std::uint64_t room = high - shortBy;
        rt::diskroom::setProbe([room](const std::string&) { return std::optional<std::uint64_t>(room); });
        rt::DataFile probe(app::VaridaDeclaration());
        probe.setPath(path());
        EXPECT_FALSE(probe.open());
        const std::string text = rt::PushErrorText();
        const std::string needs = figure(text, "needs about ", " of free room");
        const std::string has = figure(text, "which has ", ": make at least ");
        const std::string more = figure(text, "make at least ", " more room there");
        EXPECT_FALSE(needs.empty() || has.empty() || more.empty()) << text;
        EXPECT_NE(needs, has) << text;
    }
    EXPECT_TRUE(bytesOf(path()) == before) << "the older file changed";

    // Room for the update as the file stands.
    const auto size = std::filesystem::file_size(path());
    rt::diskroom::setProbe([size](const std::string&) { return std::optional<std::uint64_t>(size * 4); });
    EXPECT_TRUE(file.open()) << rt::PushErrorText();
    EXPECT_FALSE(reports.empty());
}

// Documents that another tool took out of the index (a few with 'delete', or all with 'delete-all') are
// noticed when the file is next opened: a reading open searches without the index, a writing open makes the
// index anew, and every search gives exactly the items the rule accepts. A file from before the index of
// numbers that the check counts with gets that index at its first writing open.
TEST_F(SearchIndexTest, indexThatLostDocumentsIsNotReliedOnAndIsMadeAnewAtTheNextOpen)
{
    {
        rt::DataFile file(app::VaridaDeclaration());
        ASSERT_NO_FATAL_FAILURE(createAndOpen(file));
        for (std::int32_t id = 1; id <= 60; ++id) {
            fill(file, id, "", "item " + std::to_string(id), "", id % 12 == 0 ? "a walrus here" : "plain");
            ASSERT_TRUE(file.add());
        }
    }
    const Ids walruses{12, 24, 36, 48, 60};
    const app::SearchSettings search{"walrus", false, false, true};
    struct Damage {
        const char* name;
        const char* sql;
        bool lostDocuments;
    };
    const Damage damages[] = {
        {"delete of three",
         "INSERT INTO Varida_search (Varida_search, rowid, document) SELECT 'delete', rowid, "
         "varida_search_document(KEYWORDS, SUBJECT, ITEMFILENAME, ITEMTEXT) FROM Varida WHERE ID IN (12, 24, 60)",
         true},
        {"delete-all", "INSERT INTO Varida_search (Varida_search) VALUES ('delete-all')", true},
        {"no index of numbers", "DROP INDEX Varida_count", false},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        {
            rt::SqlConnection foreign;
            ASSERT_EQ(foreign.open(path(), 0x2), 0);
            ASSERT_TRUE(rt::datasql::registerSearchDocumentFunction(foreign, app::VaridaDeclaration()));
            ASSERT_EQ(foreign.execute(damage.sql), 0) << foreign.errorMessage();
            rt::SqlStatement found(foreign, "SELECT count(*) FROM Varida_search WHERE Varida_search MATCH '\"WAL\"'");
            ASSERT_EQ(found.step(), rt::SqlStatement::Step::HasRow);
            ASSERT_EQ(found.integerAt(0) < 5, damage.lostDocuments) << "the index lost documents";
        }
        {
            rt::DataFile reader(app::VaridaDeclaration());
            reader.setPath(path());
            ASSERT_TRUE(reader.open(rt::OpenMode::ReadOnly | rt::OpenMode::DenyNone)) << rt::PushErrorText();
            app::ItemSearchPlan plan;
            EXPECT_EQ(readThroughPlan(reader, plan, search), walruses);
            EXPECT_EQ(plan.candidates(reader, search), nullptr) << "a reading open does not rely on the index";
        }
        std::vector<rt::SchemaUpdateProgress> reports;
        rt::setSchemaUpdateObserver([&](const rt::SchemaUpdateProgress& report) { reports.push_back(report); });
        {
            rt::DataFile writer(app::VaridaDeclaration());
            writer.setPath(path());
            ASSERT_TRUE(writer.open()) << rt::PushErrorText();
            app::ItemSearchPlan plan;
            EXPECT_EQ(readThroughPlan(writer, plan, search), walruses);
        }
        rt::setSchemaUpdateObserver({});
        ASSERT_FALSE(reports.empty());
        EXPECT_TRUE(reports.front().started);
        EXPECT_EQ(reports.front().searchIndexOnly, damage.lostDocuments);
        EXPECT_TRUE(reports.back().finished);
        // Made anew: the next reading open relies on it, and it holds every item.
        rt::DataFile reader(app::VaridaDeclaration());
        reader.setPath(path());
        ASSERT_TRUE(reader.open(rt::OpenMode::ReadOnly | rt::OpenMode::DenyNone)) << rt::PushErrorText();
        app::ItemSearchPlan plan;
        const auto candidates = plan.candidates(reader, search);
        ASSERT_NE(candidates, nullptr);
        EXPECT_EQ(candidates->size(), walruses.size());
        EXPECT_EQ(readThroughPlan(reader, plan, search), walruses);
    }
    // The check counts the items through the small index of numbers, not through the table's own pages.
    {
        rt::SqlConnection connection;
        ASSERT_EQ(connection.open(path(), 0x1), 0);
        rt::SqlStatement plan(connection, "EXPLAIN QUERY PLAN SELECT count(*) FROM Varida");
        ASSERT_EQ(plan.step(), rt::SqlStatement::Step::HasRow);
        EXPECT_NE(std::string(plan.textAt(3)).find("COVERING INDEX Varida_count"), std::string::npos) << plan.textAt(3);
    }
    // An index in step is left alone.
    std::vector<rt::SchemaUpdateProgress> reports;
    rt::setSchemaUpdateObserver([&](const rt::SchemaUpdateProgress& report) { reports.push_back(report); });
    rt::DataFile writer(app::VaridaDeclaration());
    writer.setPath(path());
    ASSERT_TRUE(writer.open()) << rt::PushErrorText();
    EXPECT_TRUE(reports.empty());
}

// What SQLite's integrity check says of the file: "ok" or its first complaint.
using testing_support::integrityOf;

// An index of item numbers damaged behind SQLite's back: its entries carry twice each number, and the numbers
// that three divides are missing, so reading numbers through it gives the same highest number again near the
// end. Reading and writing opens still end at once; a writing open makes it anew and the file is whole again.
TEST_F(SearchIndexTest, damagedIndexOfNumbersNeverKeepsAnOpenGoingAndIsMadeAnew)
{
    const int items = 3000;
    {
        rt::DataFile file(app::VaridaDeclaration());
        ASSERT_NO_FATAL_FAILURE(createAndOpen(file));
        ASSERT_TRUE(file.begin(5));
        for (std::int32_t id = 1; id <= items; ++id) {
            fill(file, id, "", "item " + std::to_string(id), "", id % 500 == 0 ? "a walrus here" : "plain");
            ASSERT_TRUE(file.add());
        }
        ASSERT_TRUE(file.commit());
    }
    std::string error;
    ASSERT_TRUE(testing_support::damageCountIndex(path(), error)) << error;
    ASSERT_EQ(integrityOf(path()), "row 1 missing from index Varida_count");
    const Ids walruses{500, 1000, 1500, 2000, 2500, 3000};
    const app::SearchSettings search{"walrus", false, false, true};
    testing_support::Watchdog watchdog("opening a file with a damaged index of numbers", std::chrono::seconds(60));
    {
        rt::DataFile reader(app::VaridaDeclaration());
        reader.setPath(path());
        ASSERT_TRUE(reader.open(rt::OpenMode::ReadOnly | rt::OpenMode::DenyNone)) << rt::PushErrorText();
        app::ItemSearchPlan plan;
        EXPECT_EQ(plan.candidates(reader, search), nullptr) << "a reading open does not count through it";
        EXPECT_EQ(readThroughPlan(reader, plan, search), walruses);
    }
    {
        rt::DataFile writer(app::VaridaDeclaration());
        writer.setPath(path());
        ASSERT_TRUE(writer.open()) << rt::PushErrorText();
        app::ItemSearchPlan plan;
        EXPECT_EQ(readThroughPlan(writer, plan, search), walruses);
    }
    EXPECT_EQ(integrityOf(path()), "ok");
    rt::DataFile reader(app::VaridaDeclaration());
    reader.setPath(path());
    ASSERT_TRUE(reader.open(rt::OpenMode::ReadOnly | rt::OpenMode::DenyNone)) << rt::PushErrorText();
    app::ItemSearchPlan plan;
    const auto candidates = plan.candidates(reader, search);
    ASSERT_NE(candidates, nullptr) << "the index is relied on again";
    EXPECT_EQ(candidates->size(), walruses.size());
}

// Keeps every state of the update's window that the program showed.
class UpdateWindowWatch : public testing_support::RecordingBackend {
public:
    void show(std::shared_ptr<const rt::WindowSnapshot> snapshot) override
    {
        if (snapshot->caption == "Varida") {
            std::lock_guard lock(m_seenMutex);
            for (const auto& control : snapshot->controls) {
                if (control.type == rt::ControlType::PROGRESS) {
                    percents.push_back(control.value);
                } else if (control.label == "?UPDATE:COUNT") {
                    counts.push_back(control.screenText);
                } else if (control.label == "?UPDATE:TEXT") {
                    texts.push_back(control.screenText);
                }
            }
        }
        RecordingBackend::show(std::move(snapshot));
    }

    std::vector<int> percents;
    std::vector<std::string> counts;
    std::vector<std::string> texts;

private:
    std::mutex m_seenMutex;
};

TEST_F(SearchIndexTest, theProgramShowsTheUpdatesProgressWhileItRunsAndClosesItAfter)
{
    const rt::FileDeclaration versionTwo = testing_support::olderItemDeclaration(2);
    {
        rt::DataFile file(versionTwo);
        ASSERT_TRUE(file.create());
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.begin(5));
        for (std::int32_t id = 1; id <= 1000; ++id) {
            fill(file, id, "", "subject", "", "body");
            ASSERT_TRUE(file.add());
        }
        ASSERT_TRUE(file.commit());
    }
    rt::ResetModules();
    app::AddWindowResources();
    app::RegisterProgramModule();
    UpdateWindowWatch backend;
    testing_support::Watchdog watchdog("updating a data file", std::chrono::seconds(60));
    bool stillShown = true;
    rt::RunProcess(backend, [&] {
        app::ShowDataFileUpdates();
        app::ThreadData& data = app::Thread();
        data.ItemFileRelationsRef->OpenFiles();
        EXPECT_EQ(data.ItemFileAccessRef->UseFile(), 0) << rt::PushErrorText();
        stillShown = backend.windowCaptioned("Varida") != nullptr;
        data.ItemFileRelationsRef->CloseFiles();
    });
    rt::ResetModules();
    EXPECT_FALSE(stillShown) << "the window closes when the update ends";
    ASSERT_GE(backend.percents.size(), 3u);
    EXPECT_EQ(backend.percents.front(), 0);
    EXPECT_EQ(backend.percents.back(), 100);
    EXPECT_TRUE(std::is_sorted(backend.percents.begin(), backend.percents.end()));
    ASSERT_FALSE(backend.counts.empty());
    EXPECT_EQ(backend.counts.back(), "1,000 of 1,000 items");
}

// The user closes the frame while the browse's open updates an older file: the update window has left the
// keyboard with the frame, the update stops, the program ends without a message, and the older file stays
// byte for byte.
TEST_F(SearchIndexTest, closingTheFrameDuringAnUpdateEndsTheProgramQuietlyAndLeavesTheOlderFile)
{
    ASSERT_NO_FATAL_FAILURE(writeOlderFile(testing_support::olderItemDeclaration(2), 1500));
    const std::string before = bytesOf(path());
    // At the first count of items done, the user's close box of the frame.
    class CloseDuringUpdate : public testing_support::RecordingBackend {
    public:
        void show(std::shared_ptr<const rt::WindowSnapshot> snapshot) override
        {
            const bool counting = std::any_of(snapshot->controls.begin(), snapshot->controls.end(), [](const auto& c) {
                return c.label == "?UPDATE:COUNT" && !c.screenText.empty();
            });
            if (counting && !closed.exchange(true)) {
                updateWindowActive = rt::ActiveWindow() == snapshot->id;
                rt::SendInput(rt::ApplicationFrame(), rt::CloseInput{});
            }
            RecordingBackend::show(std::move(snapshot));
        }
        std::atomic<bool> closed{false};
        std::atomic<bool> updateWindowActive{false};
    };
    rt::ResetModules();
    app::AddWindowResources();
    app::RegisterProgramModule();
    app::RegisterProcedureModules();
    CloseDuringUpdate backend;
    {
        testing_support::Watchdog watchdog("ending the program during an update", std::chrono::seconds(60));
        rt::RunProcess(backend, app::ProgramMain);
    }
    rt::ResetModules();
    ASSERT_TRUE(backend.closed) << "no update showed";
    EXPECT_FALSE(backend.updateWindowActive) << "the update window took the keyboard from the frame";
    for (const rt::MessageRequest& message : backend.messages()) {
        ADD_FAILURE() << "a message showed: " << message.text;
    }
    EXPECT_TRUE(bytesOf(path()) == before) << "the older file changed";
}

// A file from before the index of item numbers gets it at its first writing open. As when the search index
// is made anew, a small file shows no window; a large one shows what is being done and how far it has come.
TEST_F(SearchIndexTest, indexingTheItemNumbersShowsAWindowOnlyForLargeFiles)
{
    struct Case {
        int items;
        bool window;
    };
    for (const Case& size : {Case{1000, false}, Case{5000, true}}) {
        SCOPED_TRACE(size.items);
        std::filesystem::remove(path());
        {
            rt::DataFile file(app::VaridaDeclaration());
            ASSERT_NO_FATAL_FAILURE(createAndOpen(file));
            ASSERT_TRUE(file.begin(5));
            for (std::int32_t id = 1; id <= size.items; ++id) {
                fill(file, id, "", "subject", "", "body");
                ASSERT_TRUE(file.add());
            }
            ASSERT_TRUE(file.commit());
            rt::SqlConnection foreign;
            ASSERT_EQ(foreign.open(path(), 0x2), 0);
            ASSERT_EQ(foreign.execute("DROP INDEX Varida_count"), 0);
        }
        rt::ResetModules();
        app::AddWindowResources();
        app::RegisterProgramModule();
        UpdateWindowWatch backend;
        testing_support::Watchdog watchdog("indexing the item numbers", std::chrono::seconds(60));
        rt::RunProcess(backend, [&] {
            app::ShowDataFileUpdates();
            app::ThreadData& data = app::Thread();
            data.ItemFileRelationsRef->OpenFiles();
            EXPECT_EQ(data.ItemFileAccessRef->UseFile(), 0) << rt::PushErrorText();
            data.ItemFileRelationsRef->CloseFiles();
        });
        rt::ResetModules();
        EXPECT_EQ(integrityOf(path()), "ok");
        if (!size.window) {
            EXPECT_TRUE(backend.percents.empty() && backend.texts.empty()) << "a window showed";
            continue;
        }
        ASSERT_FALSE(backend.texts.empty());
        EXPECT_EQ(backend.texts.back(), "Indexing the item numbers of the knowledge base");
        EXPECT_EQ(backend.percents.front(), 0);
        EXPECT_EQ(backend.percents.back(), 100);
        EXPECT_GE(std::set<int>(backend.percents.begin(), backend.percents.end()).size(), 5u) << "the bar advances";
        EXPECT_TRUE(std::is_sorted(backend.percents.begin(), backend.percents.end()));
        ASSERT_FALSE(backend.counts.empty());
        EXPECT_EQ(backend.counts.back(), "5,000 of 5,000 items");
    }
}

} // namespace

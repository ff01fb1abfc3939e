// Tests of a thread's copy of a data file: the record buffer, opening and creating, sharing modes, driver
// commands, record operations, transactions, locks and schema versions.
#include "DataTestFile.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/SqlStatement.h"
#include "platform/runtime/LastError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace data_test;
using rt::LastErrorCode;
namespace OpenMode = rt::OpenMode;

class DataFileTest : public ::testing::Test {
protected:
    void SetUp() override { file.setPath(path); }

    void createAndOpen()
    {
        ASSERT_TRUE(file.create()) << rt::PushErrorText();
        ASSERT_TRUE(file.open()) << rt::PushErrorText();
    }

    // Another copy of the same file, as another thread or program would have it.
    std::unique_ptr<rt::DataFile> otherCopy(const rt::FileDeclaration& declaration = itemFile()) const
    {
        auto other = std::make_unique<rt::DataFile>(declaration);
        other->setPath(path);
        return other;
    }

    TemporaryFolder folder;
    std::string path = folder.file("Varida.sqlite3");
    rt::DataFile file{itemFile()};
};

struct StoredItem {
    std::int32_t id;
    std::string keywords;
    std::string subject;
    std::string fileName;
    std::string memo;
};

// The record as its bytes are laid down, built here byte by byte rather than through the field types.
std::array<unsigned char, 304> expectedRecord(const StoredItem& item)
{
    std::array<unsigned char, 304> bytes{};
    const auto id = static_cast<std::uint32_t>(item.id);
    for (int i = 0; i < 4; ++i) {
        bytes[static_cast<std::size_t>(i)] = static_cast<unsigned char>(id >> (8 * i));
    }
    std::fill(bytes.begin() + 4, bytes.begin() + 104, ' ');
    std::copy(item.keywords.begin(), item.keywords.end(), bytes.begin() + 4);
    std::copy(item.subject.begin(), item.subject.end(), bytes.begin() + 104);
    std::copy(item.fileName.begin(), item.fileName.end(), bytes.begin() + 204);
    return bytes;
}

TEST_F(DataFileTest, recordBuffer_roundTripsByteForByte)
{
    createAndOpen();
    const std::vector<StoredItem> items = {
        {0x01020304, "Alpha beta",
         "\xC3\x9C"
         "berblick",
         "dir/file.txt", std::string("{\\rtf1 a\0b}  ", 13)},
        {-2, std::string(100, 'k'), std::string(99, 's'), "", ""},
        {70000, "  lead", "trail  ", std::string(99, 'f'), std::string(memoSize, 'm')},
    };
    for (const StoredItem& item : items) {
        fillItem(file, item.id, item.subject, item.keywords, item.fileName, item.memo);
        // Bytes behind a terminator, as a longer earlier value leaves them, are not part of the value.
        auto& subject = itemOf(file).subject.bytes;
        std::fill(subject + item.subject.size() + 1, subject + sizeof subject, 'x');
        ASSERT_TRUE(file.add()) << rt::PushErrorText();
    }
    for (const StoredItem& item : items) {
        SCOPED_TRACE(item.id);
        std::fill(file.record().begin(), file.record().end(), std::byte{0x55});
        std::fill(file.memo().begin(), file.memo().end(), std::byte{0xAA});
        itemOf(file).id = item.id;
        ASSERT_TRUE(file.get(idKey)) << rt::PushErrorText();

        const std::array<unsigned char, 304> expected = expectedRecord(item);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), file.record().begin(), file.record().end(),
                               [](unsigned char a, std::byte b) { return a == static_cast<unsigned char>(b); }));
        std::vector<std::byte> memo(memoSize, std::byte{0});
        std::memcpy(memo.data(), item.memo.data(), item.memo.size());
        EXPECT_TRUE(std::equal(memo.begin(), memo.end(), file.memo().begin(), file.memo().end()));
    }
}

TEST_F(DataFileTest, open_missingFile_failsAndCreatesNothing)
{
    EXPECT_FALSE(file.open());
    EXPECT_EQ(LastErrorCode(), rt::FileNotFoundError);
    EXPECT_FALSE(std::filesystem::exists(path));

    ASSERT_TRUE(file.create()) << rt::PushErrorText();
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_FALSE(file.isOpen());
    ASSERT_TRUE(file.open()) << rt::PushErrorText();
    rt::View view(file);
    EXPECT_FALSE(view.next());
    EXPECT_EQ(LastErrorCode(), rt::EntryNotFoundError);
}

TEST_F(DataFileTest, missingFolder_givesPathNotFound)
{
    file.setPath(folder.file("absent/Varida.sqlite3"));
    EXPECT_FALSE(file.open());
    EXPECT_EQ(LastErrorCode(), rt::PathNotFoundError);
    EXPECT_FALSE(file.create());
    EXPECT_EQ(LastErrorCode(), rt::PathNotFoundError);
}

TEST_F(DataFileTest, create_onExistingFile_keepsItsRecords)
{
    createAndOpen();
    fillItem(file, 1, "kept");
    ASSERT_TRUE(file.add());
    file.close();

    ASSERT_TRUE(file.create()) << rt::PushErrorText();
    ASSERT_TRUE(file.open());
    itemOf(file).id = 1;
    ASSERT_TRUE(file.get(idKey));
    EXPECT_EQ(itemOf(file).subject.str(), "kept");
}

TEST_F(DataFileTest, emptyDatabase_countsAsMissingUntilCreated)
{
    std::ofstream(path).close();
    EXPECT_FALSE(file.open());
    EXPECT_EQ(LastErrorCode(), rt::FileNotFoundError);
    ASSERT_TRUE(file.create()) << rt::PushErrorText();
    EXPECT_TRUE(file.open()) << rt::PushErrorText();
}

std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs statements on a database as another program would.
void foreignDatabase(const std::string& path, const std::vector<std::string>& statements)
{
    rt::SqlConnection foreign;
    ASSERT_EQ(foreign.open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE), SQLITE_OK);
    for (const std::string& statement : statements) {
        ASSERT_EQ(foreign.execute(statement), SQLITE_OK) << statement << ": " << foreign.errorMessage();
    }
}

// Files that are not this program's are refused by open and by create alike, and neither changes a byte of
// them: not the journal mode, not the schema version, no table added.
TEST_F(DataFileTest, foreignFiles_areRefusedAndLeftByteForByte)
{
    // The columns of the item file, as this program makes them, with one difference each.
    const std::string ours = "CREATE TABLE \"Varida\" (\"ID\" INTEGER PRIMARY KEY NOT NULL, \"KEYWORDS\" TEXT NOT NULL "
                             "DEFAULT '', \"SUBJECT\" TEXT NOT NULL DEFAULT '', \"ITEMFILENAME\" TEXT NOT NULL "
                             "DEFAULT '', \"ITEM\" BLOB NOT NULL DEFAULT x'')";
    struct Case {
        const char* name;
        std::vector<std::string> statements;
        int code;
    };
    const std::vector<Case> cases = {
        {"another program's database",
         {"CREATE TABLE notes (id INTEGER, text TEXT)", "INSERT INTO notes VALUES (1, 'x')"},
         rt::ForeignFileError},
        {"another program's table Varida, no version",
         {"CREATE TABLE Varida (name TEXT, value TEXT)", "INSERT INTO Varida VALUES ('a', 'b')"},
         rt::ForeignFileError},
        {"another program's table Varida at our version",
         {"CREATE TABLE Varida (name TEXT, value TEXT)", "INSERT INTO Varida VALUES ('a', 'b')",
          "PRAGMA user_version = 1"},
         rt::ForeignFileError},
        {"our columns but one of another type",
         {"CREATE TABLE \"Varida\" (\"ID\" INTEGER PRIMARY KEY NOT NULL, \"KEYWORDS\" TEXT NOT NULL DEFAULT '', "
          "\"SUBJECT\" INTEGER NOT NULL DEFAULT 0, \"ITEMFILENAME\" TEXT NOT NULL DEFAULT '', \"ITEM\" BLOB NOT NULL "
          "DEFAULT x'')",
          "PRAGMA user_version = 1"},
         rt::ForeignFileError},
        {"an empty database with a version", {"PRAGMA user_version = 1"}, rt::ForeignFileError},
        {"a newer version, rollback journal", {ours, "PRAGMA user_version = 7"}, rt::NewerFileError},
        {"a newer version, write-ahead log",
         {"PRAGMA journal_mode = WAL", ours, "PRAGMA user_version = 7"},
         rt::NewerFileError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path);
        foreignDatabase(path, c.statements);
        const std::string before = bytesOf(path);
        ASSERT_FALSE(before.empty());
        EXPECT_FALSE(file.open());
        EXPECT_EQ(LastErrorCode(), c.code) << rt::PushErrorText();
        if (std::string(c.name) == "our columns but one of another type") {
            EXPECT_NE(rt::PushErrorText().find("the column SUBJECT of its table Varida is INTEGER NOT NULL DEFAULT 0 "
                                               "where this program keeps TEXT NOT NULL DEFAULT ''"),
                      std::string::npos)
                << rt::PushErrorText();
        }
        EXPECT_FALSE(file.isOpen());
        EXPECT_FALSE(file.create());
        EXPECT_EQ(LastErrorCode(), c.code) << rt::PushErrorText();
        EXPECT_EQ(bytesOf(path), before);
    }
    std::filesystem::remove(path);
    foreignDatabase(path, {ours, "PRAGMA user_version = 1"});
    EXPECT_TRUE(file.open()) << "the same layout made by a foreign tool is this program's: " << rt::PushErrorText();
}

TEST_F(DataFileTest, placesThatCannotHoldADataFile_areNamedForWhatTheyAre)
{
    std::ofstream(path) << std::string(4096, 'x');
    EXPECT_FALSE(file.open());
    EXPECT_EQ(LastErrorCode(), rt::ForeignFileError) << rt::PushErrorText();
    // The reason is the one the database gave when it read the file, not what a later call left.
    EXPECT_THAT(rt::PushErrorText(),
                testing::EndsWith("it is not a database of this program (file is not a database)"));
    EXPECT_EQ(bytesOf(path), std::string(4096, 'x'));
    std::filesystem::remove(path);

    std::filesystem::create_directory(path);
    EXPECT_FALSE(file.open());
    EXPECT_EQ(LastErrorCode(), rt::ForeignFileError);
    EXPECT_NE(rt::PushErrorText().find("is a folder"), std::string::npos) << rt::PushErrorText();
    EXPECT_FALSE(file.create());
    EXPECT_EQ(LastErrorCode(), rt::ForeignFileError);
}

TEST_F(DataFileTest, onDisk_typedColumnsThatForeignToolsRead)
{
    createAndOpen();
    fillItem(file, 7, "Sub ", "key words", "f.txt", std::string("bo\0dy", 5));
    ASSERT_TRUE(file.add());
    file.close();

    rt::SqlConnection foreign;
    ASSERT_EQ(foreign.open(path, SQLITE_OPEN_READONLY), SQLITE_OK);
    rt::SqlStatement row(foreign, "SELECT typeof(ID), ID, KEYWORDS, SUBJECT, ITEMFILENAME, typeof(ITEM), length(ITEM), "
                                  "(SELECT user_version FROM pragma_user_version), "
                                  "(SELECT journal_mode FROM pragma_journal_mode) FROM Varida");
    ASSERT_EQ(row.step(), rt::SqlStatement::Step::HasRow) << foreign.errorMessage();
    EXPECT_EQ(row.textAt(0), "integer");
    EXPECT_EQ(row.integerAt(1), 7);
    EXPECT_EQ(row.textAt(2), "key words");
    EXPECT_EQ(row.textAt(3), "Sub ");
    EXPECT_EQ(row.textAt(4), "f.txt");
    EXPECT_EQ(row.textAt(5), "blob");
    EXPECT_EQ(row.integerAt(6), 5);
    EXPECT_EQ(row.integerAt(7), 1);
    EXPECT_EQ(row.textAt(8), "wal");
}

TEST_F(DataFileTest, sharingModes_refuseConflictingOpens)
{
    ASSERT_TRUE(file.create());
    struct Case {
        int first;
        int second;
        bool granted;
    };
    const Case cases[] = {
        {OpenMode::ReadWrite | OpenMode::DenyNone, OpenMode::ReadWrite | OpenMode::DenyNone, true},
        {OpenMode::ReadWrite | OpenMode::DenyAll, OpenMode::ReadOnly | OpenMode::DenyNone, false},
        {OpenMode::ReadWrite | OpenMode::DenyWrite, OpenMode::ReadOnly | OpenMode::DenyNone, true},
        {OpenMode::ReadWrite | OpenMode::DenyWrite, OpenMode::ReadWrite | OpenMode::DenyNone, false},
        {OpenMode::ReadWrite | OpenMode::DenyRead, OpenMode::ReadOnly | OpenMode::DenyNone, false},
        {OpenMode::ReadOnly | OpenMode::DenyNone, OpenMode::ReadWrite | OpenMode::DenyWrite, true},
        {OpenMode::ReadWrite | OpenMode::DenyNone, OpenMode::ReadWrite | OpenMode::DenyWrite, false},
        {OpenMode::ReadOnly | OpenMode::DenyNone, OpenMode::ReadOnly | OpenMode::DenyRead, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.first << " then " << c.second);
        auto first = otherCopy();
        auto second = otherCopy();
        ASSERT_TRUE(first->open(c.first)) << rt::PushErrorText();
        EXPECT_EQ(second->open(c.second), c.granted);
        EXPECT_EQ(LastErrorCode(), c.granted ? rt::NoError : rt::AccessDeniedError);
    }
}

TEST_F(DataFileTest, readOnlyOpen_refusesWrites)
{
    ASSERT_TRUE(file.create());
    ASSERT_TRUE(file.open(OpenMode::ReadOnly | OpenMode::DenyNone));
    fillItem(file, 1, "one");
    EXPECT_FALSE(file.add());
    EXPECT_EQ(LastErrorCode(), rt::AccessDeniedError);
    EXPECT_FALSE(file.begin(1));
    EXPECT_EQ(LastErrorCode(), rt::AccessDeniedError);
}

TEST_F(DataFileTest, recover_letsTheNextOpenWaitForAConflictingOpener)
{
    ASSERT_TRUE(file.create());
    std::promise<void> opened;
    std::promise<void> leave;
    bool holderOpened = false;
    std::thread holder([&] {
        auto exclusive = otherCopy();
        holderOpened = exclusive->open(OpenMode::ReadWrite | OpenMode::DenyAll);
        opened.set_value();
        leave.get_future().wait();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    });
    opened.get_future().wait();

    EXPECT_FALSE(file.open());
    EXPECT_EQ(LastErrorCode(), rt::AccessDeniedError);
    leave.set_value();
    ASSERT_TRUE(file.send("Recover=10"));
    EXPECT_TRUE(file.open()) << rt::PushErrorText();
    holder.join();
    EXPECT_TRUE(holderOpened);
}

TEST_F(DataFileTest, foreignExclusiveLock_refusesOpenWithAccessDenied)
{
    ASSERT_TRUE(file.create());
    rt::SqlConnection foreign;
    ASSERT_EQ(foreign.open(path, SQLITE_OPEN_READWRITE), SQLITE_OK);
    ASSERT_EQ(foreign.execute("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; "
                              "INSERT INTO Varida (ID) VALUES (1)"),
              SQLITE_OK)
        << foreign.errorMessage();

    EXPECT_FALSE(file.open());
    EXPECT_EQ(LastErrorCode(), rt::AccessDeniedError);
    EXPECT_FALSE(file.isOpen());
}

TEST_F(DataFileTest, driverCommands_areCheckedAndRemembered)
{
    struct Case {
        const char* command;
        bool known;
        bool quickScanAfter;
    };
    const Case cases[] = {
        {"QUICKSCAN=on", true, true},  {"Recover=10", true, true},        {"quickscan = OFF", true, false},
        {" Recover= 3 ", true, false}, {"QUICKSCAN=maybe", false, false}, {"Recover=abc", false, false},
        {"Recover=-1", false, false},  {"Shrink=1", false, false},        {"", false, false},
        {"QUICKSCAN", false, false},
    };
    createAndOpen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(file.send(c.command), c.known);
        EXPECT_EQ(LastErrorCode(), c.known ? 0 : static_cast<int>(rt::UnknownCommandError));
        EXPECT_EQ(file.quickScan(), c.quickScanAfter);
    }
}

TEST_F(DataFileTest, add_existingKey_refusedWith40AndNothingChanged)
{
    createAndOpen();
    fillItem(file, 5, "first");
    ASSERT_TRUE(file.add());
    fillItem(file, 5, "second");
    EXPECT_FALSE(file.add());
    EXPECT_EQ(LastErrorCode(), rt::DuplicateKeyError);
    EXPECT_EQ(file.duplicateKey(), idKey);
    EXPECT_EQ(itemOf(file).subject.str(), "second");
    ASSERT_TRUE(file.get(idKey));
    EXPECT_EQ(itemOf(file).subject.str(), "first");
}

TEST_F(DataFileTest, put_ontoAnotherRecordsKey_refusedWith40)
{
    createAndOpen();
    fillItem(file, 1, "one");
    ASSERT_TRUE(file.add());
    fillItem(file, 2, "two");
    ASSERT_TRUE(file.add());
    itemOf(file).id = 1;
    EXPECT_FALSE(file.put());
    EXPECT_EQ(LastErrorCode(), rt::DuplicateKeyError);

    itemOf(file).id = 3;
    ASSERT_TRUE(file.put()) << rt::PushErrorText();
    itemOf(file).id = 2;
    EXPECT_FALSE(file.get(idKey));
    itemOf(file).id = 3;
    ASSERT_TRUE(file.get(idKey));
    EXPECT_EQ(itemOf(file).subject.str(), "two");
}

TEST_F(DataFileTest, putAndRemove_withoutCurrentRecord_give33)
{
    createAndOpen();
    auto expectNoCurrent = [this] {
        EXPECT_FALSE(file.hasCurrent());
        EXPECT_FALSE(file.put());
        EXPECT_EQ(LastErrorCode(), rt::NoCurrentEntryError);
        EXPECT_FALSE(file.remove());
        EXPECT_EQ(LastErrorCode(), rt::NoCurrentEntryError);
    };
    {
        SCOPED_TRACE("just opened");
        expectNoCurrent();
    }
    fillItem(file, 1, "one");
    ASSERT_TRUE(file.add());
    ASSERT_TRUE(file.remove());
    {
        SCOPED_TRACE("after a delete");
        expectNoCurrent();
    }
    fillItem(file, 2, "two");
    ASSERT_TRUE(file.add());
    file.close();
    ASSERT_TRUE(file.open());
    {
        SCOPED_TRACE("after reopening");
        expectNoCurrent();
    }
}

TEST_F(DataFileTest, recordRemovedElsewhere_putAndRemoveGive30)
{
    createAndOpen();
    fillItem(file, 1, "one");
    ASSERT_TRUE(file.add());
    auto other = otherCopy();
    ASSERT_TRUE(other->open());
    itemOf(*other).id = 1;
    ASSERT_TRUE(other->get(idKey));
    ASSERT_TRUE(other->remove());

    itemOf(file).subject = "changed";
    EXPECT_FALSE(file.put());
    EXPECT_EQ(LastErrorCode(), rt::EntryNotFoundError);
    EXPECT_FALSE(file.remove());
    EXPECT_EQ(LastErrorCode(), rt::EntryNotFoundError);
}

TEST_F(DataFileTest, get_unknownKey_gives30AndKeepsBuffers)
{
    createAndOpen();
    fillItem(file, 1, "one", "", "", "body");
    ASSERT_TRUE(file.add());
    fillItem(file, 9, "nine", "", "", "other body");
    EXPECT_FALSE(file.get(idKey));
    EXPECT_EQ(LastErrorCode(), rt::EntryNotFoundError);
    EXPECT_EQ(itemOf(file).subject.str(), "nine");
    EXPECT_EQ(memoBody(file), "other body");
}

TEST_F(DataFileTest, closedFile_refusesRecordOperations)
{
    ASSERT_TRUE(file.create());
    EXPECT_FALSE(file.add());
    EXPECT_EQ(LastErrorCode(), rt::FileNotOpenError);
    EXPECT_FALSE(file.get(idKey));
    EXPECT_EQ(LastErrorCode(), rt::FileNotOpenError);
    EXPECT_FALSE(file.begin(1));
    EXPECT_EQ(LastErrorCode(), rt::FileNotOpenError);
}

TEST_F(DataFileTest, addNumbered_takesHighestNumberPlusOne)
{
    createAndOpen();
    std::vector<std::int32_t> numbers;
    for (const char* subject : {"a", "b", "c"}) {
        fillItem(file, 0, subject);
        ASSERT_TRUE(file.addNumbered(idKey)) << rt::PushErrorText();
        numbers.push_back(itemOf(file).id);
    }
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{1, 2, 3}));
    // Inside the caller's transaction as well.
    fillItem(file, 0, "d");
    ASSERT_TRUE(file.begin(2));
    ASSERT_TRUE(file.addNumbered(idKey));
    EXPECT_EQ(itemOf(file).id, 4);
    ASSERT_TRUE(file.commit());

    fillItem(file, 100, "far");
    ASSERT_TRUE(file.add());
    fillItem(file, 0, "after far");
    ASSERT_TRUE(file.addNumbered(idKey));
    EXPECT_EQ(itemOf(file).id, 101);
}

// A window may still show a deleted record, so its number must not come back on a new one: not after the
// program starts again, and not in a file from before the given numbers were kept, which starts from its
// highest record at its first writing open.
TEST_F(DataFileTest, addNumbered_neverGivesTheNumberOfADeletedRecordAgain)
{
    struct Case {
        const char* what;
        bool olderFile;          // the file does not keep its given numbers yet
        bool reopen;             // the highest record is deleted, then the file is closed and opened again
        std::int32_t foreignAdd; // another program adds a record of this number (0: none) before the next add
        std::int32_t expected;
    };
    const Case cases[] = {
        {"deleted, then added at once", false, false, 0, 4},
        {"deleted, then added after opening again", false, true, 0, 4},
        {"older file, its highest record deleted after the open", true, false, 0, 4},
        {"older file, deleted, then added after opening again", true, true, 0, 4},
        {"another program added a higher number", false, true, 10, 11},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt::DataFile numbered{itemFile()};
        const std::string rowPath = folder.file("numbers" + std::to_string(++row) + ".sqlite3");
        numbered.setPath(rowPath);
        ASSERT_TRUE(numbered.create()) << rt::PushErrorText();
        ASSERT_TRUE(numbered.open()) << rt::PushErrorText();
        for (std::int32_t id = 1; id <= 3; ++id) {
            fillItem(numbered, c.olderFile ? id : 0, "item");
            ASSERT_TRUE(c.olderFile ? numbered.add() : numbered.addNumbered(idKey)) << rt::PushErrorText();
        }
        numbered.close();
        if (c.olderFile) {
            // What an older build left: the records alone.
            rt::SqlConnection foreign;
            ASSERT_EQ(foreign.open(rowPath, SQLITE_OPEN_READWRITE), SQLITE_OK);
            ASSERT_EQ(foreign.execute("DROP TABLE IF EXISTS Varida_numbers"), SQLITE_OK) << foreign.errorMessage();
        }
        ASSERT_TRUE(numbered.open()) << rt::PushErrorText();
        itemOf(numbered).id = 3;
        ASSERT_TRUE(numbered.get(idKey));
        ASSERT_TRUE(numbered.remove());
        if (c.reopen) {
            numbered.close();
            ASSERT_TRUE(numbered.open()) << rt::PushErrorText();
        }
        if (c.foreignAdd != 0) {
            auto other = std::make_unique<rt::DataFile>(itemFile());
            other->setPath(rowPath);
            ASSERT_TRUE(other->open());
            fillItem(*other, c.foreignAdd, "foreign");
            ASSERT_TRUE(other->add());
        }
        fillItem(numbered, 0, "new");
        ASSERT_TRUE(numbered.addNumbered(idKey)) << rt::PushErrorText();
        EXPECT_EQ(itemOf(numbered).id, c.expected);
        numbered.close();
        // The kept numbers leave the layout as this program checks it.
        ASSERT_TRUE(numbered.open(OpenMode::ReadOnly | OpenMode::DenyNone)) << rt::PushErrorText();
        numbered.close();
    }
}

TEST_F(DataFileTest, addNumbered_atTheLargestLong_failsAndKeepsBuffer)
{
    createAndOpen();
    fillItem(file, 2147483647, "last");
    ASSERT_TRUE(file.add());
    fillItem(file, 5, "one too many");
    EXPECT_FALSE(file.addNumbered(idKey));
    EXPECT_EQ(LastErrorCode(), rt::DataFileError);
    EXPECT_EQ(itemOf(file).id, 5);
}

TEST_F(DataFileTest, rollback_discardsWritesAndCommitKeepsThem)
{
    createAndOpen();
    ASSERT_TRUE(file.begin(2));
    fillItem(file, 1, "rolled back");
    ASSERT_TRUE(file.add());
    fillItem(file, 2, "rolled back too");
    ASSERT_TRUE(file.add());
    ASSERT_TRUE(file.rollback());
    EXPECT_FALSE(file.inTransaction());

    ASSERT_TRUE(file.begin(2));
    fillItem(file, 3, "committed");
    ASSERT_TRUE(file.add());
    ASSERT_TRUE(file.commit());

    auto other = otherCopy();
    ASSERT_TRUE(other->open());
    rt::View view(*other);
    EXPECT_EQ(readIds(view, true), (std::vector<std::int32_t>{3}));
}

TEST_F(DataFileTest, transactionCallsOutOfOrder_give86)
{
    createAndOpen();
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(LastErrorCode(), rt::TransactionStateError);
    EXPECT_FALSE(file.rollback());
    EXPECT_EQ(LastErrorCode(), rt::TransactionStateError);
    ASSERT_TRUE(file.begin(1));
    EXPECT_FALSE(file.begin(1));
    EXPECT_EQ(LastErrorCode(), rt::TransactionStateError);
    EXPECT_TRUE(file.inTransaction());
}

TEST_F(DataFileTest, begin_whileAnotherConnectionHoldsTheWriteLock_failsWithLockedError)
{
    createAndOpen();
    rt::SqlConnection foreign;
    ASSERT_EQ(foreign.open(path, SQLITE_OPEN_READWRITE), SQLITE_OK);
    ASSERT_EQ(foreign.execute("BEGIN EXCLUSIVE; INSERT INTO Varida (ID) VALUES (1)"), SQLITE_OK);

    EXPECT_FALSE(file.begin(1));
    EXPECT_EQ(LastErrorCode(), rt::FileLockedError);
    EXPECT_NE(rt::PushErrorText().find("Varida"), std::string::npos) << rt::PushErrorText();
    EXPECT_NE(rt::PushErrorText().find("write lock"), std::string::npos) << rt::PushErrorText();
    EXPECT_FALSE(file.inTransaction());

    ASSERT_EQ(foreign.execute("COMMIT"), SQLITE_OK);
    EXPECT_TRUE(file.begin(1)) << rt::PushErrorText();
}

TEST_F(DataFileTest, add_waitsForAnotherWriterToCommit)
{
    createAndOpen();
    std::promise<void> locked;
    bool holderCommitted = false;
    std::thread holder([&] {
        auto writer = otherCopy();
        bool ok = writer->open() && writer->begin(2);
        fillItem(*writer, 1, "from the holder");
        ok = ok && writer->add();
        locked.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        holderCommitted = ok && writer->commit();
    });
    locked.get_future().wait();
    fillItem(file, 2, "waited");
    EXPECT_TRUE(file.add()) << rt::PushErrorText();
    holder.join();
    EXPECT_TRUE(holderCommitted);
    itemOf(file).id = 1;
    EXPECT_TRUE(file.get(idKey));
}

TEST_F(DataFileTest, threadCopy_isOnePerThread)
{
    rt::DataFile& mine = rt::threadCopy(itemFile());
    EXPECT_EQ(&rt::threadCopy(itemFile()), &mine);
    const std::byte* otherBuffer = nullptr;
    std::thread([&] { otherBuffer = rt::threadCopy(itemFile()).record().data(); }).join();
    EXPECT_NE(otherBuffer, nullptr);
    EXPECT_NE(otherBuffer, mine.record().data());
    EXPECT_EQ(mine.path(), "Varida.sqlite3");
}

// A later layout of the file: one more field, added by a migration.
struct ItemRecordV2 {
    ItemRecord item;
    std::int32_t rating;
};

const rt::FileDeclaration& itemFileV2(rt::SchemaMigration migration)
{
    static std::vector<std::unique_ptr<rt::FileDeclaration>> made;
    const rt::RecordLayout layout =
        rt::RecordLayout::Builder(sizeof(ItemRecordV2))
            .field("ZOR:ID", rt::FieldType::Long, offsetof(ItemRecordV2, item.id), 4)
            .field("ZOR:KEYWORDS", rt::FieldType::String, offsetof(ItemRecordV2, item.keywords), 100)
            .field("ZOR:SUBJECT", rt::FieldType::CString, offsetof(ItemRecordV2, item.subject), 100)
            .field("ZOR:ITEMFILENAME", rt::FieldType::CString, offsetof(ItemRecordV2, item.itemFileName), 100)
            .field("ZOR:RATING", rt::FieldType::Long, offsetof(ItemRecordV2, rating), 4)
            .build();
    made.push_back(std::make_unique<rt::FileDeclaration>(rt::FileDeclaration::Builder("Varida", layout)
                                                             .key("ZOR:IDKEY", {{idField}}, true, true)
                                                             .memo("ZOR:ITEM", memoSize)
                                                             .schemaVersion(2, std::move(migration))
                                                             .build()));
    return *made.back();
}

TEST_F(DataFileTest, olderSchema_isMigratedWhenOpened)
{
    createAndOpen();
    fillItem(file, 1, "from version 1");
    ASSERT_TRUE(file.add());
    file.close();

    int migratedFrom = 0;
    auto later = otherCopy(itemFileV2([&](rt::SchemaUpdate& update, int from) {
        migratedFrom = from;
        return update.execute("ALTER TABLE \"Varida\" ADD COLUMN \"RATING\" INTEGER NOT NULL DEFAULT 0");
    }));
    ASSERT_TRUE(later->open()) << rt::PushErrorText();
    EXPECT_EQ(migratedFrom, 1);
    auto& record = later->recordAs<ItemRecordV2>();
    record.item.id = 1;
    ASSERT_TRUE(later->get(idKey));
    EXPECT_EQ(record.item.subject.str(), "from version 1");
    EXPECT_EQ(record.rating, 0);
    record.rating = 5;
    ASSERT_TRUE(later->put());
    later->close();

    EXPECT_FALSE(file.open());
    EXPECT_EQ(LastErrorCode(), rt::NewerFileError);
}

TEST_F(DataFileTest, schemaThatCannotBeUpdated_refusesOpenAndChangesNothing)
{
    createAndOpen();
    file.close();
    struct Case {
        const char* name;
        rt::SchemaMigration migration;
        int code;
    };
    const Case cases[] = {
        {"no migration", {}, rt::DataFileError},
        {"migration refuses", [](rt::SchemaUpdate&, int) { return false; }, rt::DataFileError},
        {"migration statement fails",
         [](rt::SchemaUpdate& update, int) {
             return update.execute("ALTER TABLE \"Varida\" ADD COLUMN \"RATING\" INTEGER NOT NULL DEFAULT 0") &&
                    update.execute("THIS IS NO SQL");
         },
         rt::DataFileError},
        {"migration ends in another layout",
         [](rt::SchemaUpdate& update, int) {
             return update.execute("ALTER TABLE \"Varida\" ADD COLUMN \"RATING\" TEXT NOT NULL DEFAULT ''");
         },
         rt::ForeignFileError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto later = otherCopy(itemFileV2(c.migration));
        EXPECT_FALSE(later->open());
        EXPECT_EQ(LastErrorCode(), c.code) << rt::PushErrorText();
        EXPECT_FALSE(later->isOpen());
        ASSERT_TRUE(file.open()) << rt::PushErrorText();
        file.close();
    }
    // Nothing of the refused updates stayed behind: the column they added can be added now.
    auto later = otherCopy(itemFileV2([](rt::SchemaUpdate& update, int) {
        return update.execute("ALTER TABLE \"Varida\" ADD COLUMN \"RATING\" INTEGER NOT NULL DEFAULT 0");
    }));
    EXPECT_TRUE(later->open()) << rt::PushErrorText();
}

} // namespace

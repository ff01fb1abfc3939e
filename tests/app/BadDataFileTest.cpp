// Data files that are not the program's, or that fail, opened by the real program: each gives a message
// that says what is wrong and what to do, nothing hangs, and a refused file keeps every byte.
#include "ProgramTest.h"
#include "app/ItemReport.h"
#include "platform/data/SqlConnection.h"
#include "platform/headless/HeadlessProcess.h"
#include "platform/runtime/Messages.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

const char* const dataFile = "Varida.sqlite3";

std::string bytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void runSql(const fs::path& path, const std::vector<std::string>& statements)
{
    rt::SqlConnection connection;
    ASSERT_EQ(connection.open(path.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE), SQLITE_OK);
    for (const std::string& statement : statements) {
        ASSERT_EQ(connection.execute(statement), SQLITE_OK) << statement << ": " << connection.errorMessage();
    }
}

// The item table as the program makes it, for files that differ from it in one way.
const std::string itemTable =
    "CREATE TABLE \"Varida\" (\"ID\" INTEGER PRIMARY KEY NOT NULL, \"KEYWORDS\" TEXT NOT NULL "
    "DEFAULT '', \"SUBJECT\" TEXT NOT NULL DEFAULT '', \"ITEMFILENAME\" TEXT NOT NULL "
    "DEFAULT '', \"ITEM\" BLOB NOT NULL DEFAULT x'', \"ITEMTEXT\" TEXT NOT NULL DEFAULT '')";

// A file system mounted for one test (root only), unmounted when the test ends.
class Mount {
public:
    Mount() = default;
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;
    ~Mount()
    {
        for (auto it = m_targets.rbegin(); it != m_targets.rend(); ++it) {
            ::umount2(it->c_str(), MNT_DETACH);
        }
    }
    bool tmpfs(const fs::path& target, const std::string& options)
    {
        return track(target, ::mount("tmpfs", target.c_str(), "tmpfs", 0, options.c_str()));
    }
    // A read-only view of a file or folder on top of itself.
    bool readOnly(const fs::path& target)
    {
        if (!track(target, ::mount(target.c_str(), target.c_str(), nullptr, MS_BIND, nullptr))) {
            return false;
        }
        return ::mount(nullptr, target.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }

private:
    bool track(const fs::path& target, int result)
    {
        if (result != 0) {
            m_error = std::strerror(errno);
            return false;
        }
        m_targets.push_back(target);
        return true;
    }

public:
    std::string m_error;

private:
    std::vector<fs::path> m_targets;
};

class BadDataFileTest : public app_testing::ProgramTest {
protected:
    // Items 1..count, each body marked with its number so that its place in the file can be found.
    static void seedItems(int count, std::size_t bodySize)
    {
        std::vector<app_testing::Seed> items;
        for (int n = 1; n <= count; ++n) {
            std::string body = "MARK" + std::to_string(10000 + n) + " ";
            body.resize(bodySize, static_cast<char>('a' + n % 26));
            items.push_back({"key" + std::to_string(n), "Item " + std::to_string(n), "", body});
        }
        seed(items);
    }

    // Runs the program and the script, answering the messages with this caption, and checks that such a
    // message came `times` times and that the messages hold every text of `says`.
    rt::ScenarioResult openAndExpect(const std::string& caption, const std::vector<std::string>& says,
                                     const std::string& moreScript = {}, std::size_t times = 1)
    {
        std::string answers;
        for (std::size_t i = 0; i < times; ++i) {
            answers += "answer \"" + caption + "\" Ok\n";
        }
        const rt::ScenarioResult result =
            expectPasses(answers + "window \"Browse KnowledgeBase Items\"\n" + moreScript);
        const std::string boxes = "message box \"" + caption + "\"";
        std::size_t count = 0;
        for (std::size_t at = result.transcript.find(boxes); at != std::string::npos;
             at = result.transcript.find(boxes, at + 1)) {
            ++count;
        }
        EXPECT_EQ(count, times) << result.transcript;
        for (const std::string& text : says) {
            EXPECT_THAT(result.transcript, HasSubstr(text));
        }
        EXPECT_THAT(result.transcript, Not(HasSubstr("cannot rollback")));
        return result;
    }
};

TEST_F(BadDataFileTest, filesThatAreNotTheProgramsAreRefusedWithAMessageAndKeepEveryByte)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::vector<std::string> says;
    };
    const std::string itemFile = bytesOf(dataFile);
    const std::vector<Case> cases = {
        {"random bytes",
         [](const fs::path& path) {
             std::string bytes(20000, '\0');
             for (std::size_t i = 0; i < bytes.size(); ++i) {
                 bytes[i] = static_cast<char>((i * 7919 + 13) % 251);
             }
             writeBytes(path, bytes);
         },
         {"is not a database", "If it is your Varida data file, restore it from a copy"}},
        {"another program's database",
         [](const fs::path& path) {
             runSql(path, {"CREATE TABLE notes (id INTEGER, text TEXT)", "INSERT INTO notes VALUES (1, 'mine')",
                           "PRAGMA user_version = 3"});
         },
         {"another program's database: it has no table Varida", "The program has left it as it is"}},
        {"a foreign table Varida at version 0",
         [](const fs::path& path) {
             runSql(path, {"CREATE TABLE Varida (name TEXT, value TEXT)", "INSERT INTO Varida VALUES ('a', 'b')"});
         },
         {"was made by another program: it has no schema version"}},
        {"a foreign table Varida at version 2",
         [](const fs::path& path) {
             runSql(path, {"CREATE TABLE Varida (name TEXT, value TEXT)", "INSERT INTO Varida VALUES ('a', 'b')",
                           "PRAGMA user_version = 2"});
         },
         {"was made by another program: its table Varida has no column ID"}},
        {"a future version with a rollback journal",
         [](const fs::path& path) {
             runSql(path, {itemTable, "PRAGMA user_version = 9"});
         },
         {"written by a newer version of the program (schema version 9", "Use the newer version"}},
        {"a future version with a write-ahead log",
         [](const fs::path& path) {
             runSql(path, {"PRAGMA journal_mode = WAL", itemTable, "PRAGMA user_version = 9"});
         },
         {"written by a newer version of the program (schema version 9", "Use the newer version"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(dataFile);
        c.make(dataFile);
        const std::string before = bytesOf(dataFile);
        ASSERT_FALSE(before.empty());
        openAndExpect("File Open Error", c.says, "expect-rows ?BROWSE:1 0\n");
        EXPECT_EQ(bytesOf(dataFile), before) << "the refused file was changed";
        EXPECT_FALSE(fs::exists(std::string(dataFile) + "-wal"));
    }
}

TEST_F(BadDataFileTest, aFolderNamedLikeTheDataFileIsNamedForWhatItIs)
{
    fs::create_directory(dataFile);
    openAndExpect(
        "File Open Error",
        {"Varida.sqlite3) is a folder, not a data file", "move or rename it, or start the program in another"},
        "expect-rows ?BROWSE:1 0\n");
    EXPECT_TRUE(fs::is_directory(dataFile));
    EXPECT_TRUE(fs::is_empty(dataFile));
}

TEST_F(BadDataFileTest, aReadOnlyFileOrFolderSaysWhichAndWhatToDo)
{
    seedItems(2, 10);
    fs::create_directory("data");
    fs::rename(dataFile, fs::path("data") / dataFile);
    fs::current_path("data");
    const std::string before = bytesOf(dataFile);
    const std::string advice = "Give yourself write permission on the data file and on its folder";
    Mount mount;
    if (::geteuid() == 0) {
        // Permissions do not bind root; a read-only mount does.
        if (!mount.readOnly(fs::current_path() / dataFile)) {
            GTEST_SKIP() << "running as root, and a read-only mount cannot be made here (" << mount.m_error
                         << "), so a read-only file cannot be shown";
        }
    } else {
        fs::permissions(dataFile, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    openAndExpect("File Open Error", {"Varida.sqlite3) may only be read: you may not write to it", advice},
                  "expect-rows ?BROWSE:1 0\n");
    EXPECT_EQ(bytesOf(dataFile), before);

    // The whole folder read-only: the program cannot keep its lock and journal files there.
    if (::geteuid() == 0) {
        if (!mount.readOnly(fs::current_path())) {
            GTEST_SKIP() << "running as root, and a read-only mount of the folder cannot be made here ("
                         << mount.m_error << ")";
        }
        fs::current_path(fs::current_path());
    } else {
        fs::permissions(dataFile, fs::perms::owner_read | fs::perms::owner_write);
        fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec);
    }
    openAndExpect("File Open Error",
                  {"that holds the data file Varida (Varida.sqlite3) may not be written to",
                   "keeps its lock and journal files beside the data file", advice},
                  "expect-rows ?BROWSE:1 0\n");
    EXPECT_EQ(bytesOf(dataFile), before);
    EXPECT_FALSE(fs::exists(std::string(dataFile) + "-share"));
    if (::geteuid() != 0) {
        fs::permissions(".", fs::perms::owner_all);
    }
}

TEST_F(BadDataFileTest, aDamagedPageIsReportedOnceWithTheFileAndTheListDoesNotEndThereSilently)
{
    seedItems(200, 700);
    std::string bytes = bytesOf(dataFile);
    const std::size_t pageSize = 4096;
    const std::size_t marked = bytes.find("MARK10004");
    ASSERT_NE(marked, std::string::npos);
    const std::size_t page = marked / pageSize;
    ASSERT_GT(page, 0U) << "page 1 holds the file's header and layout";
    for (std::size_t i = page * pageSize; i < (page + 1) * pageSize; ++i) {
        bytes[i] = static_cast<char>(0xA5 ^ (i % 7));
    }
    writeBytes(dataFile, bytes);

    // Once when the list opens, which shows the items before the damage; once for the search that stops
    // there (scrolling does not repeat it; its text is too short for the search index, so it reads every
    // item); once for the report.
    openAndExpect("Record Read Error",
                  {"Not every record of Varida could be read, so the list shows only part of them",
                   "database disk image is malformed", "Restore it from a copy"},
                  "expect-rows ?BROWSE:1 2\n"
                  "key End\nkey PageDown\nkey Home\n"
                  "type ?LOC:SEARCHSTRING \"#!\"\nclick ?BSSEARCH\nexpect-rows ?BROWSE:1 0\n"
                  // A report that cannot read every item says so and prints nothing, rather than a part.
                  "menu \"File|Print All Items In Knowledge Base\"\nwait 500\nexpect-no-window \"Report Varida\"\n",
                  3);
    EXPECT_TRUE(app::TakeFinishedReports().empty());
    EXPECT_EQ(bytesOf(dataFile), bytes);
}

TEST_F(BadDataFileTest, aTruncatedFileIsReportedAndNotChanged)
{
    seedItems(120, 700);
    std::string bytes = bytesOf(dataFile);
    bytes.resize(bytes.size() / 3);
    writeBytes(dataFile, bytes);
    openAndExpect("File Open Error",
                  {"database disk image is malformed", "Varida may be damaged. Restore it from a copy"},
                  "expect-rows ?BROWSE:1 0\n");
    EXPECT_EQ(bytesOf(dataFile), bytes);
}

// Fills the file system that holds the working folder to its last byte.
void fillTheDisk(const fs::path& filler)
{
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    const std::string chunk(65536, 'f');
    for (std::size_t size = chunk.size(); size > 0; size /= 2) {
        while (::write(fd, chunk.data(), size) == static_cast<ssize_t>(size)) {
        }
    }
    ::close(fd);
}

TEST_F(BadDataFileTest, aFullDiskDuringInsertSaysSoAndKeepsEveryCommittedItem)
{
    fs::create_directory("disk");
    Mount mount;
    if (::geteuid() != 0 || !mount.tmpfs(fs::absolute("disk"), "size=1m")) {
        GTEST_SKIP() << "a small file system cannot be mounted here ("
                     << (::geteuid() != 0 ? "not root" : mount.m_error) << "), so a full disk cannot be shown";
    }
    fs::current_path("disk");
    seedItems(3, 100);

    testing_support::Watchdog watchdog("inserting on a full disk", std::chrono::seconds(90));
    {
        rt::HeadlessProcess program(app::ProgramMain);
        rt::InputSimulator& user = program.simulator();
        user.useWindow("Browse KnowledgeBase Items");
        // The browse has opened the file, with its log and index; now the disk fills up.
        fillTheDisk("filler");
        program.backend().answerMessage("disk", rt::BUTTON::Ok);
        const std::size_t before = program.backend().dialogCount();
        user.key("Insert");
        const auto shown = program.backend().dialogs(before);
        ASSERT_EQ(shown.size(), 1U);
        EXPECT_THAT(shown[0].text, HasSubstr("the disk that holds it is full"));
        EXPECT_THAT(shown[0].text, HasSubstr("Free some space on the disk and try again. Varida itself is intact."));
        EXPECT_THAT(shown[0].text, Not(HasSubstr("cannot rollback")));
        EXPECT_THAT(shown[0].text, Not(HasSubstr("Restore it from a copy")));
        EXPECT_FALSE(user.findWindow("Record Will Be Added")) << "no item was added";

        // Free space, try again: it works.
        fs::remove("filler");
        user.key("Insert");
        user.useWindow("Record Will Be Added");
        user.type("?ZOR:SUBJECT", "After the disk was freed");
        user.click("?OK");
        user.useWindow("Browse KnowledgeBase Items");
        EXPECT_EQ(program.backend().failureCount(), 0U);
        program.finish();
    }
    std::vector<std::string> subjects;
    onProgramThread([&] {
        for (int id = 1; id <= 4; ++id) {
            app::ItemRecordBuffer().ID = id;
            if (app::Thread().ItemFileAccessRef->Fetch(app::ZOR::IDKEY) == 0) {
                subjects.push_back(app::ItemRecordBuffer().SUBJECT.str());
            }
        }
    });
    EXPECT_EQ(subjects, (std::vector<std::string>{"Item 1", "Item 2", "Item 3", "After the disk was freed"}));
}

} // namespace

// GETINI and WriteIniValue on real files: creation, round trips, damaged and unwritable files, and several
// writers at once.
#include "platform/settings/ProfileValues.h"

#include "SettingsTestFolder.h"
#include "platform/settings/ProfileText.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using settings_test::readBytes;
using settings_test::writeBytes;
using namespace std::string_literals;

class ProfileValues : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder_.path().empty());
        environment_.set("XDG_CONFIG_HOME", folder_.path() + "/config");
    }

    std::string profileFolder() const { return folder_.path() + "/config/varida"; }
    std::string profileFile() const { return profileFolder() + "/varida.INI"; }

    // Puts a file in place as another program would have left it.
    void prepare(const std::string& bytes) const
    {
        std::filesystem::create_directories(profileFolder());
        writeBytes(profileFile(), bytes);
    }

    std::set<std::string> folderNames() const
    {
        std::set<std::string> names;
        for (const auto& item : std::filesystem::directory_iterator(profileFolder())) {
            names.insert(item.path().filename().string());
        }
        return names;
    }

    settings_test::TemporaryFolder folder_;
    settings_test::EnvironmentGuard environment_;
};

bool runningAsRoot()
{
    return ::geteuid() == 0;
}

TEST_F(ProfileValues, missingFile_readsDefaultAndCreatesNothing)
{
    EXPECT_EQ(rt::GETINI("Main", "XPos", "?", "varida.INI"), "?");
    EXPECT_FALSE(std::filesystem::exists(folder_.path() + "/config"));
}

TEST_F(ProfileValues, firstWrite_createsPrivateFolderAndFile)
{
    auto result = rt::WriteIniValue("Main", "XPos", "10", "varida.INI");
    ASSERT_TRUE(result) << result.message;
    EXPECT_EQ(result.message, "");

    struct stat status {};
    ASSERT_EQ(::stat(profileFolder().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_EQ(readBytes(profileFile()), "[Main]\nXPos=10\n");
    EXPECT_EQ(rt::GETINI("main", "XPOS", "?", "varida.INI"), "10");
}

TEST_F(ProfileValues, valuesReadBackAcrossSectionsAndFiles)
{
    struct Row {
        std::string section, entry, value, file;
    };
    const std::string explicitFile = folder_.path() + "/elsewhere.ini";
    const Row rows[] = {
        {"Main", "Maximize", "No", "varida.INI"},
        {"BrowseVarida", "Tolvane:OrigWidth", "640", "varida.INI"},
        {"__Dont_Touch_Me__", "Sectors_1", "1,2,3", "varida.INI"},
        {"Main", "Title", " spaced \"text\" ", "varida.INI"},
        {"Main", "Empty", "", "varida.INI"},
        {"Other", "Name",
         "\xC3\x9C"
         "ber",
         explicitFile},
    };
    for (const auto& row : rows) {
        auto result = rt::WriteIniValue(row.section, row.entry, row.value, row.file);
        ASSERT_TRUE(result) << result.message;
    }
    ASSERT_TRUE(rt::WriteIniValue("MAIN", "maximize", "Yes", "varida.INI"));
    for (const auto& row : rows) {
        const std::string expected = row.entry == "Maximize" ? "Yes" : row.value;
        EXPECT_EQ(rt::GETINI(row.section, row.entry, "?", row.file), expected) << row.entry;
    }
    EXPECT_TRUE(std::filesystem::exists(explicitFile));
    EXPECT_FALSE(std::filesystem::exists(profileFolder() + "/elsewhere.ini"));
}

TEST_F(ProfileValues, writesKeepForeignLinesAndPermissions)
{
    const std::string foreign = "; written by hand\r\n"
                                "stray line\r\n"
                                "[Main]\r\n"
                                "XPos = 1\r\n"
                                "\xFF\0garbage\r\n"s
                                "\r\n"
                                "[Other]\r\n"
                                "keep=me";
    prepare(foreign);
    ASSERT_EQ(::chmod(profileFile().c_str(), 0640), 0);

    ASSERT_TRUE(rt::WriteIniValue("Main", "XPos", "2", "varida.INI"));
    ASSERT_TRUE(rt::WriteIniValue("Main", "YPos", "3", "varida.INI"));
    ASSERT_TRUE(rt::WriteIniValue("about", "Maximize", "No", "varida.INI"));

    EXPECT_EQ(readBytes(profileFile()), "; written by hand\r\n"
                                        "stray line\r\n"
                                        "[Main]\r\n"
                                        "XPos = 2\r\n"
                                        "\xFF\0garbage\r\n"s
                                        "YPos=3\r\n"
                                        "\r\n"
                                        "[Other]\r\n"
                                        "keep=me\r\n"
                                        "\r\n"
                                        "[about]\r\n"
                                        "Maximize=No\r\n");
    struct stat status {};
    ASSERT_EQ(::stat(profileFile().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(folderNames(), (std::set<std::string>{"varida.INI", ".varida.INI.lock"}));
}

TEST_F(ProfileValues, emptyOrDamagedFile_readsDefaultsAndTakesNewValues)
{
    const std::string contents[] = {""s, "\0\0\0\xFF\xFE\x01"s, "[Main\nXPos=1\n]]]\n==\n"s};
    for (const auto& damaged : contents) {
        prepare(damaged);
        EXPECT_EQ(rt::GETINI("Main", "XPos", "?", "varida.INI"), "?");
        ASSERT_TRUE(rt::WriteIniValue("Main", "XPos", "5", "varida.INI"));
        EXPECT_EQ(rt::GETINI("Main", "XPos", "?", "varida.INI"), "5");
        const std::string now = readBytes(profileFile());
        EXPECT_EQ(now.substr(0, damaged.size()), damaged) << "the old bytes stay in front";
    }
}

TEST_F(ProfileValues, refusedWrite_leavesTheFileUntouched)
{
    const std::string before = "[Main]\nXPos=1\n";
    prepare(before);
    struct Row {
        std::string section, entry, value, file;
    };
    const Row rows[] = {
        {"Ma]in", "XPos", "2", "varida.INI"},
        {"Main\n[X]", "XPos", "2", "varida.INI"},
        {"Main", "X=Pos", "2", "varida.INI"},
        {"Main", "[XPos", "2", "varida.INI"},
        {"Main", ";XPos", "2", "varida.INI"},
        {"Main", "XPos", "2\n[Evil]", "varida.INI"},
        {"", "XPos", "2", "varida.INI"},
        {"Main", "", "2", "varida.INI"},
        {"Main", "XPos", "2", ""},
        {"Main", "XPos", "2", ".."},
        {"Main", "XPos", "2", profileFolder() + "/"},
    };
    for (const auto& row : rows) {
        auto result = rt::WriteIniValue(row.section, row.entry, row.value, row.file);
        EXPECT_FALSE(result) << row.section << " / " << row.entry << " / " << row.value << " / " << row.file;
        EXPECT_NE(result.message, "");
    }
    EXPECT_EQ(readBytes(profileFile()), before);
    EXPECT_EQ(folderNames(), (std::set<std::string>{"varida.INI"}));
}

TEST_F(ProfileValues, unreadableFile_readsDefaultAndRefusesWrites)
{
    if (runningAsRoot()) {
        GTEST_SKIP() << "file permissions do not stop root from reading";
    }
    prepare("[Main]\nXPos=1\n");
    ASSERT_EQ(::chmod(profileFile().c_str(), 0), 0);

    EXPECT_EQ(rt::GETINI("Main", "XPos", "?", "varida.INI"), "?");
    auto result = rt::WriteIniValue("Main", "YPos", "2", "varida.INI");
    EXPECT_FALSE(result);
    EXPECT_NE(result.message.find("\"" + profileFile() + "\""), std::string::npos) << result.message;
    EXPECT_NE(result.message.find("Permission denied"), std::string::npos) << result.message;

    ASSERT_EQ(::chmod(profileFile().c_str(), 0600), 0);
    EXPECT_EQ(readBytes(profileFile()), "[Main]\nXPos=1\n");
}

TEST_F(ProfileValues, readOnlyFolder_reportsTheFailureAndKeepsTheOldFile)
{
    if (runningAsRoot()) {
        GTEST_SKIP() << "folder permissions do not stop root from writing";
    }
    prepare("[Main]\nXPos=1\n");
    ASSERT_TRUE(rt::WriteIniValue("Main", "XPos", "2", "varida.INI")); // the lock file exists from now on
    ASSERT_EQ(::chmod(profileFolder().c_str(), 0500), 0);

    auto result = rt::WriteIniValue("Main", "XPos", "3", "varida.INI");
    EXPECT_FALSE(result);
    EXPECT_EQ(result.message, "Could not write the settings file \"" + profileFile() + "\": Permission denied");
    EXPECT_EQ(rt::GETINI("Main", "XPos", "?", "varida.INI"), "2");
}

// The failures below come from the kind of file or from resource limits, so they hold for root as well.
TEST_F(ProfileValues, settingsFileIsAFolder_readsDefaultAndRefusesWrites)
{
    std::filesystem::create_directories(profileFile());

    EXPECT_EQ(rt::GETINI("Main", "XPos", "?", "varida.INI"), "?");
    auto result = rt::WriteIniValue("Main", "XPos", "1", "varida.INI");
    EXPECT_FALSE(result);
    EXPECT_EQ(result.message, "Could not write the settings file \"" + profileFile() +
                                  "\": it cannot be read (Is a directory), and writing would lose what it holds");
    EXPECT_TRUE(std::filesystem::is_directory(profileFile()));
}

TEST_F(ProfileValues, settingsFolderIsAFile_refusesWrites)
{
    std::filesystem::create_directories(folder_.path() + "/config");
    writeBytes(profileFolder(), "not a folder");

    EXPECT_EQ(rt::GETINI("Main", "XPos", "?", "varida.INI"), "?");
    auto result = rt::WriteIniValue("Main", "XPos", "1", "varida.INI");
    EXPECT_FALSE(result);
    EXPECT_NE(result.message.find("\"" + profileFolder() + "\""), std::string::npos) << result.message;
    EXPECT_EQ(readBytes(profileFolder()), "not a folder");
}

TEST_F(ProfileValues, lockThatCannotBeTaken_reportsTheFailureAndKeepsTheOldFile)
{
    prepare("[Main]\nXPos=1\n");
    std::filesystem::create_directories(profileFolder() + "/.varida.INI.lock");

    auto result = rt::WriteIniValue("Main", "XPos", "2", "varida.INI");
    EXPECT_FALSE(result);
    EXPECT_EQ(result.message, "Could not write the settings file \"" + profileFile() + "\": Is a directory");
    EXPECT_EQ(readBytes(profileFile()), "[Main]\nXPos=1\n");
}

TEST_F(ProfileValues, fullDisk_reportsTheFailureAndKeepsTheOldFile)
{
    const std::string before = "[Main]\nXPos=1\n";
    prepare(before);
    const std::string large(4096, 'x');

    // A file size limit makes writes fail as a full disk does, for root too; it is set in a child so the
    // test program keeps its own limits.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        auto result = rt::WriteIniValue("Main", "Body", large, "varida.INI");
        bool explained =
            result.message == "Could not write the settings file \"" + profileFile() + "\": File too large";
        ::_exit(result ? 1 : explained ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the write succeeded, 2: the message does not explain the failure";
    EXPECT_EQ(readBytes(profileFile()), before);
    EXPECT_EQ(folderNames(), (std::set<std::string>{"varida.INI", ".varida.INI.lock"})) << "no temporary file left";
}

std::string entryName(int writer, int index)
{
    return "W" + std::to_string(writer) + "_" + std::to_string(index);
}

TEST_F(ProfileValues, twoProcessesWritingAtOnce_loseNoEntry)
{
    constexpr int kWriters = 2;
    constexpr int kWrites = 150;
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    std::vector<pid_t> children;
    for (int writer = 0; writer < kWriters; ++writer) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(gate[1]);
            char ignored;
            (void)!::read(gate[0], &ignored, 1); // returns when the parent opens the gate
            int failures = 0;
            for (int i = 0; i < kWrites; ++i) {
                failures += rt::WriteIniValue("Shared", entryName(writer, i), std::to_string(i), "varida.INI") ? 0 : 1;
            }
            ::_exit(failures == 0 ? 0 : 1);
        }
        children.push_back(child);
    }
    ::close(gate[0]);
    ::close(gate[1]);

    // While they write, every read sees a whole file, and each writer's entries only ever grow.
    std::vector<int> seen(kWriters, 0);
    int running = kWriters;
    while (running > 0) {
        const rt::ProfileText text(readBytes(profileFile()));
        for (int writer = 0; writer < kWriters; ++writer) {
            int count = 0;
            while (count < kWrites && text.value("Shared", entryName(writer, count))) {
                ++count;
            }
            EXPECT_GE(count, seen[writer]) << "writer " << writer << " lost entries";
            seen[writer] = count;
        }
        for (pid_t& child : children) {
            int status = 0;
            if (child > 0 && ::waitpid(child, &status, WNOHANG) == child) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer reported a failed write";
                child = 0;
                --running;
            }
        }
    }

    for (int writer = 0; writer < kWriters; ++writer) {
        for (int i = 0; i < kWrites; ++i) {
            EXPECT_EQ(rt::GETINI("Shared", entryName(writer, i), "missing", "varida.INI"), std::to_string(i))
                << entryName(writer, i);
        }
    }
    EXPECT_EQ(folderNames(), (std::set<std::string>{"varida.INI", ".varida.INI.lock"}));
}

TEST_F(ProfileValues, threadsWritingAtOnce_loseNoEntry)
{
    constexpr int kWriters = 4;
    constexpr int kWrites = 40;
    std::atomic<int> failures{0};
    std::vector<std::thread> writers;
    for (int writer = 0; writer < kWriters; ++writer) {
        writers.emplace_back([writer, &failures] {
            for (int i = 0; i < kWrites; ++i) {
                if (!rt::WriteIniValue("Shared", entryName(writer, i), std::to_string(i), "varida.INI")) {
                    ++failures;
                }
            }
        });
    }
    for (auto& thread : writers) {
        thread.join();
    }
    EXPECT_EQ(failures.load(), 0);
    for (int writer = 0; writer < kWriters; ++writer) {
        for (int i = 0; i < kWrites; ++i) {
            EXPECT_EQ(rt::GETINI("Shared", entryName(writer, i), "missing", "varida.INI"), std::to_string(i));
        }
    }
}

} // namespace

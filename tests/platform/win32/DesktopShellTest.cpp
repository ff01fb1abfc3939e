// The shell and registry functions answered by a private desktop (make-xdg-fixture.sh).
#include "platform/win32/DesktopShell.h"

#include "tests/support/XdgDesktop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace win32;

[[maybe_unused]] testing::Environment* const desktopFirst =
    testing::AddGlobalTestEnvironment(new testing_support::XdgDesktopEnvironment);

class DesktopShellTest : public testing::Test {
protected:
    void SetUp() override
    {
        desktop.clearLaunches();
        clearLaunches();
    }

    testing_support::XdgDesktop& desktop = testing_support::XdgDesktop::shared();

    fs::path makeFile(const std::string& relative, const std::string& content = "content\n")
    {
        const fs::path path = desktop.root() / "files" / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
};

struct Query {
    long result;
    std::string value;
};

Query query(const std::string& subKey, long size = 200)
{
    std::array<char, 256> buffer{};
    buffer.fill('x');
    long told = size;
    const long result = RegQueryValueA(HKEY_CLASSES_ROOT, subKey.c_str(), buffer.data(), &told);
    return {result, buffer.data()};
}

TEST_F(DesktopShellTest, registryKeys_answerFromTheDesktopDatabases)
{
    const std::string textCommand = (desktop.root() / "bin/record-launch").string() + " text-viewer %f";
    struct Row {
        std::string subKey;
        long result;
        std::string value;
    };
    const Row rows[] = {
        {".txt", ERROR_SUCCESS, "text/plain"},
        {".htm", ERROR_SUCCESS, "text/html"},
        {"text/plain\\shell\\open\\command", ERROR_SUCCESS, textCommand},
        {"txtfile\\shell\\open\\command", ERROR_SUCCESS, textCommand},
        {"TXTFILE\\Shell\\Open\\Command", ERROR_SUCCESS, textCommand},
        {"gzfile\\shell\\open\\command", ERROR_SUCCESS, textCommand},
        {"mailto\\shell\\open\\command", ERROR_SUCCESS,
         (desktop.root() / "bin/record-launch").string() + " mail-client %u"},
        // A type the desktop knows but no program opens.
        {".orphan", ERROR_SUCCESS, "application/x-varida-orphan"},
        {"application/x-varida-orphan\\shell\\open\\command", ERROR_FILE_NOT_FOUND, ""},
        {"orphanfile\\shell\\open\\command", ERROR_FILE_NOT_FOUND, ""},
        {".unknownext", ERROR_FILE_NOT_FOUND, ""},
        {"txt_auto_file\\shell\\open\\command", ERROR_FILE_NOT_FOUND, ""},
        {"Folder\\readmefile\\shell\\open\\command", ERROR_FILE_NOT_FOUND, ""},
        {".", ERROR_FILE_NOT_FOUND, ""},
        {"", ERROR_FILE_NOT_FOUND, ""},
        {"txtfile", ERROR_FILE_NOT_FOUND, ""},
    };
    for (const Row& row : rows) {
        const Query answer = query(row.subKey);
        EXPECT_EQ(answer.result, row.result) << row.subKey;
        EXPECT_EQ(answer.value, row.value) << row.subKey;
    }
}

TEST_F(DesktopShellTest, valueLargerThanTheBuffer_failsAndLeavesItEmpty)
{
    // "text/plain" needs 11 bytes with its terminator.
    EXPECT_EQ(query(".txt", 11).result, ERROR_SUCCESS);
    const Query tooSmall = query(".txt", 10);
    EXPECT_EQ(tooSmall.result, ERROR_MORE_DATA);
    EXPECT_EQ(tooSmall.value, "");
    std::array<char, 8> buffer{'x', 'x', 0};
    long size = 8;
    EXPECT_NE(RegQueryValueA(12345, ".txt", buffer.data(), &size), ERROR_SUCCESS);
    EXPECT_EQ(buffer[0], '\0');
}

TEST_F(DesktopShellTest, openingAFile_startsItsRegisteredProgramWithThePath)
{
    const fs::path file = makeFile("with space/notes.txt");
    EXPECT_GT(ShellExecuteA(0, nullptr, file.c_str(), nullptr, nullptr, SW_SHOWNORMAL), 32);
    EXPECT_EQ(desktop.waitForLaunches(1), std::vector<std::string>{"text-viewer " + file.string()});
    ASSERT_EQ(Launches().size(), 1u);
    EXPECT_EQ(Launches()[0].target, file.string());
    EXPECT_EQ(Launches()[0].program, "varida-text.desktop");
}

TEST_F(DesktopShellTest, openingMailAndWebLinks_startsTheirSchemePrograms)
{
    EXPECT_GT(ShellExecuteA(0, nullptr, "mailto:jo@example.org", nullptr, nullptr, SW_SHOWNORMAL), 32);
    EXPECT_GT(ShellExecuteA(0, "open", "www.example.org/a b", nullptr, nullptr, SW_SHOWNORMAL), 32);
    const auto lines = desktop.waitForLaunches(2);
    EXPECT_THAT(lines, testing::UnorderedElementsAre("mail-client mailto:jo@example.org",
                                                     testing::StartsWith("web-browser http://www.example.org/a")));
}

TEST_F(DesktopShellTest, failures_giveTheShellsResultCodes)
{
    const fs::path orphan = makeFile("data.orphan");
    // Without a known extension the desktop goes by the content; these bytes are no type it knows.
    const fs::path unknown = makeFile("data.unknownext", std::string("\x00\x01\x02", 3));
    struct Row {
        std::string file;
        const char* operation;
        std::intptr_t result;
    };
    const Row rows[] = {
        {(desktop.root() / "files/missing.txt").string(), nullptr, 2},
        {(desktop.root() / "no-such-folder/missing.txt").string(), nullptr, 3},
        {"", nullptr, 2},
        {orphan.string(), nullptr, 31},
        {unknown.string(), nullptr, 31},
        {"nosuchscheme:whatever", nullptr, 31},
        {orphan.string(), "print", 31},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ShellExecuteA(0, row.operation, row.file.c_str(), nullptr, nullptr, SW_SHOWNORMAL), row.result)
            << row.file;
    }
    EXPECT_TRUE(Launches().empty());
}

TEST(Win32SystemTest, versionWindowsFolderAndDebugText)
{
    OSVERSIONINFOA info{};
    EXPECT_EQ(GetVersionExA(&info), 0); // the size field must be set
    info.dwOSVersionInfoSize = sizeof info;
    EXPECT_EQ(GetVersionExA(&info), 1);
    EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
    EXPECT_GE(info.dwMajorVersion, 5u);

    ::setenv("XDG_CONFIG_HOME", "/tmp/varida-config", 1);
    std::array<char, 64> folder{};
    EXPECT_EQ(GetWindowsDirectoryA(folder.data(), folder.size()), std::string("/tmp/varida-config/varida").size());
    EXPECT_STREQ(folder.data(), "/tmp/varida-config/varida");
    EXPECT_EQ(GetWindowsDirectoryA(folder.data(), 4), std::string("/tmp/varida-config/varida").size() + 1);

    testing::internal::CaptureStderr();
    OutputDebugStringA("Zephlink: one");
    OutputDebugStringA("two\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Zephlink: one\ntwo\n");
}

} // namespace

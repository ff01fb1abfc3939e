// A private freedesktop desktop for one test process: programs registered for a few file types and for
// web and mail links, whose command only records what it was asked to open (make-xdg-fixture.sh). GIO
// reads its databases once per process, so the tests of a process share one desktop (shared()); a test
// that needs the desktop changed makes its own in a child process (inChildProcess).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#ifndef VARIDA_SOURCE_DIR
#error "VARIDA_SOURCE_DIR must name the source tree"
#endif

namespace testing_support {

class XdgDesktop {
public:
    XdgDesktop()
    {
        char pattern[] = "/tmp/vx-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (made == nullptr) {
            ADD_FAILURE() << "cannot make a folder for the private desktop";
            return;
        }
        m_root = made;
        const std::string command =
            std::string("sh '") + VARIDA_SOURCE_DIR + "/tests/support/make-xdg-fixture.sh' '" + m_root.string() + "'";
        if (std::system(command.c_str()) != 0) {
            ADD_FAILURE() << "make-xdg-fixture.sh failed";
        }
        ::setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
        ::setenv("XDG_DATA_DIRS", (m_root / "dirs").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
        ::setenv("XDG_CONFIG_DIRS", (m_root / "dirs").c_str(), 1);
        // No session bus: launches need none, and looking for one can start helpers.
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    }
    ~XdgDesktop()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    XdgDesktop(const XdgDesktop&) = delete;
    XdgDesktop& operator=(const XdgDesktop&) = delete;

    // The desktop of this process, made at the first call and removed when the process ends.
    static XdgDesktop& shared()
    {
        static XdgDesktop desktop;
        return desktop;
    }

    const std::filesystem::path& root() const { return m_root; }

    // Forgets the launches recorded so far, so that a test sees only its own.
    void clearLaunches() const { std::ofstream(m_root / "launches.log", std::ios::trunc); }

    // Takes a program off the desktop; only before the first look-up of the process (inChildProcess).
    void removeProgram(const std::string& desktopFile)
    {
        std::filesystem::remove(m_root / "data/applications" / desktopFile);
        for (const char* list : {"config/mimeapps.list", "dirs/mimeapps.list"}) {
            std::ifstream in(m_root / list);
            std::string kept;
            for (std::string line; std::getline(in, line);) {
                if (line.find(desktopFile) == std::string::npos) {
                    kept += line + "\n";
                }
            }
            in.close();
            std::ofstream(m_root / list) << kept;
        }
    }

    // Makes a program's command longer than `length` characters; only before the first look-up (inChildProcess).
    void lengthenCommand(const std::string& desktopFile, std::size_t length)
    {
        const std::filesystem::path entry = m_root / "data/applications" / desktopFile;
        std::ifstream in(entry);
        std::string text;
        for (std::string line; std::getline(in, line);) {
            text += line + (line.starts_with("Exec=") ? " " + std::string(length, 'x') : "") + "\n";
        }
        in.close();
        std::ofstream(entry) << text;
    }

    // The lines the programs recorded so far ("<program> <arguments>").
    std::vector<std::string> launches() const
    {
        std::vector<std::string> lines;
        std::ifstream log(m_root / "launches.log");
        for (std::string line; std::getline(log, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    // Programs start on their own: waits until `count` launches were recorded, at most a few seconds.
    std::vector<std::string> waitForLaunches(std::size_t count) const
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::vector<std::string> lines = launches();
        while (lines.size() < count && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            lines = launches();
        }
        return lines;
    }

private:
    std::filesystem::path m_root;
};

// Makes the shared desktop before the first test of a test program: any test that opens a link window
// may make the process's first look-up, which fixes the desktop for the rest of the process.
class XdgDesktopEnvironment : public testing::Environment {
public:
    void SetUp() override { XdgDesktop::shared(); }
};

// Runs `work` in a child process of its own, whose first desktop look-up GIO answers from what `work`
// builds (for example a desktop of its own with a program removed); the test fails unless `work` answers
// true. What went wrong is written to standard error, which the failure shows.
inline void inChildProcess(const std::function<bool()>& work)
{
    // The fast style forks this process, whose GIO has read the shared desktop already.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool passed = work();
            std::error_code ignored;
            std::filesystem::remove_all(XdgDesktop::shared().root(), ignored);
            std::_Exit(passed ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace testing_support

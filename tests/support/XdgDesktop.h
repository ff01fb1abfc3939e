// A private freedesktop desktop for one test process: programs registered for a few file types and for
// web and mail links, whose command only records what it was asked to open (make-xdg-fixture.sh). GIO
// reads its databases once per process, so a test program builds one before its first look-up.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

    const std::filesystem::path& root() const { return m_root; }

    // Takes a program off the desktop; only before the first look-up of the process.
    void removeProgram(const std::string& desktopFile)
    {
        std::filesystem::remove(m_root / "data/applications" / desktopFile);
        const std::filesystem::path list = m_root / "config/mimeapps.list";
        std::ifstream in(list);
        std::string kept;
        for (std::string line; std::getline(in, line);) {
            if (line.find(desktopFile) == std::string::npos) {
                kept += line + "\n";
            }
        }
        in.close();
        std::ofstream(list) << kept;
    }

    // Makes a program's command longer than `length` characters; only before the first look-up.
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

} // namespace testing_support

// Window places and values kept in the settings file, and the object's bookkeeping.
#include "platform/classlib/SettingsFile.h"

#include "platform/runtime/Window.h"
#include "platform/settings/ProfileValues.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

class SettingsFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("varida-settingsfile-" + std::to_string(::getpid()) + "-" +
                                                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        m_file = (m_folder / "varida.INI").string();
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string contents() const
    {
        std::ifstream in(m_file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static rt::WindowDefinition definition(bool resizable)
    {
        rt::WindowDefinition window;
        window.caption = "Place";
        window.at = rt::Rect{10, 20, 200, 100};
        window.resizable = resizable;
        return window;
    }

    fs::path m_folder;
    std::string m_file;
};

TEST_F(SettingsFileTest, resizableWindowPlaceRoundTrips)
{
    cl::SettingsFile settings;
    settings.Setup(m_file);
    rt::Window saved(rt::WindowKind::MdiChild, definition(true), {});
    saved.outer.x = rt::duToPixelsX(30);
    saved.outer.y = rt::duToPixelsY(40);
    saved.setClientSize(rt::duToPixelsX(250), rt::duToPixelsY(120));
    settings.SaveWindow("BrowseVarida", saved);

    EXPECT_EQ(rt::GETINI("BrowseVarida", "Maximize", "?", m_file), "No");
    EXPECT_EQ(rt::GETINI("BrowseVarida", "XPos", "?", m_file), "30");
    EXPECT_EQ(rt::GETINI("BrowseVarida", "YPos", "?", m_file), "40");
    EXPECT_EQ(rt::GETINI("BrowseVarida", "Width", "?", m_file), "250");
    EXPECT_EQ(rt::GETINI("BrowseVarida", "Height", "?", m_file), "120");

    rt::Window restored(rt::WindowKind::MdiChild, definition(true), {});
    settings.RestoreWindow("BrowseVarida", restored);
    EXPECT_EQ(restored.outer, saved.outer);
    EXPECT_FALSE(restored.maximized);
}

TEST_F(SettingsFileTest, whatIsWrittenDependsOnTheWindowState)
{
    struct Case {
        bool resizable, maximized, iconized;
        std::vector<std::string> present, absent;
    };
    const Case cases[] = {
        {false, false, false, {"Maximize", "XPos", "YPos"}, {"Width", "Height"}},
        {true, true, false, {"Maximize"}, {"XPos", "YPos", "Width", "Height"}},
        {true, false, true, {}, {"Maximize", "XPos", "YPos", "Width", "Height"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string section = "Window" + std::to_string(++n);
        cl::SettingsFile settings;
        settings.Setup(m_file);
        rt::Window window(rt::WindowKind::Window, definition(c.resizable), {});
        window.maximized = c.maximized;
        window.iconized = c.iconized;
        settings.SaveWindow(section, window);
        for (const auto& entry : c.present) {
            EXPECT_NE(rt::GETINI(section, entry, "?", m_file), "?") << section << " " << entry;
        }
        for (const auto& entry : c.absent) {
            EXPECT_EQ(rt::GETINI(section, entry, "?", m_file), "?") << section << " " << entry;
        }
    }
    EXPECT_EQ(rt::GETINI("Window2", "Maximize", "?", m_file), "Yes");
}

TEST_F(SettingsFileTest, damagedPlaceIsIgnored)
{
    ASSERT_TRUE(rt::WriteIniValue("Odd", "XPos", "left", m_file));
    ASSERT_TRUE(rt::WriteIniValue("Odd", "YPos", "9", m_file));
    ASSERT_TRUE(rt::WriteIniValue("Odd", "Width", "-5", m_file));
    ASSERT_TRUE(rt::WriteIniValue("Odd", "Height", "50", m_file));
    cl::SettingsFile settings;
    settings.Setup(m_file);
    rt::Window window(rt::WindowKind::Window, definition(true), {});
    const rt::Rect before = window.outer;
    settings.RestoreWindow("Odd", window);
    EXPECT_EQ(window.outer, before);

    // Numbers far beyond any screen (or beyond an int) are as damaged as words.
    ASSERT_TRUE(rt::WriteIniValue("Huge", "XPos", "99999999999", m_file));
    ASSERT_TRUE(rt::WriteIniValue("Huge", "YPos", "10", m_file));
    ASSERT_TRUE(rt::WriteIniValue("Huge", "Width", "4294967396", m_file));
    ASSERT_TRUE(rt::WriteIniValue("Huge", "Height", "50", m_file));
    settings.RestoreWindow("Huge", window);
    EXPECT_EQ(window.outer, before);
}

TEST_F(SettingsFileTest, readValueLeavesTheTargetAloneWhenTheEntryIsMissing)
{
    cl::SettingsFile settings;
    settings.Setup(m_file);
    std::string target = "kept";
    EXPECT_FALSE(settings.ReadValue("BrowseVarida", "Tolvane:OrigWidth", target));
    EXPECT_EQ(target, "kept");
    EXPECT_TRUE(settings.WriteValue("BrowseVarida", "Tolvane:OrigWidth", "640"));
    EXPECT_TRUE(settings.ReadValue("BrowseVarida", "Tolvane:OrigWidth", target));
    EXPECT_EQ(target, "640");
    settings.WriteValue("BrowseVarida", "Tolvane:OrigHeight", "");
    EXPECT_TRUE(settings.ReadValue("BrowseVarida", "Tolvane:OrigHeight", target));
    EXPECT_EQ(target, "") << "an empty value is a value";
}

TEST_F(SettingsFileTest, bookkeepingIsWrittenAtTeardownAndReadAtSetup)
{
    {
        cl::SettingsFile settings;
        settings.Setup(m_file);
        EXPECT_TRUE(settings.sectors().empty()) << "a missing file is an empty list";
        rt::Window window(rt::WindowKind::Window, definition(false), {});
        settings.SaveWindow("Main", window);
        settings.WriteValue("BrowseVarida", "Tolvane:OrigWidth", "640");
        settings.Teardown();
    }
    EXPECT_EQ(rt::GETINI("__Dont_Touch_Me__", "Sectors", "?", m_file), "2");
    EXPECT_EQ(rt::GETINI("__Dont_Touch_Me__", "Sectors_1", "?", m_file), "Main,Window,3");
    EXPECT_EQ(rt::GETINI("__Dont_Touch_Me__", "Sectors_2", "?", m_file), "BrowseVarida,Values,1");

    cl::SettingsFile again;
    again.Setup(m_file);
    ASSERT_EQ(again.sectors().size(), 2u);
    EXPECT_EQ(again.sectors()[1].section, "BrowseVarida");
}

TEST_F(SettingsFileTest, threadsShareTheObject)
{
    cl::SettingsFile settings;
    settings.Setup(m_file);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) {
                settings.WriteValue("T" + std::to_string(t), "E" + std::to_string(i), std::to_string(i));
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < 4; ++t) {
        for (int i = 0; i < 20; ++i) {
            EXPECT_EQ(rt::GETINI("T" + std::to_string(t), "E" + std::to_string(i), "?", m_file), std::to_string(i));
        }
    }
    EXPECT_EQ(settings.sectors().size(), 4u);
}

} // namespace

TEST_F(SettingsFileTest, absurdPlacesAndSizes_openOnTheScreenWithinItsSize)
{
    // Without a backend the screen is 1280 by 1024 pixels; numbers are dialog units (6 by 13 pixels per 4 by 8).
    struct Case {
        const char* x;
        const char* y;
        const char* width;
        const char* height;
    };
    const Case cases[] = {
        {"5000", "5000", "", ""},        {"0", "0", "20000", "20000"}, {"5000", "100", "900000", "900000"},
        {"100", "900000", "300", "200"}, {"0", "0", "900000", "10"},   {"840", "600", "100", "100"},
    };
    const rt::Rect screen{0, 0, 1280, 1024};
    for (rt::WindowKind kind : {rt::WindowKind::Frame, rt::WindowKind::MdiChild, rt::WindowKind::Window}) {
        for (bool resizable : {true, false}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string("place ") + c.x + ", " + c.y + " size " + c.width + " x " + c.height +
                             (resizable ? " resizable" : "") + " kind " + std::to_string(static_cast<int>(kind)));
                ASSERT_TRUE(rt::WriteIniValue("Absurd", "XPos", c.x, m_file));
                ASSERT_TRUE(rt::WriteIniValue("Absurd", "YPos", c.y, m_file));
                ASSERT_TRUE(rt::WriteIniValue("Absurd", "Width", c.width, m_file));
                ASSERT_TRUE(rt::WriteIniValue("Absurd", "Height", c.height, m_file));
                cl::SettingsFile settings;
                settings.Setup(m_file);
                rt::WindowDefinition big = definition(resizable);
                big.at = rt::Rect{0, 0, 1000, 1000}; // designed larger than the screen
                for (const rt::WindowDefinition& designed : {definition(resizable), big}) {
                    rt::Window window(kind, designed, {});
                    settings.RestoreWindow("Absurd", window);
                    EXPECT_GE(window.outer.x, screen.x);
                    EXPECT_GE(window.outer.y, screen.y);
                    EXPECT_LE(window.outer.x + window.outer.width, screen.x + screen.width);
                    EXPECT_LE(window.outer.y + window.outer.height, screen.y + screen.height);
                    EXPECT_GT(window.clientWidth(), 0);
                    EXPECT_GT(window.clientHeight(), 0);
                }
            }
        }
    }
    // A place that fits stays exactly where it was saved.
    ASSERT_TRUE(rt::WriteIniValue("Fits", "XPos", "100", m_file));
    ASSERT_TRUE(rt::WriteIniValue("Fits", "YPos", "60", m_file));
    cl::SettingsFile settings;
    settings.Setup(m_file);
    rt::Window window(rt::WindowKind::Frame, definition(true), {});
    settings.RestoreWindow("Fits", window);
    EXPECT_EQ(window.outer.x, rt::duToPixelsX(100));
    EXPECT_EQ(window.outer.y, rt::duToPixelsY(60));
}

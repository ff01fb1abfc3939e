// The drag-whole-windows setting kept in the user profile.
#include "platform/win32/SystemParameters.h"

#include "platform/settings/ProfileValues.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

class SystemParametersTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("varida-spi-" + std::to_string(::getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        ::setenv("XDG_CONFIG_HOME", m_folder.c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(m_folder);
    }
    fs::path m_folder;
};

TEST_F(SystemParametersTest, setWithProfileUpdateIsKeptAndReadBack)
{
    std::int32_t value = -1;
    ASSERT_EQ(win32::SystemParametersInfoA(win32::SPI_GETDRAGFULLWINDOWS, 0, &value, 0), 1);
    EXPECT_EQ(value, 1) << "windows are dragged whole unless the profile says otherwise";

    std::int32_t scratch = 0;
    EXPECT_EQ(win32::SystemParametersInfoA(win32::SPI_SETDRAGFULLWINDOWS, 0, &scratch, 3), 1);
    EXPECT_EQ(rt::GETINI("Desktop", "DragFullWindows", "?", "desktop.INI"), "0");
    win32::SystemParametersInfoA(win32::SPI_GETDRAGFULLWINDOWS, 0, &value, 0);
    EXPECT_EQ(value, 0);

    win32::SystemParametersInfoA(win32::SPI_SETDRAGFULLWINDOWS, 1, &scratch, 3);
    EXPECT_EQ(rt::GETINI("Desktop", "DragFullWindows", "?", "desktop.INI"), "1");
    EXPECT_TRUE(win32::DragFullWindows());
}

TEST_F(SystemParametersTest, unknownActionsAndMissingPointersFail)
{
    EXPECT_EQ(win32::SystemParametersInfoA(0x1234, 0, nullptr, 0), 0);
    EXPECT_EQ(win32::SystemParametersInfoA(win32::SPI_GETDRAGFULLWINDOWS, 0, nullptr, 0), 0);
}

} // namespace

// Where settings files live: the XDG configuration folder, HOME, the account's home, and names used as given.
#include "platform/settings/ProfileLocation.h"

#include "SettingsTestFolder.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <optional>
#include <string>

namespace {

using settings_test::EnvironmentGuard;

std::string accountHome()
{
    const passwd* entry = ::getpwuid(::getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

TEST(ProfileLocation, folderComesFromXdgConfigHomeThenHomeThenTheAccount)
{
    struct Row {
        std::optional<std::string> xdgConfigHome, home;
        std::string expected;
    };
    const Row rows[] = {
        {"/x/config", "/h", "/x/config/varida"},
        {"/x/config/", "/h", "/x/config/varida"},
        {"", "/h", "/h/.config/varida"},
        {std::nullopt, "/h", "/h/.config/varida"},
        {"relative/config", "/h", "/h/.config/varida"},
        {std::nullopt, std::nullopt, accountHome() + "/.config/varida"},
        {"", "", accountHome() + "/.config/varida"},
    };
    for (const auto& row : rows) {
        EnvironmentGuard environment;
        environment.set("XDG_CONFIG_HOME", row.xdgConfigHome);
        environment.set("HOME", row.home);
        EXPECT_EQ(rt::profileDirectory(), row.expected)
            << row.xdgConfigHome.value_or("(unset)") << " / " << row.home.value_or("(unset)");
    }
}

TEST(ProfileLocation, bareNamesLiveInTheFolderAndOtherNamesAreUsedAsGiven)
{
    EnvironmentGuard environment;
    environment.set("XDG_CONFIG_HOME", "/x/config");
    struct Row {
        std::string name, expected;
    };
    const Row rows[] = {
        {"varida.INI", "/x/config/varida/varida.INI"},
        {"/etc/other.ini", "/etc/other.ini"},
        {"sub/other.ini", "sub/other.ini"},
        {"./other.ini", "./other.ini"},
        {"", ""},
        {".", ""},
        {"..", ""},
        {"sub/", ""},
        {"sub/..", ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(rt::profilePath(row.name), row.expected) << row.name;
    }
}

} // namespace

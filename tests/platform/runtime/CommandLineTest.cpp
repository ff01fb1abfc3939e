// Command-line switches: prefix matching without regard to case, separators, and "/" starting an argument.
#include "platform/runtime/CommandLine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

struct SwitchRow {
    std::vector<std::string> arguments;
    std::string switchText;
    std::string expected;
};

class CommandLine : public ::testing::Test {
protected:
    void TearDown() override { rt::setCommandLine(std::vector<std::string>{}); }
};

TEST_F(CommandLine, switchMatchesTheFirstArgumentThatBeginsWithIt)
{
    const SwitchRow rows[] = {
        {{"/ZLDebugList"}, "/ZLDebug", "ZLDebugList"},
        {{"/ZLDebugList"}, "/ZLDebugList", "ZLDebugList"},
        {{"/zldebug"}, "/ZLDebug", "zldebug"},
        {{"/ZLdbgReg"}, "/ZLdbg", "ZLdbgReg"},
        {{"/ZLdbg"}, "/ZLdbgReg", ""},
        {{"/XPCheck,/ZLDebug"}, "/ZLDebug", "ZLDebug"},
        {{"file.txt", "/XPCheck", "/ZLDebug"}, "/ZLDebug", "ZLDebug"},
        {{"/a/ZLDebug"}, "/ZLDebug", "ZLDebug"},
        {{"/a/zldebuglist/b"}, "/ZLDebugList", "zldebuglist"},
        {{"/NoZLDebug"}, "/ZLDebug", ""},
        {{"x,ZLDebug"}, "/ZLDebug", ""},
        {{"/ZLDebug", "/ZLDebugList"}, "/ZLDebug", "ZLDebug"},
        {{"/ZLDebugList", "/ZLDebug"}, "/ZLDebug", "ZLDebugList"},
        {{"/ZLDeb ug"}, "/ZLDebug", ""},
        {{"/ZLDebug"}, "", ""},
        {{}, "/ZLDebug", ""},
    };
    for (const auto& row : rows) {
        rt::setCommandLine(row.arguments);
        std::string shown;
        for (const auto& argument : row.arguments) {
            shown += "[" + argument + "]";
        }
        EXPECT_EQ(rt::CommandLineValue(row.switchText), row.expected) << shown << " asked " << row.switchText;
    }
}

TEST_F(CommandLine, argvLeavesTheProgramNameOut)
{
    const char* argv[] = {"/usr/bin/ZLDebug", "/XPCheck", nullptr};
    rt::setCommandLine(2, argv);
    EXPECT_EQ(rt::CommandLineValue("/ZLDebug"), "");
    EXPECT_EQ(rt::CommandLineValue("/xpcheck"), "XPCheck");

    rt::setCommandLine(1, argv);
    EXPECT_EQ(rt::CommandLineValue("/XPCheck"), "");
}

TEST_F(CommandLine, lookUpsFromManyThreadsSeeAWholeCommandLine)
{
    const std::vector<std::string> first{"/ZLDebug", "/XPCheck"};
    const std::vector<std::string> second{"/XPCheck", "/ZLDebug"};
    rt::setCommandLine(first);
    std::vector<std::thread> readers;
    std::atomic<int> torn{0};
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                if (rt::CommandLineValue("/ZLDebug") != "ZLDebug" || rt::CommandLineValue("/XPCheck") != "XPCheck") {
                    ++torn;
                }
            }
        });
    }
    for (int i = 0; i < 2000; ++i) {
        rt::setCommandLine(i % 2 ? first : second);
    }
    for (auto& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(torn.load(), 0);
}

} // namespace

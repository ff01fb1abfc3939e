// The program's main steps around the frame: help file, settings object, icon and the drag setting.
#include "app/ProgramModule.h"

#include "AppTestFolder.h"
#include "platform/runtime/Help.h"
#include "platform/runtime/Process.h"
#include "platform/settings/ProfileValues.h"
#include "platform/win32/SystemParameters.h"
#include "tests/support/RecordingBackend.h"
#include "tests/support/Watchdog.h"

#include <filesystem>

namespace {

using testing_support::RecordingBackend;
using testing_support::Watchdog;

class ProgramModuleTest : public app_testing::AppTestFolder {
protected:
    void SetUp() override
    {
        AppTestFolder::SetUp();
        rt::ResetModules();
        app::RegisterProgramModule();
    }
    void TearDown() override
    {
        rt::ResetModules();
        AppTestFolder::TearDown();
    }

    void runProgram(const std::function<void()>& frame)
    {
        Watchdog watchdog("program");
        rt::RunProcess(backend, [&] { app::RunProgram(frame); });
    }

    RecordingBackend backend;
};

TEST_F(ProgramModuleTest, dragSettingIsOffWhileTheProgramRunsAndOnAgainAfter)
{
    ASSERT_TRUE(rt::WriteIniValue("Desktop", "DragFullWindows", "1", "desktop.INI"));
    bool duringRun = true;
    runProgram([&] { duringRun = win32::DragFullWindows(); });
    EXPECT_FALSE(duringRun);
    EXPECT_EQ(rt::GETINI("Desktop", "DragFullWindows", "?", "desktop.INI"), "1");
}

TEST_F(ProgramModuleTest, dragSettingThatWasOffIsLeftAlone)
{
    ASSERT_TRUE(rt::WriteIniValue("Desktop", "DragFullWindows", "0", "desktop.INI"));
    bool duringRun = true;
    runProgram([&] { duringRun = win32::DragFullWindows(); });
    EXPECT_FALSE(duringRun);
    EXPECT_EQ(rt::GETINI("Desktop", "DragFullWindows", "?", "desktop.INI"), "0") << "not switched on at the end";
}

TEST_F(ProgramModuleTest, helpFileIconAndSettingsAreReadyForTheFrame)
{
    std::string helpFile;
    std::string settingsFile;
    runProgram([&] {
        helpFile = rt::RuntimeHelpFile();
        settingsFile = app::GlobalSettings().fileName();
        app::GlobalSettings().WriteValue("BrowseVarida", "Tolvane:OrigWidth", "600");
    });
    EXPECT_EQ(helpFile, "varida.hlp");
    EXPECT_EQ(settingsFile, "varida.INI");
    EXPECT_EQ(backend.programIcon(), "VORI.ICO");
    EXPECT_EQ(rt::GETINI("__Dont_Touch_Me__", "Sectors", "?", "varida.INI"), "1")
        << "the bookkeeping is written when the settings object is torn down";
    EXPECT_TRUE(std::filesystem::exists(m_folder / "config" / "varida" / "varida.INI"));
}

TEST_F(ProgramModuleTest, missingSettingsFileIsNoError)
{
    bool ran = false;
    runProgram([&] { ran = app::GlobalSettings().sectors().empty(); });
    EXPECT_TRUE(ran);
}

} // namespace

#include "ProgramModule.h"

#include "ItemFiles.h"
#include "UpdateProgress.h"
#include "platform/runtime/Help.h"
#include "platform/runtime/Process.h"
#include "platform/runtime/WindowFunctions.h"
#include "platform/win32/SystemParameters.h"

#include <cassert>
#include <memory>

namespace app {

namespace {

std::unique_ptr<cl::SettingsFile> globalSettings;

} // namespace

cl::SettingsFile& GlobalSettings()
{
    assert(globalSettings && "the settings object exists between the program module's set-up and its end");
    return *globalSettings;
}

void RegisterProgramModule()
{
    rt::ModuleHooks hooks;
    hooks.name = "varida";
    hooks.priority = 5;
    hooks.prepareThread = [] { Varida().clearBuffers(); };
    hooks.setup = [] { globalSettings = std::make_unique<cl::SettingsFile>(); };
    hooks.threadStart = [] { ProgramModule::ThreadStart(); };
    hooks.threadEnd = [] { ProgramModule::ThreadEnd(); };
    hooks.end = [] { globalSettings.reset(); };
    rt::RegisterModule(std::move(hooks));
}

void RunProgram(const std::function<void()>& frame)
{
    std::int32_t dragFullWindowsWasOn = 0;
    std::int32_t scratch = 0;
    rt::ShowHelp("varida.hlp", "");
    GlobalSettings().Setup("varida.INI", 0, 0);
    rt::SetProgramIcon("VORI.ICO");
    ShowDataFileUpdates();
    win32::SystemParametersInfoA(win32::SPI_GETDRAGFULLWINDOWS, 0, &dragFullWindowsWasOn, 0);
    if (dragFullWindowsWasOn == 1) {
        win32::SystemParametersInfoA(win32::SPI_SETDRAGFULLWINDOWS, 0, &scratch,
                                     win32::SPIF_UPDATEINIFILE | win32::SPIF_SENDCHANGE);
    }
    frame();
    GlobalSettings().Flush();
    if (dragFullWindowsWasOn == 1) {
        win32::SystemParametersInfoA(win32::SPI_SETDRAGFULLWINDOWS, 1, &scratch,
                                     win32::SPIF_UPDATEINIFILE | win32::SPIF_SENDCHANGE);
    }
    GlobalSettings().Teardown();
}

} // namespace app

// The program module: the process-wide settings object and the hooks the runtime calls for the process
// and for every thread.
#pragma once

#include "platform/classlib/SettingsFile.h"

#include <functional>

namespace app {

// The process's one settings object on "varida.INI"; exists from the module's set-up to its end.
cl::SettingsFile& GlobalSettings();

// Adds the program module to the runtime's module table (priority 5, ahead of the procedures' modules).
void RegisterProgramModule();

// The steps of the program's main code around the frame procedure `frame`: help file, settings, icon,
// the drag-whole-windows setting switched off for the run, the frame, and everything undone afterwards.
void RunProgram(const std::function<void()>& frame);

} // namespace app

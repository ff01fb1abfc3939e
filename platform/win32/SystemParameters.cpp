#include "SystemParameters.h"

#include "platform/runtime/Text.h"
#include "platform/settings/ProfileValues.h"

#include <atomic>
#include <cstdio>
#include <optional>

namespace win32 {

namespace {

// The platform's user profile: a settings file of its own beside the program's.
constexpr const char* ProfileFile = "desktop.INI";
constexpr const char* Section = "Desktop";
constexpr const char* Entry = "DragFullWindows";

// A value set without writing the profile holds for this process only. -1: none.
std::atomic<int> processValue{-1};

bool storedValue()
{
    // Linux desktops drag whole windows unless told otherwise.
    return rt::textToInteger(rt::GETINI(Section, Entry, "1", ProfileFile)) != 0;
}

} // namespace

bool DragFullWindows()
{
    const int value = processValue.load();
    return value >= 0 ? value != 0 : storedValue();
}

int SystemParametersInfoA(unsigned uiAction, unsigned uiParam, void* pvParam, unsigned fWinIni)
{
    switch (uiAction) {
    case SPI_GETDRAGFULLWINDOWS:
        if (pvParam == nullptr) {
            return 0;
        }
        *static_cast<std::int32_t*>(pvParam) = DragFullWindows() ? 1 : 0;
        return 1;
    case SPI_SETDRAGFULLWINDOWS: {
        const int value = uiParam != 0 ? 1 : 0;
        if ((fWinIni & SPIF_UPDATEINIFILE) == 0) {
            processValue = value;
            return 1;
        }
        const rt::ProfileWriteResult written = rt::WriteIniValue(Section, Entry, value ? "1" : "0", ProfileFile);
        if (!written.ok) {
            std::fprintf(stderr, "varida: %s\n", written.message.c_str());
            processValue = value;
            return 0;
        }
        processValue = -1;
        return 1;
    }
    default:
        return 0;
    }
}

} // namespace win32

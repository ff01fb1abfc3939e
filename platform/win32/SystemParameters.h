// The Windows system setting the program reads and changes: whether whole windows are dragged. On Linux
// it lives in the platform's user profile and decides how windows inside the frame move and resize.
#pragma once

#include <cstdint>

namespace win32 {

inline constexpr unsigned SPI_SETDRAGFULLWINDOWS = 0x25;
inline constexpr unsigned SPI_GETDRAGFULLWINDOWS = 0x26;
inline constexpr unsigned SPIF_UPDATEINIFILE = 1;
inline constexpr unsigned SPIF_SENDCHANGE = 2;

// Get: writes 1 or 0 into the LONG at `pvParam`. Set: `uiParam` 1 or 0; with SPIF_UPDATEINIFILE the value
// is kept in the user profile, otherwise for this process only. Returns 1 on success, 0 otherwise (an
// unknown action, a missing pointer, a profile that cannot be written).
int SystemParametersInfoA(unsigned uiAction, unsigned uiParam, void* pvParam, unsigned fWinIni);

// What windows inside the frame do while they are dragged, for the display backend.
bool DragFullWindows();

} // namespace win32

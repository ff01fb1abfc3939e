// The Windows shell and registry functions that links use, answered by the Linux desktop: the freedesktop
// MIME and default-application databases stand for HKEY_CLASSES_ROOT, and files, URLs and mail addresses
// open with the desktop's default program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace win32 {

using HKEY = std::intptr_t;
inline constexpr HKEY HKEY_CLASSES_ROOT = static_cast<HKEY>(0x80000000);

inline constexpr long ERROR_SUCCESS = 0;
inline constexpr long ERROR_FILE_NOT_FOUND = 2;
inline constexpr long ERROR_INVALID_HANDLE = 6;
inline constexpr long ERROR_MORE_DATA = 234;

// The default value of `subKey` under HKEY_CLASSES_ROOT into `value`, whose size in bytes the caller gives
// in `*valueSize` (the terminating zero included); on success `*valueSize` is the size used. Keys:
//   ".ext"                                 the MIME type registered for the extension;
//   "<mime/type>\shell\open\command"       the command line of the type's default program;
//   "<ext>file\shell\open\command"         the same for the type of the extension;
//   "<scheme>\shell\open\command"          the default program of a URL scheme ("mailto", "http").
// Returns ERROR_SUCCESS, ERROR_FILE_NOT_FOUND for any other key or an unregistered one, ERROR_MORE_DATA
// when the value does not fit. A failed query leaves `value` empty. Reads only.
long RegQueryValueA(HKEY key, const char* subKey, char* value, long* valueSize);

inline constexpr int SW_SHOWNORMAL = 1;

// Opens `file` (a path, a URL, or "mailto:...") with the desktop's default program for it, never through a
// shell. `operation` NULL or "open" is the default verb. The result is above 32 on success; otherwise a
// Windows shell error: 0 out of resources, 2 file not found, 3 path not found, 5 access denied, 8 out of
// memory, 27 an association that cannot be started, 31 no program associated.
std::intptr_t ShellExecuteA(std::intptr_t window, const char* operation, const char* file, const char* parameters,
                            const char* directory, int showCommand);

// What a launch opened and with which program, for scripts and tests that watch what the program starts.
struct Launch {
    std::string target;  // what was handed to the program (path or URL)
    std::string program; // the desktop entry of the program (for example "text-viewer.desktop")
};
std::vector<Launch> Launches();
void clearLaunches();

// The Windows version record.
struct OSVERSIONINFOA {
    std::uint32_t dwOSVersionInfoSize;
    std::uint32_t dwMajorVersion;
    std::uint32_t dwMinorVersion;
    std::uint32_t dwBuildNumber;
    std::uint32_t dwPlatformId;
    char szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFOA) == 148);

inline constexpr std::uint32_t VER_PLATFORM_WIN32_WINDOWS = 1;
inline constexpr std::uint32_t VER_PLATFORM_WIN32_NT = 2;

// Answers a current NT-family system (so no old command-length limits apply). Returns 0 and leaves the
// record alone when the caller's size field is not 148.
int GetVersionExA(OSVERSIONINFOA* info);

// The platform's stand-in for the Windows directory: the folder of the settings files. Returns the length
// written, the size needed (terminator included) when the buffer is too small, 0 when there is none.
unsigned GetWindowsDirectoryA(char* buffer, unsigned size);

// Debug text goes to standard error, one line per call.
void OutputDebugStringA(const char* text);

} // namespace win32

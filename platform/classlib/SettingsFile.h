// The class library's settings object: one settings file shared by every thread, window places, single
// values, and the object's own bookkeeping of the sections it writes.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {
class Window;
}

namespace cl {

class SettingsFile {
public:
    // Reads the bookkeeping kept in section "__Dont_Touch_Me__"; a missing file gives an empty list.
    // `storageKind` 0 is a settings file (the only kind there is); `extra` is unused.
    void Setup(std::string_view fileName, int storageKind = 0, int extra = 0);
    // Writes the bookkeeping back and forgets it.
    void Teardown();
    // Every value reaches the file when it is written, so there is nothing to flush.
    void Flush() {}

    // A window's place under `section`: "Maximize" ("Yes"/"No"); unless maximized "XPos" and "YPos"
    // and, for a resizable window, "Height" and "Width", in the window's units. Nothing for an iconized
    // window. Call on the window's thread.
    void SaveWindow(std::string_view section, const rt::Window& window);
    void RestoreWindow(std::string_view section, rt::Window& window);

    // A place of a window that is not a runtime window (the print preview), in pixels, kept by the same
    // rules: with `maximized` only "Maximize"; a position or size below zero is not known and not
    // written. RestorePlace leaves what is missing or out of range as it was in `place`.
    struct Place {
        bool maximized = false;
        int x = -1;
        int y = -1;
        int width = -1;
        int height = -1;
    };
    void SavePlace(std::string_view section, const Place& place);
    void RestorePlace(std::string_view section, Place& place);

    // `target` keeps its value when the entry is missing. True when the entry was there.
    bool ReadValue(std::string_view section, std::string_view entry, std::string& target);
    bool WriteValue(std::string_view section, std::string_view entry, std::string_view value);

    std::string fileName() const;

    // One line of the bookkeeping: a section this object writes, what it holds, and how many entries.
    struct Sector {
        std::string section;
        std::string kind; // "Window" or "Values"
        int entries = 0;
    };
    std::vector<Sector> sectors() const;

private:
    bool write(std::string_view section, std::string_view entry, std::string_view value);
    void note(std::string_view section, std::string_view kind, int entries);
    // A place as the section keeps it; parts missing or out of range stay -1 (m_mutex held).
    Place readPlace(std::string_view section) const;

    mutable std::mutex m_mutex; // the object's critical section
    std::string m_fileName;
    std::vector<Sector> m_sectors;
    bool m_reportedFailure = false;
};

} // namespace cl

#include "SettingsFile.h"

#include "platform/runtime/Geometry.h"
#include "platform/runtime/Process.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Window.h"
#include "platform/settings/ProfileValues.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace cl {

namespace {

constexpr std::string_view BookkeepingSection = "__Dont_Touch_Me__";
// Values never hold a line break, so this default tells a missing entry from every stored value.
constexpr std::string_view Missing = "\n";

std::vector<std::string> splitCommas(std::string_view text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        parts.emplace_back(
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) {
            return parts;
        }
        start = comma + 1;
    }
}

} // namespace

void SettingsFile::Setup(std::string_view fileName, int, int)
{
    std::lock_guard lock(m_mutex);
    m_fileName = std::string(fileName);
    m_sectors.clear();
    const auto count = rt::textToInteger(rt::GETINI(BookkeepingSection, "Sectors", "0", m_fileName));
    for (std::int64_t n = 1; n <= count && n <= 10000; ++n) {
        const std::string value = rt::GETINI(BookkeepingSection, "Sectors_" + rt::numberToText(n), Missing, m_fileName);
        if (value == Missing) {
            continue;
        }
        const auto parts = splitCommas(value);
        if (parts.size() == 3 && !parts[0].empty()) {
            m_sectors.push_back({parts[0], parts[1], static_cast<int>(rt::textToInteger(parts[2]))});
        }
    }
}

void SettingsFile::Teardown()
{
    std::lock_guard lock(m_mutex);
    if (m_fileName.empty()) {
        return;
    }
    write(BookkeepingSection, "Sectors", rt::numberToText(static_cast<std::int64_t>(m_sectors.size())));
    for (std::size_t n = 0; n < m_sectors.size(); ++n) {
        const Sector& sector = m_sectors[n];
        write(BookkeepingSection, "Sectors_" + rt::numberToText(static_cast<std::int64_t>(n + 1)),
              sector.section + "," + sector.kind + "," + rt::numberToText(std::int64_t{sector.entries}));
    }
    m_sectors.clear();
}

std::string SettingsFile::fileName() const
{
    std::lock_guard lock(m_mutex);
    return m_fileName;
}

std::vector<SettingsFile::Sector> SettingsFile::sectors() const
{
    std::lock_guard lock(m_mutex);
    return m_sectors;
}

bool SettingsFile::write(std::string_view section, std::string_view entry, std::string_view value)
{
    const rt::ProfileWriteResult result = rt::WriteIniValue(section, entry, value, m_fileName);
    if (!result.ok && !m_reportedFailure) {
        // Window places are a convenience: say once why they are not kept, and go on.
        m_reportedFailure = true;
        std::fprintf(stderr, "varida: %s\n", result.message.c_str());
    }
    return result.ok;
}

void SettingsFile::note(std::string_view section, std::string_view kind, int entries)
{
    for (Sector& sector : m_sectors) {
        if (rt::UPPER(sector.section) == rt::UPPER(section)) {
            sector.kind = std::string(kind);
            sector.entries = std::max(sector.entries, entries);
            return;
        }
    }
    m_sectors.push_back({std::string(section), std::string(kind), entries});
}

void SettingsFile::SaveWindow(std::string_view section, const rt::Window& window)
{
    std::lock_guard lock(m_mutex);
    if (m_fileName.empty() || window.iconized) {
        return;
    }
    int entries = 1;
    write(section, "Maximize", window.maximized ? "Yes" : "No");
    if (!window.maximized) {
        write(section, "XPos", rt::numberToText(std::int64_t{window.toUnitsX(window.outer.x)}));
        write(section, "YPos", rt::numberToText(std::int64_t{window.toUnitsY(window.outer.y)}));
        entries += 2;
        if (window.resizable) {
            write(section, "Height", rt::numberToText(std::int64_t{window.toUnitsY(window.clientHeight())}));
            write(section, "Width", rt::numberToText(std::int64_t{window.toUnitsX(window.clientWidth())}));
            entries += 2;
        }
    }
    note(section, "Window", entries);
}

SettingsFile::Place SettingsFile::readPlace(std::string_view section) const
{
    // A damaged file must not place a window far beyond any screen.
    auto number = [&](std::string_view entry) -> std::optional<int> {
        const std::string value = rt::GETINI(section, entry, Missing, m_fileName);
        if (value == Missing || !rt::NUMERIC(value)) {
            return std::nullopt;
        }
        const std::int64_t read = rt::textToInteger(value);
        if (read < 0 || read > 1'000'000) {
            return std::nullopt;
        }
        return static_cast<int>(read);
    };
    Place place;
    const std::string maximize = rt::GETINI(section, "Maximize", Missing, m_fileName);
    place.maximized = maximize != Missing && rt::UPPER(rt::CLIP(maximize)) == "YES";
    const auto x = number("XPos");
    const auto y = number("YPos");
    if (x && y) {
        place.x = *x;
        place.y = *y;
    }
    const auto height = number("Height");
    const auto width = number("Width");
    if (height && width && *height > 0 && *width > 0) {
        place.width = *width;
        place.height = *height;
    }
    return place;
}

void SettingsFile::RestoreWindow(std::string_view section, rt::Window& window)
{
    std::lock_guard lock(m_mutex);
    if (m_fileName.empty()) {
        return;
    }
    const Place place = readPlace(section);
    if (place.maximized) {
        window.maximized = true;
    }
    if (place.x >= 0) {
        window.outer.x = window.fromUnitsX(place.x);
        window.outer.y = window.fromUnitsY(place.y);
    }
    if (window.resizable && place.width > 0) {
        window.setClientSize(std::max(window.fromUnitsX(place.width), window.minWidth),
                             std::max(window.fromUnitsY(place.height), window.minHeight));
    }
    // A file written on a larger screen, or damaged, must not put the window out of reach or make it
    // larger than the screen. A window inside the frame is placed in the frame's client area.
    rt::Rect area = rt::ScreenArea();
    if (window.kind() == rt::WindowKind::MdiChild) {
        area.x = 0;
        area.y = 0;
    }
    window.keepWithin(area);
    window.markChanged();
}

void SettingsFile::SavePlace(std::string_view section, const Place& place)
{
    std::lock_guard lock(m_mutex);
    if (m_fileName.empty()) {
        return;
    }
    int entries = 1;
    write(section, "Maximize", place.maximized ? "Yes" : "No");
    if (!place.maximized && place.x >= 0 && place.y >= 0) {
        write(section, "XPos", rt::numberToText(std::int64_t{place.x}));
        write(section, "YPos", rt::numberToText(std::int64_t{place.y}));
        entries += 2;
        if (place.width > 0 && place.height > 0) {
            write(section, "Height", rt::numberToText(std::int64_t{place.height}));
            write(section, "Width", rt::numberToText(std::int64_t{place.width}));
            entries += 2;
        }
    }
    note(section, "Window", entries);
}

void SettingsFile::RestorePlace(std::string_view section, Place& place)
{
    std::lock_guard lock(m_mutex);
    if (m_fileName.empty()) {
        return;
    }
    const Place read = readPlace(section);
    if (read.maximized) {
        place.maximized = true;
    }
    if (read.x >= 0) {
        place.x = read.x;
        place.y = read.y;
    }
    if (read.width > 0) {
        place.width = read.width;
        place.height = read.height;
    }
}

bool SettingsFile::ReadValue(std::string_view section, std::string_view entry, std::string& target)
{
    std::lock_guard lock(m_mutex);
    if (m_fileName.empty()) {
        return false;
    }
    std::string value = rt::GETINI(section, entry, Missing, m_fileName);
    if (value == Missing) {
        return false;
    }
    target = std::move(value);
    return true;
}

bool SettingsFile::WriteValue(std::string_view section, std::string_view entry, std::string_view value)
{
    std::lock_guard lock(m_mutex);
    if (m_fileName.empty()) {
        return false;
    }
    const bool written = write(section, entry, value);
    if (written) {
        note(section, "Values", 1);
    }
    return written;
}

} // namespace cl

// A settings file's text as lines: finds one entry and changes it while every other byte stays as it was.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// Why a section, entry and value cannot be written to a settings file (they would change how other lines
// read); empty when they can. Names are taken without surrounding blanks.
std::string profileNameProblem(std::string_view section, std::string_view entry, std::string_view value);

class ProfileText {
public:
    explicit ProfileText(std::string_view text);

    // The value of the first matching entry in the first matching section; nothing when either is missing.
    // Names match without regard to case or surrounding blanks.
    std::optional<std::string> value(std::string_view section, std::string_view entry) const;

    // Replaces the entry's line, or adds the entry at the end of its section, or adds the section at the end
    // of the text. The names and value must have passed profileNameProblem.
    void setValue(std::string_view section, std::string_view entry, std::string_view value);

    std::string text() const;

private:
    struct Line {
        std::string content; // without its line ending
        std::string ending;  // "\n", "\r\n", or empty for a last line without one
    };
    struct Place {
        std::optional<std::size_t> header;
        std::optional<std::size_t> entry;
        std::size_t lastNonBlank = 0; // the header itself when the section has nothing else
    };

    Place find(std::string_view section, std::string_view entry) const;
    void endLastLine(std::size_t index);

    std::vector<Line> lines_;
    std::string newline_ = "\n";
};

} // namespace rt

// The help file: a UTF-8 text of topics, each under a line "[Context]".
//
// A line that holds only "[" name "]" (blanks around it ignored) starts the topic of that help context;
// contexts compare without regard to case, and the first topic of a name counts. The topic's first line is
// its title; the lines after it, up to the next topic, are its page, shown as written (an empty line between
// paragraphs). A page line that would read as a topic line is written with a "\" in front, which is not
// shown. Lines before the first topic are comments. Line ends may be LF or CR LF.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt::qt {

struct HelpTopic {
    std::string title;
    std::string page;
};

std::optional<HelpTopic> FindHelpTopic(std::string_view fileText, std::string_view context);

// Where the help file `name` is: an absolute name as it is, otherwise in the first of `folders` that holds
// it, the file name compared without regard to case. None when no folder holds it.
std::optional<std::filesystem::path> LocateHelpFile(const std::string& name,
                                                    const std::vector<std::filesystem::path>& folders);

} // namespace rt::qt

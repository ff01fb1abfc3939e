// Reading topics out of the help file and finding the file.
#include "HelpFile.h"

#include "platform/runtime/Text.h"

#include <system_error>

namespace rt::qt {

namespace {

std::string_view trimmed(std::string_view line)
{
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
        line.remove_prefix(1);
    }
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) {
        line.remove_suffix(1);
    }
    return line;
}

// The context a topic line names; none for any other line.
std::optional<std::string_view> topicName(std::string_view line)
{
    const std::string_view t = trimmed(line);
    if (t.size() < 3 || t.front() != '[' || t.back() != ']') {
        return std::nullopt;
    }
    const std::string_view name = trimmed(t.substr(1, t.size() - 2));
    if (name.empty() || name.find_first_of("[]") != std::string_view::npos) {
        return std::nullopt;
    }
    return name;
}

std::vector<std::string_view> lines(std::string_view text)
{
    std::vector<std::string_view> result;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        result.push_back(line);
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return result;
}

} // namespace

std::optional<HelpTopic> FindHelpTopic(std::string_view fileText, std::string_view context)
{
    const std::string wanted = UPPER(trimmed(context));
    if (wanted.empty()) {
        return std::nullopt;
    }
    const auto all = lines(fileText);
    std::size_t index = 0;
    for (; index < all.size(); ++index) {
        if (auto name = topicName(all[index]); name && UPPER(*name) == wanted) {
            break;
        }
    }
    if (index == all.size()) {
        return std::nullopt;
    }
    std::vector<std::string_view> body;
    for (++index; index < all.size() && !topicName(all[index]); ++index) {
        std::string_view line = all[index];
        if (!line.empty() && line.front() == '\\') {
            line.remove_prefix(1);
        }
        body.push_back(line);
    }
    while (!body.empty() && trimmed(body.front()).empty()) {
        body.erase(body.begin());
    }
    while (!body.empty() && trimmed(body.back()).empty()) {
        body.pop_back();
    }
    HelpTopic topic;
    if (!body.empty()) {
        topic.title = std::string(trimmed(body.front()));
        body.erase(body.begin());
    }
    while (!body.empty() && trimmed(body.front()).empty()) {
        body.erase(body.begin());
    }
    for (std::size_t i = 0; i < body.size(); ++i) {
        topic.page += body[i];
        if (i + 1 < body.size()) {
            topic.page += '\n';
        }
    }
    return topic;
}

std::optional<std::filesystem::path> LocateHelpFile(const std::string& name,
                                                    const std::vector<std::filesystem::path>& folders)
{
    const std::filesystem::path given(name);
    std::error_code error;
    if (given.is_absolute()) {
        if (std::filesystem::is_regular_file(given, error)) {
            return given;
        }
        return std::nullopt;
    }
    const std::string wantedName = UPPER(given.filename().string());
    for (const auto& folder : folders) {
        const std::filesystem::path directory = (folder / given).parent_path();
        if (std::filesystem::is_regular_file(folder / given, error)) {
            return folder / given;
        }
        // The program names its help file in whatever case it likes; the file on disk decides.
        for (std::filesystem::directory_iterator entry(directory, error), end; !error && entry != end;
             entry.increment(error)) {
            if (entry->is_regular_file(error) && UPPER(entry->path().filename().string()) == wantedName) {
                return entry->path();
            }
        }
        error.clear();
    }
    return std::nullopt;
}

} // namespace rt::qt

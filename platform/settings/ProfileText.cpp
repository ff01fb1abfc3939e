// Settings text parsing: "[section]" lines, "name=value" lines, and everything else kept untouched.
#include "ProfileText.h"

#include "platform/runtime/Text.h"

namespace rt {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool isBlankLine(std::string_view content)
{
    return trimmed(content).empty();
}

bool hasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// The section name of a "[name]" line; nothing for any other line.
std::optional<std::string_view> headerName(std::string_view content)
{
    std::string_view rest = trimmed(content);
    if (rest.empty() || rest.front() != '[') {
        return std::nullopt;
    }
    std::size_t close = rest.find(']');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    return trimmed(rest.substr(1, close - 1));
}

// The name of a "name=value" line; nothing for comments and lines without "=".
std::optional<std::string_view> entryName(std::string_view content)
{
    std::string_view rest = trimmed(content);
    if (rest.empty() || rest.front() == ';') {
        return std::nullopt;
    }
    std::size_t equals = rest.find('=');
    if (equals == std::string_view::npos) {
        return std::nullopt;
    }
    return trimmed(rest.substr(0, equals));
}

bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && UPPER(a) == UPPER(b);
}

std::string decodeValue(std::string_view afterEquals)
{
    std::string_view value = trimmed(afterEquals);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
}

// Quotes a value that reading would otherwise change (surrounding blanks, or quotes of its own).
std::string encodeValue(std::string_view value)
{
    bool quote = !value.empty() && (isBlank(value.front()) || isBlank(value.back()) ||
                                    (value.size() >= 2 && value.front() == '"' && value.back() == '"'));
    if (!quote) {
        return std::string(value);
    }
    std::string encoded;
    encoded.reserve(value.size() + 2);
    encoded += '"';
    encoded += value;
    encoded += '"';
    return encoded;
}

std::string quotedName(std::string_view name)
{
    return "\"" + std::string(name) + "\"";
}

} // namespace

std::string profileNameProblem(std::string_view section, std::string_view entry, std::string_view value)
{
    section = trimmed(section);
    entry = trimmed(entry);
    if (section.empty()) {
        return "The section name of a settings value cannot be empty.";
    }
    if (entry.empty()) {
        return "The entry name of a settings value cannot be empty.";
    }
    const std::string sectionProblem =
        "The section name " + quotedName(section) + " cannot be used in a settings file: ";
    if (section.find(']') != std::string_view::npos) {
        return sectionProblem + "it contains \"]\".";
    }
    if (hasLineBreak(section)) {
        return sectionProblem + "it contains a line break.";
    }
    const std::string entryProblem = "The entry name " + quotedName(entry) + " cannot be used in a settings file: ";
    if (entry.find('=') != std::string_view::npos) {
        return entryProblem + "it contains \"=\".";
    }
    if (hasLineBreak(entry)) {
        return entryProblem + "it contains a line break.";
    }
    if (entry.front() == '[' || entry.front() == ';') {
        return entryProblem + "it begins with \"" + entry.front() + "\".";
    }
    if (hasLineBreak(value)) {
        return "The value of " + quotedName(entry) + " cannot be written to a settings file: it contains a line break.";
    }
    return {};
}

ProfileText::ProfileText(std::string_view text)
{
    bool styleKnown = false;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        Line line;
        if (end == std::string_view::npos) {
            line.content = text;
            text = {};
        } else {
            std::size_t contentEnd = (end > 0 && text[end - 1] == '\r') ? end - 1 : end;
            line.content = text.substr(0, contentEnd);
            line.ending = text.substr(contentEnd, end + 1 - contentEnd);
            text.remove_prefix(end + 1);
            if (!styleKnown) {
                newline_ = line.ending;
                styleKnown = true;
            }
        }
        lines_.push_back(std::move(line));
    }
}

ProfileText::Place ProfileText::find(std::string_view section, std::string_view entry) const
{
    section = trimmed(section);
    entry = trimmed(entry);
    Place place;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (!place.header) {
            auto name = headerName(lines_[i].content);
            if (name && sameName(*name, section)) {
                place.header = i;
                place.lastNonBlank = i;
            }
            continue;
        }
        if (headerName(lines_[i].content)) {
            break;
        }
        if (!isBlankLine(lines_[i].content)) {
            place.lastNonBlank = i;
        }
        if (!place.entry) {
            auto name = entryName(lines_[i].content);
            if (name && sameName(*name, entry)) {
                place.entry = i;
            }
        }
    }
    return place;
}

std::optional<std::string> ProfileText::value(std::string_view section, std::string_view entry) const
{
    Place place = find(section, entry);
    if (!place.entry) {
        return std::nullopt;
    }
    const std::string& content = lines_[*place.entry].content;
    return decodeValue(std::string_view(content).substr(content.find('=') + 1));
}

void ProfileText::endLastLine(std::size_t index)
{
    if (lines_[index].ending.empty()) {
        lines_[index].ending = newline_;
    }
}

void ProfileText::setValue(std::string_view section, std::string_view entry, std::string_view value)
{
    Place place = find(section, entry);
    const std::string encoded = encodeValue(value);
    if (place.entry) {
        // Keep the name as the file spells it and the blanks behind "=", so only the value changes.
        std::string& content = lines_[*place.entry].content;
        std::size_t valueStart = content.find('=') + 1;
        while (valueStart < content.size() && isBlank(content[valueStart])) {
            ++valueStart;
        }
        content.replace(valueStart, std::string::npos, encoded);
        return;
    }
    Line entryLine{std::string(trimmed(entry)) + "=" + encoded, newline_};
    if (place.header) {
        endLastLine(place.lastNonBlank);
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(place.lastNonBlank + 1), std::move(entryLine));
        return;
    }
    if (!lines_.empty()) {
        endLastLine(lines_.size() - 1);
        if (!isBlankLine(lines_.back().content)) {
            lines_.push_back(Line{"", newline_});
        }
    }
    lines_.push_back(Line{"[" + std::string(trimmed(section)) + "]", newline_});
    lines_.push_back(std::move(entryLine));
}

std::string ProfileText::text() const
{
    std::string text;
    for (const Line& line : lines_) {
        text += line.content;
        text += line.ending;
    }
    return text;
}

} // namespace rt

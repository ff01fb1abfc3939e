// Reading scenario scripts: words and quoted texts, comments, and the argument rules of each command.
#include "ScenarioScript.h"

#include "HeadlessBackend.h"
#include "KeyNames.h"
#include "platform/runtime/Text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

namespace rt {

namespace {

struct Token {
    std::string text;
    bool quoted = false;
};

// Splits a line into words and quoted texts; in a quoted text \" is a quote and \\ a backslash. A "#"
// that starts a word begins a comment.
std::optional<std::vector<Token>> tokenize(std::string_view line, std::string& error, std::size_t& commentAt)
{
    std::vector<Token> tokens;
    commentAt = line.size();
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#') {
            commentAt = i;
            break;
        }
        Token token;
        if (c == '"') {
            token.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                    token.text += line[i + 1];
                    i += 2;
                } else if (line[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                } else {
                    token.text += line[i++];
                }
            }
            if (!closed) {
                error = "a quoted text is not closed";
                return std::nullopt;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '"') {
                token.text += line[i++];
            }
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

bool isInteger(const Token& token)
{
    std::string_view text = token.text;
    if (!text.empty() && text.front() == '-') {
        text.remove_prefix(1);
    }
    return !token.quoted && !text.empty() && text.size() <= 9 &&
           text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Argument kinds: T a control, list, text or name (a word or a quoted text), N a whole number, K a key
// name, B a button name, S a state of expect-state.
struct CommandRule {
    const char* name;
    const char* arguments;
    bool takesWith = false;
};

constexpr CommandRule rules[] = {
    {"click", "T", true},
    {"double-click", "T", true},
    {"click-cell", "TNN", true},
    {"double-click-cell", "TNN", true},
    {"click-header", "TN", true},
    {"click-border", "TN", true},
    {"press-header", "TN", true},
    {"move-over-header", "TN"},
    {"release-mouse", ""},
    {"type", "TT"},
    {"replace", "TT"},
    {"key", "K"},
    {"menu", "T"},
    {"move-mouse", "T"}, // or two numbers, checked below
    {"move-mouse-cell", "TNN"},
    {"resize-window", "TNN"},
    {"move-window", "TNN"},
    {"close-window", "T"},
    {"window", "T"},
    {"answer", "TB"},
    {"choose-file", "T"},
    {"cancel-file", ""},
    {"print-preview", "T"},
    {"close-preview", ""},
    {"expect-window", "T"},
    {"expect-no-window", "T"},
    {"expect-text", "TT"},
    {"expect-row", "TNT"},
    {"expect-header", "TT"},
    {"expect-selected", "TN"},
    {"expect-rows", "TN"},
    {"expect-all-rows", "TN"},
    {"expect-state", "TS"},
    {"expect-place", "TNNNN"},
    {"expect-window-place", "NNNN"},
    {"expect-look", "T"}, // and its checks, read by ParseLookExpectations
    {"expect-message", "T"},
    {"select", "TNN"},
    {"choose", "TT"},
    {"expect-rich", "T"},    // and its checks, read by ParseRichExpectations
    {"start", "T"},          // the program's command line; only as the first command
    {"expect-launch", "TT"}, // what was opened, with which program
    {"show", ""},
    {"wait", "N"},
};

constexpr const char* states[] = {"disabled", "enabled", "hidden", "visible", "checked", "unchecked", "focused"};

std::string usage(const CommandRule& rule)
{
    std::string text = rule.name;
    for (const char* kind = rule.arguments; *kind != '\0'; ++kind) {
        switch (*kind) {
        case 'N':
            text += " NUMBER";
            break;
        case 'K':
            text += " KEY";
            break;
        case 'B':
            text += " BUTTON";
            break;
        case 'S':
            text += " STATE";
            break;
        default:
            text += " TEXT";
            break;
        }
    }
    if (rule.takesWith) {
        text += " [with MODIFIERS]";
    }
    return text;
}

// Checks one argument; an empty result when it fits.
std::string checkArgument(char kind, const Token& token)
{
    switch (kind) {
    case 'N':
        return isInteger(token) ? std::string() : "\"" + token.text + "\" is not a whole number";
    case 'K':
        return KeyCodeFromName(token.text) ? std::string() : "there is no key \"" + token.text + "\"";
    case 'B':
        return ButtonFromName(token.text) != 0
                   ? std::string()
                   : "there is no button \"" + token.text + "\" (Ok, Yes, No, Abort, Retry, Ignore, Cancel, Help)";
    case 'S':
        return std::find_if(std::begin(states), std::end(states),
                            [&](const char* state) { return token.text == state; }) != std::end(states)
                   ? std::string()
                   : "there is no state \"" + token.text +
                         "\" (disabled, enabled, hidden, visible, checked, unchecked, focused)";
    default:
        return {};
    }
}

// The words of expect-rich; a flag stands alone, the others take that many values.
struct RichAspect {
    const char* word;
    const char* aspect;
    std::size_t values;
};

constexpr RichAspect richAspects[] = {
    {"bold", "bold", 0},           {"not-bold", "bold", 0},       {"italic", "italic", 0},
    {"not-italic", "italic", 0},   {"underline", "underline", 0}, {"not-underline", "underline", 0},
    {"font", "font", 1},           {"size", "size", 1},           {"charset", "charset", 1},
    {"color", "color", 1},         {"highlight", "highlight", 1}, {"align", "align", 1},
    {"bullet", "bullet", 1},       {"indents", "indents", 3},     {"tabs", "tabs", 1},
    {"selection", "selection", 2},
};

constexpr const char* RichLooks = "bold, not-bold, italic, not-italic, underline, not-underline, font NAME, size "
                                  "POINTS, charset N, color \"#RRGGBB\"|auto, highlight \"#RRGGBB\"|none, align "
                                  "left|center|right|justify, bullet 0-6, indents LEFT FIRST RIGHT, tabs \"T ...\", "
                                  "selection START END";

// Indexed by RICHALIGN's numbers.
constexpr const char* alignNames[] = {"", "left", "right", "center", "justify"};

std::optional<int> wholeNumber(std::string_view text)
{
    Token token{std::string(text), false};
    if (!isInteger(token)) {
        return std::nullopt;
    }
    return static_cast<int>(textToInteger(text));
}

std::string colorText(int color, const char* none)
{
    if (color < 0) {
        return none;
    }
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(color) & 0xFFFFFFU);
    return text;
}

// A bare "#" starts a comment, so a colour goes in quotes.
std::string colorUsage(std::string_view aspect)
{
    const std::string name(aspect);
    return "write " + name + " \"#RRGGBB\" (in quotes) or " + name + (aspect == "color" ? " auto" : " none");
}

std::string numbersText(const std::vector<int>& numbers)
{
    std::string text;
    for (const int number : numbers) {
        text += (text.empty() ? "" : " ") + std::to_string(number);
    }
    return text;
}

// One check's value in the words RichAspectValue gives, or an error.
std::optional<std::string> richValue(const RichAspect& aspect, const std::vector<std::string>& values,
                                     std::string& error)
{
    const std::string_view name = aspect.aspect;
    const std::string& first = values.empty() ? std::string() : values.front();
    const auto fail = [&](std::string message) -> std::optional<std::string> {
        error = std::move(message);
        return std::nullopt;
    };
    if (aspect.values == 0) {
        return aspect.word;
    }
    if (name == "font") {
        return first.empty() ? fail("write the font's name after font") : std::optional<std::string>(first);
    }
    if (name == "size") {
        const auto size = parseNumber(first);
        return size && *size > 0 ? std::optional<std::string>(numberToText(*size))
                                 : fail("\"" + first + "\" is no font size in points");
    }
    if (name == "charset" || name == "bullet") {
        const auto number = wholeNumber(first);
        const int last = name == "charset" ? 255 : RICHBULLET::UpperRoman;
        return number && *number >= 0 && *number <= last
                   ? std::optional<std::string>(std::to_string(*number))
                   : fail("\"" + first + "\" is no " + std::string(name) + " (0 to " + std::to_string(last) + ")");
    }
    if (name == "color" || name == "highlight") {
        const char* none = name == "color" ? "auto" : "none";
        if (first == none) {
            return first;
        }
        const bool hex = first.size() == 7 && first[0] == '#' &&
                         first.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        return hex ? std::optional<std::string>(UPPER(first)) : fail(colorUsage(name));
    }
    if (name == "align") {
        const auto known = std::find_if(std::begin(alignNames) + 1, std::end(alignNames),
                                        [&](const char* word) { return first == word; });
        return known != std::end(alignNames)
                   ? std::optional<std::string>(first)
                   : fail("there is no alignment \"" + first + "\" (left, center, right, justify)");
    }
    // Whole numbers: the indents, the selection, and the tab stops in one text.
    std::vector<std::string> parts = values;
    if (name == "tabs") {
        parts.clear();
        std::string part;
        for (const char c : first + " ") {
            if (c == ' ' || c == ',') {
                if (!part.empty()) {
                    parts.push_back(std::move(part));
                }
                part.clear();
            } else {
                part += c;
            }
        }
    }
    std::vector<int> numbers;
    for (const std::string& part : parts) {
        const auto number = wholeNumber(part);
        if (!number) {
            return fail("\"" + part + "\" is not a whole number");
        }
        numbers.push_back(*number);
    }
    return numbersText(numbers);
}

std::string trimmedSource(std::string_view line)
{
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = line.find_last_not_of(" \t\r");
    return std::string(line.substr(first, last - first + 1));
}

} // namespace

std::vector<RichExpectation> ParseLookExpectations(const std::vector<std::string>& words, std::string& error)
{
    constexpr const char* looks =
        "bold, not-bold, italic, not-italic, underline, not-underline, marked, not-marked, color \"#RRGGBB\" or "
        "auto, background \"#RRGGBB\" or none, cursor \"name\" or default";
    error.clear();
    std::vector<RichExpectation> checks;
    const auto isColour = [](const std::string& word) {
        return word.size() == 7 && word[0] == '#' && std::all_of(word.begin() + 1, word.end(), [](char c) {
                   return std::isxdigit(static_cast<unsigned char>(c));
               });
    };
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        bool flag = false;
        for (const char* aspect : {"bold", "italic", "underline", "marked"}) {
            if (word == aspect || word == std::string("not-") + aspect) {
                checks.push_back({aspect, word == aspect ? "yes" : "no"});
                flag = true;
            }
        }
        if (flag) {
            continue;
        }
        if (word == "color" || word == "background") {
            const char* none = word == "color" ? "auto" : "none";
            if (i + 1 >= words.size() || (!isColour(words[i + 1]) && words[i + 1] != none)) {
                error = word + " needs a colour \"#RRGGBB\" or " + none;
                return {};
            }
            std::string value = words[++i];
            std::transform(value.begin(), value.end(), value.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            checks.push_back({word, value == "AUTO" || value == "NONE" ? std::string(none) : value});
            continue;
        }
        if (word == "cursor") {
            if (i + 1 >= words.size()) {
                error = "cursor needs a cursor name, such as \"~hand2.cur\", or default";
                return {};
            }
            checks.push_back({word, words[++i]});
            continue;
        }
        error = "there is no look \"" + word + "\" (" + looks + ")";
        return {};
    }
    if (checks.empty()) {
        error = std::string("write expect-look CONTROL LOOK ... (") + looks + ")";
    }
    return checks;
}

std::vector<RichExpectation> ParseRichExpectations(const std::vector<std::string>& words, std::string& error)
{
    error.clear();
    std::vector<RichExpectation> checks;
    for (std::size_t i = 0; i < words.size();) {
        const auto aspect = std::find_if(std::begin(richAspects), std::end(richAspects),
                                         [&](const RichAspect& a) { return words[i] == a.word; });
        if (aspect == std::end(richAspects)) {
            error = "there is no look \"" + words[i] + "\" (" + RichLooks + ")";
            return {};
        }
        if (words.size() - i - 1 < aspect->values) {
            const std::string_view name = aspect->aspect;
            error = name == "color" || name == "highlight"
                        ? colorUsage(name)
                        : std::string(aspect->word) + " needs " + std::to_string(aspect->values) +
                              (aspect->values == 1 ? " value" : " values");
            return {};
        }
        const std::vector<std::string> values(words.begin() + static_cast<std::ptrdiff_t>(i + 1),
                                              words.begin() + static_cast<std::ptrdiff_t>(i + 1 + aspect->values));
        const auto value = richValue(*aspect, values, error);
        if (!value) {
            return {};
        }
        checks.push_back({aspect->aspect, *value});
        i += 1 + aspect->values;
    }
    if (checks.empty()) {
        error = std::string("write expect-rich TEXT LOOK ... (") + RichLooks + ")";
    }
    return checks;
}

std::string RichAspectValue(const RichSelection& look, std::string_view aspect)
{
    if (aspect == "bold") {
        return look.bold ? "bold" : "not-bold";
    }
    if (aspect == "italic") {
        return look.italic ? "italic" : "not-italic";
    }
    if (aspect == "underline") {
        return look.underline ? "underline" : "not-underline";
    }
    if (aspect == "font") {
        return look.fontName;
    }
    if (aspect == "size") {
        return numberToText(look.sizePoints);
    }
    if (aspect == "charset") {
        return std::to_string(look.charset);
    }
    if (aspect == "color") {
        return colorText(look.color, "auto");
    }
    if (aspect == "highlight") {
        return colorText(look.highlight, "none");
    }
    if (aspect == "align") {
        return look.alignment >= RICHALIGN::Left && look.alignment <= RICHALIGN::Justify
                   ? alignNames[look.alignment]
                   : std::to_string(look.alignment);
    }
    if (aspect == "bullet") {
        return std::to_string(look.bullet);
    }
    if (aspect == "indents") {
        return numbersText({look.leftIndent, look.firstLineIndent, look.rightIndent});
    }
    if (aspect == "tabs") {
        return numbersText(look.tabStops);
    }
    if (aspect == "selection") {
        return numbersText({look.start, look.end});
    }
    return {};
}

ParsedScenario ParseScenario(std::string_view script)
{
    ParsedScenario parsed;
    int lineNumber = 0;
    std::size_t start = 0;
    while (start <= script.size()) {
        const std::size_t end = std::min(script.find('\n', start), script.size());
        const std::string_view line = script.substr(start, end - start);
        start = end + 1;
        ++lineNumber;

        const auto fail = [&](std::string message) {
            parsed.errorLine = lineNumber;
            parsed.error = "line " + std::to_string(lineNumber) + ": " + message;
            return parsed;
        };
        std::string error;
        std::size_t commentAt = 0;
        auto tokens = tokenize(line, error, commentAt);
        if (!tokens) {
            return fail(error);
        }
        if (tokens->empty()) {
            continue;
        }
        if (tokens->front().quoted) {
            return fail("a line starts with a command, not a quoted text");
        }
        ScenarioCommand command;
        command.line = lineNumber;
        command.source = trimmedSource(line.substr(0, commentAt));
        command.name = tokens->front().text;
        tokens->erase(tokens->begin());

        const auto rule = std::find_if(std::begin(rules), std::end(rules),
                                       [&](const CommandRule& r) { return command.name == r.name; });
        if (rule == std::end(rules)) {
            return fail("there is no command \"" + command.name + "\"");
        }
        if (rule->takesWith && tokens->size() >= 2 && !(*tokens)[tokens->size() - 2].quoted &&
            (*tokens)[tokens->size() - 2].text == "with") {
            const auto key = MouseKeyFromName(tokens->back().text);
            if (!key) {
                return fail("\"" + tokens->back().text +
                            "\" is no mouse button or modifiers (Shift, Ctrl, Alt, Left, Right, Center, joined by +)");
            }
            command.mouseKey = *key;
            tokens->resize(tokens->size() - 2);
        }
        const std::string_view kinds = rule->arguments;
        const bool mousePoint =
            command.name == "move-mouse" && tokens->size() == 2 && isInteger((*tokens)[0]) && isInteger((*tokens)[1]);
        const bool numberedWindow = command.name == "window" && tokens->size() == 2 && isInteger((*tokens)[1]);
        if (command.name == "expect-look") {
            std::vector<std::string> words;
            for (std::size_t i = 1; i < tokens->size(); ++i) {
                words.push_back((*tokens)[i].text);
            }
            ParseLookExpectations(words, error);
            if (!error.empty()) {
                return fail(error);
            }
        } else if (numberedWindow) {
            const std::string& ordinal = (*tokens)[1].text;
            if (ordinal.empty() || ordinal[0] == '-' || ordinal.find_first_not_of('0') == std::string::npos) {
                return fail("windows of one caption are counted from 1");
            }
        } else if (command.name == "start" && !parsed.commands.empty()) {
            return fail("start must be the first command: it starts the program");
        } else if (command.name == "expect-rich") {
            std::vector<std::string> words;
            for (std::size_t i = 1; i < tokens->size(); ++i) {
                words.push_back((*tokens)[i].text);
            }
            ParseRichExpectations(words, error);
            if (!error.empty()) {
                return fail(error);
            }
        } else if (!mousePoint) {
            if (tokens->size() != kinds.size()) {
                return fail("write " + usage(*rule) + (command.name == "move-mouse" ? " or move-mouse X Y" : ""));
            }
            for (std::size_t i = 0; i < kinds.size(); ++i) {
                if (auto problem = checkArgument(kinds[i], (*tokens)[i]); !problem.empty()) {
                    return fail(problem);
                }
            }
        }
        for (auto& token : *tokens) {
            command.arguments.push_back(std::move(token.text));
        }
        parsed.commands.push_back(std::move(command));
    }
    return parsed;
}

} // namespace rt

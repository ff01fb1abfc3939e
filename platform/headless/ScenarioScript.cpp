// Reading scenario scripts: words and quoted texts, comments, and the argument rules of each command.
#include "ScenarioScript.h"

#include "HeadlessBackend.h"
#include "KeyNames.h"

#include <algorithm>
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
    {"type", "TT"},
    {"replace", "TT"},
    {"key", "K"},
    {"menu", "T"},
    {"move-mouse", "T"}, // or two numbers, checked below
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
    {"expect-rows", "TN"},
    {"expect-state", "TS"},
    {"expect-message", "T"},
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
        if (!mousePoint) {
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

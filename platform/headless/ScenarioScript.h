// The plain-text scenario language: one command per line, "#" comments, texts in double quotes.
#pragma once

#include "platform/runtime/Events.h"

#include <string>
#include <string_view>
#include <vector>

namespace rt {

struct ScenarioCommand {
    int line = 0;                       // from 1
    std::string source;                 // the line as written, without its comment
    std::string name;                   // "click", "expect-row" ...
    std::vector<std::string> arguments; // quotes removed; a trailing "with ..." clause is not among them
    int mouseKey = KEY::MouseLeft;      // the mouse button and modifiers of a "with" clause
};

struct ParsedScenario {
    std::vector<ScenarioCommand> commands;
    int errorLine = 0;
    std::string error; // empty when the whole script was read
    bool ok() const { return error.empty(); }
};

// Reads a script and checks every command's arguments (numbers, key names, button names, states), so a
// mistake is reported before the program starts. Reading stops at the first mistake.
ParsedScenario ParseScenario(std::string_view script);

} // namespace rt

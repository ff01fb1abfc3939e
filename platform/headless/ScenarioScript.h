// The plain-text scenario language: one command per line, "#" comments, texts in double quotes.
#pragma once

#include "platform/runtime/Events.h"
#include "platform/runtime/RichText.h"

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

// One check of expect-rich on the look at a rich-text box's selection: what it looks at ("bold", "size",
// "align" ...) and the value it expects, in the words a script writes ("not-bold", "14", "center").
struct RichExpectation {
    std::string aspect;
    std::string value;
};

// Reads expect-rich's checks (the words after the control); fills `error` when they do not fit.
std::vector<RichExpectation> ParseRichExpectations(const std::vector<std::string>& words, std::string& error);

// The value of one aspect of a look in the words of ParseRichExpectations.
std::string RichAspectValue(const RichSelection& look, std::string_view aspect);

// Reads expect-look's checks of a control's look: bold, not-bold, italic, not-italic, underline,
// not-underline, marked, not-marked (the focus marker: the box drawn around the control), color "#RRGGBB" or
// color auto, background "#RRGGBB" or background none. Aspects are "bold", "italic", "underline", "marked"
// (values "yes" and "no"), "color" and "background".
std::vector<RichExpectation> ParseLookExpectations(const std::vector<std::string>& words, std::string& error);

// Reads a script and checks every command's arguments (numbers, key names, button names, states), so a
// mistake is reported before the program starts. Reading stops at the first mistake.
ParsedScenario ParseScenario(std::string_view script);

} // namespace rt

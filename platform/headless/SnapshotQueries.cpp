// Look-ups in window snapshots shared by the description, the input simulator and the scenario runner.
#include "SnapshotQueries.h"

#include "platform/rtf/RtfReader.h"
#include "platform/runtime/Text.h"

#include <algorithm>
#include <vector>

namespace rt {

namespace {

bool isInteger(std::string_view text)
{
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        text.remove_prefix(1);
    }
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::string withoutQuestionMark(std::string_view label)
{
    label = trimBlanks(label);
    if (!label.empty() && label.front() == '?') {
        label.remove_prefix(1);
    }
    return UPPER(label);
}

const ControlSnapshot* byNumber(const WindowSnapshot& window, int number)
{
    for (const auto& control : window.controls) {
        if (control.number == number) {
            return &control;
        }
    }
    return nullptr;
}

// The chain of menu texts from the outermost menu down to `item`; menus without text (the menu bar) are
// left out.
std::vector<std::string> menuChain(const WindowSnapshot& window, const ControlSnapshot& item)
{
    std::vector<std::string> chain;
    const ControlSnapshot* current = &item;
    // A parent chain longer than the controls is a loop in the definitions.
    for (std::size_t steps = 0; current != nullptr && steps <= window.controls.size(); ++steps) {
        if (!current->text.empty()) {
            chain.push_back(current->text);
        }
        if (current->parent == 0 || current->parent == current->number) {
            break;
        }
        current = byNumber(window, current->parent);
    }
    std::reverse(chain.begin(), chain.end());
    return chain;
}

// "&" marks the mnemonic letter; "&&" is a literal "&".
std::string withoutMnemonics(std::string_view text)
{
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') {
                plain += '&';
                ++i;
            }
            continue;
        }
        plain += text[i];
    }
    return plain;
}

std::string readable(std::string_view text)
{
    std::string result(text);
    std::replace(result.begin(), result.end(), '|', ' ');
    return UPPER(trimBlanks(result));
}

} // namespace

std::string_view ControlKindName(ControlType type)
{
    switch (type) {
    case ControlType::STRSTRING:
    case ControlType::STRING:
        return "STRING";
    case ControlType::REGION:
        return "REGION";
    case ControlType::ENTRY:
        return "ENTRY";
    case ControlType::BUTTON:
        return "BUTTON";
    case ControlType::PROMPT:
        return "PROMPT";
    case ControlType::CHECK:
        return "CHECK";
    case ControlType::LIST:
        return "LIST";
    case ControlType::COMBO:
        return "COMBO";
    case ControlType::SPIN:
        return "SPIN";
    case ControlType::TEXT:
        return "TEXT";
    case ControlType::MenuItemKind:
        return "ITEM";
    case ControlType::RADIO:
        return "RADIO";
    case ControlType::DROPLIST:
        return "DROPLIST";
    case ControlType::DROPCOMBO:
        return "DROPCOMBO";
    case ControlType::SHEET:
        return "SHEET";
    case ControlType::TAB:
        return "TAB";
    case ControlType::GROUP:
        return "GROUP";
    case ControlType::OPTION:
        return "OPTION";
    case ControlType::PROGRESS:
        return "PROGRESS";
    case ControlType::BOX:
        return "BOX";
    case ControlType::IMAGE:
        return "IMAGE";
    case ControlType::MENU:
        return "MENU";
    case ControlType::TOOLBAR:
        return "TOOLBAR";
    }
    return "CONTROL";
}

const ControlSnapshot* FindControl(const WindowSnapshot& window, std::string_view name)
{
    name = trimBlanks(name);
    if (isInteger(name)) {
        return byNumber(window, static_cast<int>(textToInteger(name)));
    }
    const std::string wanted = withoutQuestionMark(name);
    if (wanted.empty()) {
        return nullptr;
    }
    for (const auto& control : window.controls) {
        if (withoutQuestionMark(control.label) == wanted) {
            return &control;
        }
    }
    return nullptr;
}

bool IsDisabled(const WindowSnapshot& window, const ControlSnapshot& control)
{
    const ControlSnapshot* current = &control;
    for (std::size_t steps = 0; current != nullptr && steps <= window.controls.size(); ++steps) {
        if (current->disabled) {
            return true;
        }
        if (current->parent == 0 || current->parent == current->number) {
            break;
        }
        current = byNumber(window, current->parent);
    }
    return false;
}

bool IsChecked(const WindowSnapshot& window, const ControlSnapshot& control)
{
    if (control.type == ControlType::CHECK) {
        return control.checked != 0;
    }
    if (control.type == ControlType::RADIO) {
        const ControlSnapshot* option = byNumber(window, control.parent);
        return option != nullptr && option->type == ControlType::OPTION && option->value == control.value;
    }
    return false;
}

bool IsChosenTab(const WindowSnapshot& window, const ControlSnapshot& control)
{
    if (control.type != ControlType::TAB) {
        return false;
    }
    const ControlSnapshot* sheet = byNumber(window, control.parent);
    if (sheet == nullptr) {
        return true;
    }
    // A sheet whose choice names none of its tabs shows its first tab.
    const ControlSnapshot* first = nullptr;
    for (const auto& candidate : window.controls) {
        if (candidate.type == ControlType::TAB && candidate.parent == sheet->number) {
            if (candidate.number == sheet->value) {
                return candidate.number == control.number;
            }
            if (first == nullptr) {
                first = &candidate;
            }
        }
    }
    return first == &control;
}

bool IsMenuControl(const ControlSnapshot& control)
{
    return control.type == ControlType::MENU || control.type == ControlType::MenuItemKind;
}

std::string MenuTextKey(std::string_view text)
{
    return UPPER(trimBlanks(withoutMnemonics(text)));
}

const ControlSnapshot* FindMenuItem(const WindowSnapshot& window, std::string_view path)
{
    std::vector<std::string> wanted;
    std::size_t start = 0;
    for (;;) {
        const auto bar = path.find('|', start);
        wanted.push_back(MenuTextKey(path.substr(start, bar == std::string_view::npos ? bar : bar - start)));
        if (bar == std::string_view::npos) {
            break;
        }
        start = bar + 1;
    }
    for (const auto& control : window.controls) {
        if (!IsMenuControl(control) || control.text.empty()) {
            continue;
        }
        const auto chain = menuChain(window, control);
        if (chain.size() != wanted.size()) {
            continue;
        }
        bool same = true;
        for (std::size_t i = 0; i < chain.size() && same; ++i) {
            same = MenuTextKey(chain[i]) == wanted[i];
        }
        if (same) {
            return &control;
        }
    }
    return nullptr;
}

std::string MenuPath(const WindowSnapshot& window, const ControlSnapshot& item)
{
    std::string path;
    for (const auto& text : menuChain(window, item)) {
        if (!path.empty()) {
            path += '|';
        }
        path += withoutMnemonics(text);
    }
    return path;
}

std::string ShownText(const ControlSnapshot& control)
{
    if (!control.richText) {
        return control.screenText;
    }
    std::string text = ReadableText(control.screenText);
    std::replace(text.begin(), text.end(), '\n', '|');
    return text;
}

bool TextContains(std::string_view text, std::string_view needle)
{
    const std::string wanted = readable(needle);
    return !wanted.empty() && readable(text).find(wanted) != std::string::npos;
}

} // namespace rt

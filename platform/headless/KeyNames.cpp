// Parsing key names and click modifiers into the runtime's key codes.
#include "KeyNames.h"

#include "platform/runtime/Events.h"
#include "platform/runtime/Text.h"

#include <string>
#include <vector>

namespace rt {

namespace {

struct NamedKey {
    const char* name;
    int code;
};

constexpr NamedKey namedKeys[] = {
    {"TAB", KEY::Tab},       {"ENTER", KEY::Enter},   {"RETURN", KEY::Enter},        {"ESCAPE", KEY::Escape},
    {"ESC", KEY::Escape},    {"SPACE", KEY::Space},   {"BACKSPACE", KEY::Backspace}, {"INSERT", KEY::Insert},
    {"INS", KEY::Insert},    {"DELETE", KEY::Delete}, {"DEL", KEY::Delete},          {"HOME", KEY::Home},
    {"END", KEY::End},       {"PAGEUP", KEY::PageUp}, {"PGUP", KEY::PageUp},         {"PAGEDOWN", KEY::PageDown},
    {"PGDN", KEY::PageDown}, {"UP", KEY::Up},         {"DOWN", KEY::Down},           {"LEFT", KEY::Left},
    {"RIGHT", KEY::Right},
};

std::optional<int> modifier(const std::string& part)
{
    if (part == "SHIFT") {
        return KEY::Shift;
    }
    if (part == "CTRL" || part == "CONTROL") {
        return KEY::Ctrl;
    }
    if (part == "ALT") {
        return KEY::Alt;
    }
    return std::nullopt;
}

std::optional<int> baseKey(const std::string& part)
{
    if (part.size() == 1 && ((part[0] >= 'A' && part[0] <= 'Z') || (part[0] >= '0' && part[0] <= '9'))) {
        return KEY::letter(part[0]);
    }
    if (part.size() >= 2 && part.size() <= 3 && part[0] == 'F') {
        const std::string digits = part.substr(1);
        if (digits.find_first_not_of("0123456789") == std::string::npos) {
            const int number = static_cast<int>(textToInteger(digits));
            if (number >= 1 && number <= 12) {
                return KEY::F1 + number - 1;
            }
        }
    }
    for (const auto& key : namedKeys) {
        if (part == key.name) {
            return key.code;
        }
    }
    return std::nullopt;
}

// The parts between "+", upper-cased; an empty part (a trailing "+" or "++") makes the name invalid.
std::optional<std::vector<std::string>> parts(std::string_view name)
{
    std::vector<std::string> result;
    std::size_t start = 0;
    for (;;) {
        const std::size_t plus = name.find('+', start);
        const std::string part = UPPER(name.substr(start, plus == std::string_view::npos ? plus : plus - start));
        if (part.empty() || part.find(' ') != std::string::npos) {
            return std::nullopt;
        }
        result.push_back(part);
        if (plus == std::string_view::npos) {
            return result;
        }
        start = plus + 1;
    }
}

} // namespace

std::optional<int> KeyCodeFromName(std::string_view name)
{
    const auto split = parts(name);
    if (!split) {
        return std::nullopt;
    }
    int modifiers = 0;
    for (std::size_t i = 0; i + 1 < split->size(); ++i) {
        const auto bit = modifier((*split)[i]);
        if (!bit || (modifiers & *bit) != 0) {
            return std::nullopt;
        }
        modifiers |= *bit;
    }
    const auto key = baseKey(split->back());
    if (!key) {
        return std::nullopt;
    }
    return *key | modifiers;
}

std::optional<int> MouseKeyFromName(std::string_view name)
{
    const auto split = parts(name);
    if (!split) {
        return std::nullopt;
    }
    int modifiers = 0;
    int button = 0;
    for (const auto& part : *split) {
        if (const auto bit = modifier(part)) {
            if ((modifiers & *bit) != 0) {
                return std::nullopt;
            }
            modifiers |= *bit;
            continue;
        }
        int named = 0;
        if (part == "LEFT") {
            named = KEY::MouseLeft;
        } else if (part == "RIGHT") {
            named = KEY::MouseRight;
        } else if (part == "CENTER" || part == "MIDDLE") {
            named = KEY::MouseCenter;
        } else {
            return std::nullopt;
        }
        if (button != 0) {
            return std::nullopt;
        }
        button = named;
    }
    return (button == 0 ? KEY::MouseLeft : button) | modifiers;
}

} // namespace rt

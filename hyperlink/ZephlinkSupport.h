// Property access and text helpers shared by the parts of the link class.
#pragma once

#include "platform/runtime/CommandLine.h"
#include "platform/runtime/ControlType.h"
#include "platform/runtime/Properties.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/WindowFunctions.h"

#include <optional>
#include <string>
#include <string_view>

namespace hyperlink::detail {

inline int property(int control, int prop, std::optional<int> index = std::nullopt)
{
    return static_cast<int>(rt::textToInteger(rt::GetProperty(control, prop, index)));
}

inline void setProperty(int control, int prop, int value, std::optional<int> index = std::nullopt)
{
    rt::SetProperty(control, prop, index, rt::numberToText(static_cast<std::int64_t>(value)));
}

inline int typeOf(int control)
{
    return property(control, PROP::Type);
}

inline constexpr int type(rt::ControlType kind)
{
    return static_cast<int>(kind);
}

inline std::string number(std::int64_t value)
{
    return rt::numberToText(value);
}

inline bool isBlank(std::string_view text)
{
    return rt::CLIP(text).empty();
}

// A fixed text of `capacity` characters keeps at most that many.
inline std::string cut(std::string_view text, std::size_t capacity)
{
    return rt::LEFT(text, capacity);
}

// A switch is on when some argument of the command line begins with it, case aside.
inline bool hasSwitch(std::string_view switchText)
{
    return !rt::CommandLineValue(switchText).empty();
}

} // namespace hyperlink::detail

// Small builders that keep the window definitions readable.
#pragma once

#include "platform/runtime/WindowDefinition.h"

#include <optional>
#include <string>

namespace app {

inline rt::ControlDefinition Item(int number, std::string label, rt::ControlType type, std::string text = {},
                                  std::optional<rt::Rect> at = std::nullopt)
{
    rt::ControlDefinition control;
    control.number = number;
    control.label = std::move(label);
    control.type = type;
    control.text = std::move(text);
    control.at = at;
    return control;
}

// A progress bar bound to a BYTE of 0 to 100.
inline rt::ControlDefinition PercentBar(int number, std::string label, rt::Rect at)
{
    rt::ControlDefinition bar = Item(number, std::move(label), rt::ControlType::PROGRESS, {}, at);
    bar.bindsVariable = true;
    bar.rangeLow = 0;
    bar.rangeHigh = 100;
    return bar;
}

} // namespace app

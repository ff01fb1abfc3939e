// Builders that keep the test programs' window definitions short.
#pragma once

#include "platform/runtime/WindowDefinition.h"

#include <string>

namespace testing_support {

inline rt::ControlDefinition control(int number, rt::ControlType type, std::string label, rt::Rect at,
                                     std::string text = {})
{
    rt::ControlDefinition definition;
    definition.number = number;
    definition.type = type;
    definition.label = std::move(label);
    definition.at = at;
    definition.text = std::move(text);
    return definition;
}

// A menu or menu item, nested in `parent`; menus take no place of their own.
inline rt::ControlDefinition menu(int number, rt::ControlType type, std::string label, int parent, std::string text,
                                  int standardAction = 0)
{
    rt::ControlDefinition definition;
    definition.number = number;
    definition.type = type;
    definition.label = std::move(label);
    definition.parent = parent;
    definition.text = std::move(text);
    definition.standardAction = standardAction;
    return definition;
}

// A tab of the sheet `sheet`; tabs take their place from the sheet.
inline rt::ControlDefinition tab(int number, int sheet)
{
    rt::ControlDefinition definition = control(number, rt::ControlType::TAB, "?TAB" + std::to_string(number), {});
    definition.at.reset();
    definition.parent = sheet;
    return definition;
}

} // namespace testing_support

// What the files of a window's view share: which controls are menu entries, and the property that names the
// kind of window an MDI sub-window shows.
#pragma once

#include "platform/runtime/ControlType.h"

namespace rt::qt {

inline bool isMenu(ControlType type)
{
    return type == ControlType::MENU || type == ControlType::MenuItemKind;
}

// The kind of window an MDI sub-window shows, so that a second one of a kind can be cascaded.
inline constexpr const char* KindProperty = "varidaWindowKind";

} // namespace rt::qt

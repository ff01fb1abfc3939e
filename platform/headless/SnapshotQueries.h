// Looking things up in window snapshots as a person reads a window: controls by label or number, states,
// menu paths.
#pragma once

#include "platform/runtime/Snapshot.h"

#include <string>
#include <string_view>

namespace rt {

// The name of a control kind as window definitions write it ("ENTRY", "BUTTON").
std::string_view ControlKindName(ControlType type);

// The control named by its number ("12", "-5") or its label ("?OK" or "OK", case ignored); null when the
// window has none.
const ControlSnapshot* FindControl(const WindowSnapshot& window, std::string_view name);

// The control or a control that contains it is disabled.
bool IsDisabled(const WindowSnapshot& window, const ControlSnapshot& control);

// A check box with a check mark, or a radio whose option group holds the radio's value.
bool IsChecked(const WindowSnapshot& window, const ControlSnapshot& control);

// A tab that its sheet shows.
bool IsChosenTab(const WindowSnapshot& window, const ControlSnapshot& control);

// A menu or menu item; these are listed apart from the window's other controls.
bool IsMenuControl(const ControlSnapshot& control);

// A menu text as compared in menu paths: "&" marks removed ("&&" stays one "&"), blanks around it
// removed, upper case.
std::string MenuTextKey(std::string_view text);

// The menu item whose path matches: texts of the menus leading to it and its own, joined by "|", compared
// with MenuTextKey. Null when none does.
const ControlSnapshot* FindMenuItem(const WindowSnapshot& window, std::string_view path);

// The path of a menu control as a person reads it ("File|Print Setup ...").
std::string MenuPath(const WindowSnapshot& window, const ControlSnapshot& item);

// The text a person reads in a control: for a rich-text box its readable text, with "|" for each paragraph
// end and line break; for any other control its screen text.
std::string ShownText(const ControlSnapshot& control);

// A text compared as a person would: blanks around it ignored, case ignored, "|" line breaks read as
// blanks. True when `needle` lies within `text`.
bool TextContains(std::string_view text, std::string_view needle);

} // namespace rt

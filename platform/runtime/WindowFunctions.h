// Creating, opening and closing windows, and working on the current window's controls and properties.
#pragma once

#include "ControlType.h"
#include "Geometry.h"
#include "RichText.h"
#include "Window.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class Queue;

// Create a window object from a window definition, not yet open. Unknown definitions are a programmer
// error and give null.
std::unique_ptr<Window> NewApplicationFrame(std::string_view resourceKey, std::string_view name,
                                            std::vector<Binding> bindings = {});
std::unique_ptr<Window> NewMdiChildWindow(std::string_view resourceKey, std::string_view name,
                                          std::vector<Binding> bindings = {});
std::unique_ptr<Window> NewWindow(std::string_view resourceKey, std::string_view name,
                                  std::vector<Binding> bindings = {});
std::unique_ptr<Window> NewReport(std::string_view resourceKey, std::string_view name,
                                  std::vector<Binding> bindings = {});
void OpenWindowObject(Window& window);
// Closes and releases the window, also when it was never opened.
void CloseWindowObject(std::unique_ptr<Window>& window);

// Properties of the current window (control 0) and its controls, as text.
std::string GetProperty(int control, int property, std::optional<int> index = std::nullopt);
void SetProperty(int control, int property, std::string_view value);
void SetProperty(int control, int property, std::optional<int> index, std::string_view value);
void SetPropertyFromVariable(int control, int property, const FieldRef& variable);
void SetPropertyFromField(int control, int property, Queue& queue, int field);
// The program's icon, for every window that names none.
void SetProgramIcon(std::string_view icon);

// Controls of the current window. Positions in the window's units.
int CreateControl(int number, ControlType type, int parent, const Rect& place);
void DestroyControls(int first, int last = 0);
void SetControlPosition(int control, int x, int y, int width, int height);
void GetControlPosition(int control, int& x, int& y, int& width, int& height);
void RedisplayControls(int first = 0, int last = 0);

// The rich-text box `control` of a window: the look at its selection as the backend last reported it, and
// an editing command carried out by the backend.
RichSelection RichTextSelection(const Window& window, int control);
RichResult RichTextCommand(const Window& window, int control, const RichCommand& command);
// The font families the desktop offers.
std::vector<std::string> FontFamilies();

// Drawing on the current window, in its units.
int GetPenColor();
void SetPenColor(int color);
void DrawBox(int x, int y, int width, int height, int fillColor);
void DrawTextItem(int x, int y, std::string_view text);
void EraseDrawing();

} // namespace rt

#include "WindowFunctions.h"

#include "Backend.h"
#include "Process.h"
#include "PropertyTable.h"
#include "Queue.h"

#include <cstdio>

namespace rt {

namespace {

std::unique_ptr<Window> make(WindowKind kind, std::string_view resourceKey, std::string_view name,
                             std::vector<Binding> bindings)
{
    const WindowDefinition* definition = FindWindowDefinition(resourceKey, name);
    if (definition == nullptr) {
        std::fprintf(stderr, "varida: there is no window definition %.*s / %.*s\n",
                     static_cast<int>(resourceKey.size()), resourceKey.data(), static_cast<int>(name.size()),
                     name.data());
        return nullptr;
    }
    return std::make_unique<Window>(kind, *definition, std::move(bindings));
}

} // namespace

std::unique_ptr<Window> NewApplicationFrame(std::string_view resourceKey, std::string_view name,
                                            std::vector<Binding> bindings)
{
    return make(WindowKind::Frame, resourceKey, name, std::move(bindings));
}

std::unique_ptr<Window> NewMdiChildWindow(std::string_view resourceKey, std::string_view name,
                                          std::vector<Binding> bindings)
{
    return make(WindowKind::MdiChild, resourceKey, name, std::move(bindings));
}

std::unique_ptr<Window> NewWindow(std::string_view resourceKey, std::string_view name, std::vector<Binding> bindings)
{
    return make(WindowKind::Window, resourceKey, name, std::move(bindings));
}

std::unique_ptr<Window> NewReport(std::string_view resourceKey, std::string_view name, std::vector<Binding> bindings)
{
    return make(WindowKind::Report, resourceKey, name, std::move(bindings));
}

void OpenWindowObject(Window& window)
{
    window.open();
}

void CloseWindowObject(std::unique_ptr<Window>& window)
{
    if (window) {
        window->close();
        window.reset();
    }
}

std::string GetProperty(int control, int property, std::optional<int> index)
{
    const Window* window = CurrentWindow();
    return window == nullptr ? std::string() : GetWindowProperty(*window, control, property, index);
}

RichSelection RichTextSelection(const Window& window, int control)
{
    const Control* box = window.control(control);
    return box != nullptr && box->richText ? box->richSelection : RichSelection{};
}

RichResult RichTextCommand(const Window& window, int control, const RichCommand& command)
{
    const Control* box = window.control(control);
    Backend* backend = CurrentBackend();
    if (box == nullptr || !box->richText || backend == nullptr) {
        return {};
    }
    return backend->richTextCommand(window.id(), control, command);
}

std::vector<std::string> FontFamilies()
{
    Backend* backend = CurrentBackend();
    return backend == nullptr ? std::vector<std::string>{} : backend->fontFamilies();
}

void SetProperty(int control, int property, std::string_view value)
{
    SetProperty(control, property, std::nullopt, value);
}

void SetProperty(int control, int property, std::optional<int> index, std::string_view value)
{
    if (Window* window = CurrentWindow()) {
        SetWindowProperty(*window, control, property, index, value);
    }
}

void SetPropertyFromVariable(int control, int property, const FieldRef& variable)
{
    SetProperty(control, property, variable.text());
}

void SetPropertyFromField(int control, int property, Queue& queue, int field)
{
    SetProperty(control, property, queue.QueueFieldReference(field).text());
}

void SetProgramIcon(std::string_view icon)
{
    if (Backend* backend = CurrentBackend()) {
        backend->setProgramIcon(std::string(icon));
    }
}

int CreateControl(int number, ControlType type, int parent, const Rect& place)
{
    Window* window = CurrentWindow();
    return window == nullptr ? 0 : window->createControl(number, type, parent, place);
}

void DestroyControls(int first, int last)
{
    if (Window* window = CurrentWindow()) {
        window->destroyControls(first, last);
    }
}

void SetControlPosition(int control, int x, int y, int width, int height)
{
    Window* window = CurrentWindow();
    Control* target = window == nullptr ? nullptr : window->control(control);
    if (target == nullptr) {
        return;
    }
    target->rect = {window->fromUnitsX(x), window->fromUnitsY(y), window->fromUnitsX(width),
                    window->fromUnitsY(height)};
    window->markChanged();
}

void GetControlPosition(int control, int& x, int& y, int& width, int& height)
{
    const Window* window = CurrentWindow();
    const Control* target = window == nullptr ? nullptr : window->control(control);
    if (target == nullptr) {
        x = y = width = height = 0;
        return;
    }
    x = window->toUnitsX(target->rect.x);
    y = window->toUnitsY(target->rect.y);
    width = window->toUnitsX(target->rect.width);
    height = window->toUnitsY(target->rect.height);
}

void RedisplayControls(int first, int last)
{
    if (Window* window = CurrentWindow()) {
        window->redisplay(first, last);
    }
}

int GetPenColor()
{
    const Window* window = CurrentWindow();
    return window == nullptr ? 0 : window->penColor;
}

void SetPenColor(int color)
{
    if (Window* window = CurrentWindow()) {
        window->penColor = color;
    }
}

void DrawBox(int x, int y, int width, int height, int fillColor)
{
    if (Window* window = CurrentWindow()) {
        DrawItem item;
        item.kind = DrawItem::Kind::Box;
        item.at = {window->fromUnitsX(x), window->fromUnitsY(y), window->fromUnitsX(width), window->fromUnitsY(height)};
        item.penColor = window->penColor;
        item.fillColor = fillColor;
        window->drawing.push_back(std::move(item));
        window->markChanged();
    }
}

void DrawTextItem(int x, int y, std::string_view text)
{
    if (Window* window = CurrentWindow()) {
        DrawItem item;
        item.kind = DrawItem::Kind::Text;
        item.at = {window->fromUnitsX(x), window->fromUnitsY(y), 0, 0};
        item.fontColor = window->fontColor;
        item.text = std::string(text);
        window->drawing.push_back(std::move(item));
        window->markChanged();
    }
}

void EraseDrawing()
{
    if (Window* window = CurrentWindow()) {
        window->drawing.clear();
        window->markChanged();
    }
}

} // namespace rt

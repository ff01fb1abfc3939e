// Finding what a handle names among the windows of the calling thread, for the window functions.
#pragma once

#include "WindowTypes.h"
#include "platform/runtime/PropertyTable.h"

#include <optional>

namespace rt {
class Control;
class Window;
} // namespace rt

namespace win32::detail {

struct Located {
    rt::Window* window = nullptr;
    rt::HandleTarget::Kind kind = rt::HandleTarget::Kind::Window;
    rt::Control* control = nullptr; // for a control's handle
};

// Empty when the handle names no open window, client area or control of the calling thread.
std::optional<Located> locate(HWND handle);

} // namespace win32::detail

#include "Messages.h"

#include "Process.h"
#include "Window.h"

#include <cstdio>
#include <cstdlib>

namespace rt {

int ShowMessage(std::string_view text, std::string_view caption, int icon, int buttons, int defaultButton)
{
    Backend* backend = CurrentBackend();
    if (backend == nullptr) {
        std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(caption.size()), caption.data(),
                     static_cast<int>(text.size()), text.data());
        return defaultButton != 0 ? defaultButton : BUTTON::Ok;
    }
    MessageRequest request;
    const Window* window = CurrentWindow();
    request.owner = window == nullptr ? 0 : window->id();
    request.text = std::string(text);
    request.caption = std::string(caption);
    request.icon = icon;
    request.buttons = buttons == 0 ? BUTTON::Ok : buttons;
    request.defaultButton = defaultButton;
    if (request.defaultButton == 0 || (request.defaultButton & request.buttons) == 0) {
        // The first button offered is the default.
        for (int button = 1; button <= BUTTON::Help; button <<= 1) {
            if ((request.buttons & button) != 0) {
                request.defaultButton = button;
                break;
            }
        }
    }
    return backend->showMessage(request);
}

void StopWithMessage(std::string_view text)
{
    const int answer = ShowMessage(std::string(text) + "||End the program?", "Stop", ICON::Hand,
                                   BUTTON::Abort | BUTTON::Ignore, BUTTON::Ignore);
    if (answer == BUTTON::Abort) {
        std::_Exit(1);
    }
}

} // namespace rt

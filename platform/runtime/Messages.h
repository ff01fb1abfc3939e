// Message boxes shown through the display backend.
#pragma once

#include "Backend.h"

#include <string_view>

namespace rt {

// A modal message box; "|" in the text starts a new line. Returns the button chosen (BUTTON::...).
int ShowMessage(std::string_view text, std::string_view caption = {}, int icon = ICON::None, int buttons = BUTTON::Ok,
                int defaultButton = 0);

// A message under the caption "Stop" that lets the user end the program; returns when the user goes on.
void StopWithMessage(std::string_view text);

} // namespace rt

// The keys a rich-text box answers by itself: Ctrl+B, Ctrl+I and Ctrl+U switch bold, italic and underline of
// the selection (or of what is typed next), Ctrl+L, Ctrl+E and Ctrl+R align its paragraphs left, centred and
// right.
#pragma once

#include "RichText.h"

#include <optional>

namespace rt {

// The command a key gives in a rich-text box whose selection has the look `look`; nothing for other keys.
std::optional<RichCommand> RichTextKeyCommand(const RichSelection& look, int keyCode);

} // namespace rt

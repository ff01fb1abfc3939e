// Mouse cursors named by the model: the default pointer and the pointing hand "~hand2.cur".
#pragma once

#include <QCursor>

#include <string>

namespace rt::qt {

inline constexpr int HandCursorSize = 32;
inline constexpr int HandHotSpotX = 13;
inline constexpr int HandHotSpotY = 3;

// The pointing hand: 32 by 32 pixels, black outline on white, the hot spot on the index finger's tip.
QCursor HandCursor();

// The cursor a control names: "~hand2.cur" (case ignored) is the hand; an empty or unknown name is the arrow.
QCursor CursorFromName(const std::string& name);

} // namespace rt::qt

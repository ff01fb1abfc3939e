// Where a dialog opens over the window that asked for it.
#pragma once

#include <QRect>

#include <optional>

namespace rt::qt {

// A place for a dialog whose frame (the window manager's border and title bar around `client`) must not
// cover `keep`, lies wholly in `screen` and has its middle over `over`: centred over `over` when that clears
// `keep`, else beside `keep` (below, above, right, left), nearest to the centre first, below before above on a tie.
// Nothing when none fits. `frame` holds the frame's widths around the client area (left, top, right, bottom).
std::optional<QRect> PlaceClearOf(const QRect& client, const QMargins& frame, const QRect& over, const QRect& keep,
                                  const QRect& screen);

} // namespace rt::qt

// The model's colours and fonts as Qt's.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>
#include <string>

namespace rt::qt {

// A colour number 0x00BBGGRR; none for COLOR:None and other negative numbers.
std::optional<QColor> ModelColor(int color);

// A font of the model: "MS Sans Serif" and the other Windows sans-serif names (and an empty name) are
// Liberation Sans where the desktop has it, otherwise the desktop's sans serif. A size in points becomes the
// pixel size at which the font is no wider than the windows were laid out for (so captions fit their
// controls); a size of 0 or less keeps `base`'s size. `style` is a weight (0 reads as regular) with the
// italic, underline and strike-out flags.
QFont ModelFont(const QFont& base, const std::string& name, int size, int style);

// A tool tip that shows `text` as written: Qt would read a text that looks like HTML as rich text.
QString PlainTip(const std::string& text);

// The window font: the font "MS Sans Serif" maps to, at a size in points (sized as ModelFont does).
QFont DesktopSansSerif(int pointSize);

} // namespace rt::qt

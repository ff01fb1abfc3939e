// Icons named by the model: the program icon drawn here, the rest from the desktop's icon theme.
#pragma once

#include <QIcon>

#include <string>

namespace rt::qt {

// The program's icon "VORI.ICO", drawn for this program.
QIcon ProgramIcon();

// The icon of a name: "VORI.ICO", a colour swatch "color:#RRGGBB" (a small filled square with a dark border),
// a name the desktop's icon theme has a standard icon for ("cut.ico" is edit-cut), or an image file that
// exists. Names are compared without regard to case. A null icon when none fits.
QIcon IconFromName(const std::string& name);

} // namespace rt::qt

// The program's window definitions, added to the runtime at start-up.
#pragma once

namespace app {

void AddFrameWindow();  // "varida$varida001" / "APPFRAME"
void AddBrowseWindow(); // "varida$varida002" / "QUICKWINDOW"
void AddUpdateWindow(); // "varida$varida004" / "QUICKWINDOW"
void AddAboutWindow();  // "varida$varida005" / "WINDOW"

// Every definition above (and those that later procedures add).
void AddWindowResources();

} // namespace app

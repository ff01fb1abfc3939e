// The program's window definitions, added to the runtime at start-up.
#pragma once

namespace rt {
struct ReportDefinition;
}

namespace app {

void AddFrameWindow();  // "varida$varida001" / "APPFRAME"
void AddBrowseWindow(); // "varida$varida002" / "QUICKWINDOW"
void AddUpdateWindow(); // "varida$varida004" / "QUICKWINDOW"
void AddAboutWindow();  // "varida$varida005" / "WINDOW"
// "varida$varida003" and "varida$varida006" / "PROGRESSWINDOW": the reports' progress window.
void AddReportWindows();

// The item report "REPORT" that both report procedures print.
rt::ReportDefinition ItemReportDefinition();

// Every definition above (and those that later procedures add).
void AddWindowResources();

} // namespace app

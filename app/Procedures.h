// The program's procedures, each run on the thread that calls it.
#pragma once

namespace app {

void Main();            // the application frame
void BrowseVarida();    // an item browse, on a thread of its own
void UpdateVarida();    // the item form, on the calling browse's thread
void about();           // the About window, on a thread of its own
void ReportVarida();    // the report of the item selected in the browse, on the browse's thread
void ReportVaridaAll(); // the report of every item, on a thread of its own
void ProgramMain();     // the program's main code

} // namespace app

namespace app {

// The modules of the procedures, after the program module in the module table.
void RegisterProcedureModules();

} // namespace app

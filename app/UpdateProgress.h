// The progress window of a data file's one-time update to this version's layout.
#pragma once

namespace app {

// "varida$varida007" / "UPDATEWINDOW": a line of text, a progress bar and the count of items done.
void AddUpdateProgressWindow();

// From now on, an update of a data file opened on a thread that shows windows shows the window while it runs.
void ShowDataFileUpdates();

} // namespace app

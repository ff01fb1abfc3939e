// The class library's print preview: shows a finished report's pages, prints them when the user asks, and
// keeps its window's place in the settings file.
#pragma once

#include "platform/report/PageModel.h"

#include <string>

namespace cl {

class SettingsFile;

class PrintPreview {
public:
    // The place is read from and written to section "_PreviewWindow_" of `settings`, which must outlive
    // the preview.
    void UseSettingsFile(SettingsFile& settings);

    // Shows the pages and waits until the preview closes; true when the user printed them. The pages are
    // copied, so the caller may free its own at once.
    bool Display(const rt::PageModel& pages);

    // Where the last Display printed to a PDF file; empty when it went to a printer or nothing printed.
    const std::string& PrintedPdf() const { return m_printedPdf; }

    int ZOOM = 100; // percent
    int ALLOWUSERZOOM = 0;
    int MAXIMIZE = 0;
    std::string TITLE = "Print Preview";

private:
    SettingsFile* m_settings = nullptr;
    std::string m_printedPdf;
};

} // namespace cl

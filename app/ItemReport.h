// What the two item report procedures share: one run of the item report, the body as report text, and
// the finished reports waiting to be shown.
#pragma once

#include "platform/report/PageModel.h"
#include "platform/report/ReportText.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rt {
class View;
}

namespace app {

// How one report procedure differs from the other.
struct ItemReportKind {
    std::string name;        // for the error reporter and the settings section
    std::string resourceKey; // of its progress window
    // The thread's view; `used` is set so that the thread's end closes it.
    std::unique_ptr<rt::View>* view;
    std::uint8_t* used;
    bool selectedOnly; // only the item whose number is in the record buffer
};

// Runs the report on the calling thread and stores the response in ResponseFromCallee.
void RunItemReport(const ItemReportKind& kind);

// The item body as the report prints it without the desktop's typesetter: a plain body has one paragraph
// per line.
rt::ReportText BodyToReportText(std::string_view body);

// Finished reports wait here for the window that shows and prints them. Any thread may call these.
void HandOverReport(rt::PageModel pages);
std::vector<rt::PageModel> TakeFinishedReports();

} // namespace app

// The class library's report controller: runs a report on its progress window, reading the records in
// slices on the window's timer and laying the printed bands out into pages.
#pragma once

#include "WindowController.h"
#include "platform/report/PageModel.h"
#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportEngine.h"

#include <memory>
#include <optional>

namespace cl {

class PrintPreview;
class RecordProcessor;

// The run starts at the progress window's first timer event and reads RECORDSPERCYCLE records on each.
// A range without records shows "No Records" and closes with Response::Cancelled; a finished run hands
// its pages to OnPagesReady and closes with Response::Completed; Cancel (a button action with response 2)
// closes at once and nothing is printed.
class ReportController : public WindowController {
public:
    // The parts must outlive the run. The preview is not shown yet; it may be null.
    void AttachParts(RecordProcessor& processor, const rt::ReportDefinition& report, PrintPreview* preview);

    int OnWindowEvent() override;
    // Frees the parts, then tears the window controller down.
    int Teardown() override;

    // The finished report. The library's own keeps the pages for PrintedPages and, with a preview attached
    // and SKIPPREVIEW 0, shows them in the preview (opening at ZOOM percent) until the user closes it.
    virtual void OnPagesReady(const rt::PageModel& pages);
    const std::optional<rt::PageModel>& PrintedPages() const { return m_printed; }

    RecordProcessor* PROCESSOR = nullptr;
    PrintPreview* PREVIEW = nullptr;
    int SKIPPREVIEW = 0;
    int ZOOM = 100;
    int RECORDSPERCYCLE = 20;

private:
    enum class State { Waiting, Reading, Done };

    void takeSlice();
    void finish();

    const rt::ReportDefinition* m_definition = nullptr;
    std::shared_ptr<const rt::Typesetter> m_typesetter; // outlives m_engine, which uses it
    std::optional<rt::ReportEngine> m_engine;
    std::optional<rt::PageModel> m_printed;
    State m_state = State::Waiting;
};

} // namespace cl

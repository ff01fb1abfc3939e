// The report controller: the run of a report on its progress window's timer.
#include "ReportController.h"

#include "PrintPreview.h"
#include "RecordProcessor.h"
#include "platform/runtime/Backend.h"
#include "platform/runtime/EventFunctions.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Process.h"

namespace cl {

void ReportController::AttachParts(RecordProcessor& processor, const rt::ReportDefinition& report,
                                   PrintPreview* preview)
{
    PROCESSOR = &processor;
    m_definition = &report;
    PREVIEW = preview;
    m_state = State::Waiting;
    m_printed.reset();
}

int ReportController::OnWindowEvent()
{
    const int result = WindowController::OnWindowEvent();
    // A timer event may still be queued behind Cancel; once a response is set nothing more is read.
    if (rt::CurrentEvent() == EVENT::Timer && m_state != State::Done && RESPONSE == 0) {
        takeSlice();
    }
    return result;
}

void ReportController::takeSlice()
{
    if (PROCESSOR == nullptr || m_definition == nullptr) {
        m_state = State::Done;
        CloseWithResponse(Response::Cancelled);
        return;
    }
    if (m_state == State::Waiting) {
        const RecordProcessor::OpenResult opened = PROCESSOR->Open();
        if (opened != RecordProcessor::OpenResult::Ready) {
            // Done first: timer events that arrive while the message is up must not start another run.
            m_state = State::Done;
            if (opened == RecordProcessor::OpenResult::NoRecords) {
                rt::ShowMessage("There are no records available to process.", "No Records", rt::ICON::Exclamation);
            }
            CloseWithResponse(Response::Cancelled);
            return;
        }
        rt::Backend* backend = rt::CurrentBackend();
        m_typesetter = backend != nullptr ? backend->typesetter() : nullptr;
        if (m_typesetter) {
            m_engine.emplace(*m_definition, *m_typesetter);
        } else {
            m_engine.emplace(*m_definition);
        }
        PROCESSOR->REPORT = &*m_engine;
        m_state = State::Reading;
    }
    for (int read = 0; read < RECORDSPERCYCLE; ++read) {
        const bool gotRecord = PROCESSOR->Next();
        if (!gotRecord && PROCESSOR->ReadFailed()) {
            // A report that stops where the file cannot be read would look complete; it is not printed.
            m_state = State::Done;
            PROCESSOR->REPORT = nullptr;
            CloseWithResponse(Response::Cancelled);
            return;
        }
        if (!gotRecord || PROCESSOR->ProcessRecord() == RecordProcessor::StopReading) {
            finish();
            return;
        }
        if (RESPONSE != 0) {
            // The record's processing closed the window.
            m_state = State::Done;
            PROCESSOR->REPORT = nullptr;
            return;
        }
    }
}

void ReportController::finish()
{
    m_state = State::Done;
    PROCESSOR->REPORT = nullptr;
    const rt::PageModel pages = m_engine->Finish();
    m_engine.reset();
    OnPagesReady(pages);
    CloseWithResponse(Response::Completed);
}

void ReportController::OnPagesReady(const rt::PageModel& pages)
{
    m_printed = pages;
    if (PREVIEW != nullptr && SKIPPREVIEW == 0) {
        if (ZOOM > 0) {
            PREVIEW->ZOOM = ZOOM;
        }
        PREVIEW->Display(pages);
    }
}

int ReportController::Teardown()
{
    if (PROCESSOR != nullptr) {
        PROCESSOR->REPORT = nullptr;
    }
    PROCESSOR = nullptr;
    PREVIEW = nullptr;
    m_definition = nullptr;
    m_engine.reset();
    return WindowController::Teardown();
}

} // namespace cl

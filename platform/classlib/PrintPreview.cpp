// The print preview: one blocking request to the backend, with the window's place kept between runs.
#include "PrintPreview.h"

#include "SettingsFile.h"
#include "platform/runtime/Backend.h"
#include "platform/runtime/Process.h"
#include "platform/runtime/Window.h"

#include <memory>

namespace cl {

namespace {

constexpr const char* PreviewSection = "_PreviewWindow_";

} // namespace

void PrintPreview::UseSettingsFile(SettingsFile& settings)
{
    m_settings = &settings;
}

bool PrintPreview::Display(const rt::PageModel& pages)
{
    m_printedPdf.clear();
    rt::Backend* backend = rt::CurrentBackend();
    if (backend == nullptr) {
        return false;
    }
    SettingsFile::Place place;
    if (m_settings != nullptr) {
        m_settings->RestorePlace(PreviewSection, place);
    }
    rt::PreviewRequest request;
    const rt::Window* window = rt::CurrentWindow();
    request.owner = window == nullptr ? 0 : window->id();
    request.pages = std::make_shared<const rt::PageModel>(pages);
    request.title = TITLE;
    request.maximized = MAXIMIZE != 0 || place.maximized;
    request.allowZoom = ALLOWUSERZOOM != 0;
    request.zoom = ZOOM > 0 ? ZOOM : 100;
    request.place = {place.x, place.y, place.width, place.height};

    const rt::PreviewAnswer answer = backend->showPreview(request);
    if (m_settings != nullptr) {
        m_settings->SavePlace(PreviewSection, {answer.maximized, answer.place.x, answer.place.y, answer.place.width,
                                               answer.place.height});
    }
    if (answer.printed) {
        m_printedPdf = answer.pdfPath;
    }
    return answer.printed;
}

} // namespace cl

// One run of the item report: the progress window, the controller that reads the items in number order,
// and the detail band printed for each.
#include "ItemReport.h"

#include "FocusHighlighter.h"
#include "ItemFiles.h"
#include "ProgramModule.h"
#include "WindowResources.h"
#include "platform/classlib/PrintPreview.h"
#include "platform/classlib/RecordProcessor.h"
#include "platform/classlib/ReportController.h"
#include "platform/classlib/StepScale.h"
#include "platform/data/View.h"
#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportValues.h"
#include "platform/rtf/RtfReader.h"
#include "platform/runtime/Properties.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/WindowFunctions.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace app {

namespace {

enum ProgressControls { Thermometer = 1, UserString = 2, PercentText = 3, CancelButton = 4 };
constexpr int DetailBand = 3;

rt::ReportValues itemValues()
{
    const ItemRecord& record = ItemRecordBuffer();
    const std::string_view body = ItemBody();
    rt::ReportValues values;
    values.texts["ZOR:ITEM"] = std::string(body);
    values.texts["ZOR:ID"] = std::to_string(record.ID);
    values.texts["ZOR:KEYWORDS"] = rt::CLIP(record.KEYWORDS.view());
    values.texts["ZOR:SUBJECT"] = std::string(record.SUBJECT.view());
    values.texts["ZOR:ITEMFILENAME"] = std::string(record.ITEMFILENAME.view());
    values.richTexts["ZOR:ITEM"] = BodyToReportText(body);
    return values;
}

class ItemProcess : public cl::RecordProcessor {
public:
    int ProcessRecord() override
    {
        const int result = cl::RecordProcessor::ProcessRecord();
        if (REPORT != nullptr) {
            REPORT->PrintBand(DetailBand, itemValues());
        }
        return result;
    }
};

class ItemReportController : public cl::ReportController {
public:
    ItemReportController(const ItemReportKind& kind, rt::Window& window, std::uint8_t& thermometer)
        : m_kind(kind), m_window(window), m_thermometer(thermometer)
    {
    }

    int Setup() override
    {
        ThreadData& data = Thread();
        data.ThreadErrors->TrackProcedure(m_kind.name);
        REQUEST = data.RequestToCallee;
        const int result = cl::ReportController::Setup();
        if (result != 0) {
            return result;
        }
        FIRSTFIELD = 1;
        VCRREQUEST = &data.NavigationRequest;
        ERRORS = data.ThreadErrors.get();
        data.RequestToCallee = 0;
        data.ResponseFromCallee = 0;
        data.ItemFileRelationsRef->OpenFiles();
        FILESOPENED = 1;
        rt::OpenWindowObject(m_window);
        WINDOW = &m_window;
        OPENED = 1;
        GlobalSettings().RestoreWindow(m_kind.name, m_window);
        m_step.Setup(cl::StepScale::Progress);
        m_process.Setup(reportView(), *data.ItemFileRelationsRef, PercentText, Varida().field(ZOR::ID), m_step,
                        rt::FieldRef(rt::FieldType::Byte, std::as_writable_bytes(std::span(&m_thermometer, 1))));
        m_process.AddKeyOrder(ZOR::IDKEY);
        if (m_kind.selectedOnly) {
            m_process.LimitToCurrentValue(ZOR::ID);
        }
        AddButtonAction(CancelButton, 2);
        AttachParts(m_process, m_definition, &m_preview);
        rt::SetProperty(UserString, PROP::Text, "");
        data.ItemFileRelationsRef->SwitchQuickScan(true, true);
        rt::SetProperty(0, PROP::Timer, "10");
        SKIPPREVIEW = 0;
        ZOOM = 100;
        m_preview.UseSettingsFile(GlobalSettings());
        m_preview.ALLOWUSERZOOM = 1;
        m_preview.MAXIMIZE = 1;
        m_preview.TITLE = m_definition.title;
        RegisterAlerts();
        return result;
    }

    int Teardown() override
    {
        if (const int result = cl::ReportController::Teardown(); result != 0) {
            return result;
        }
        ThreadData& data = Thread();
        if (FILESOPENED != 0) {
            data.ItemFileRelationsRef->CloseFiles();
        }
        if (OPENED != 0) {
            GlobalSettings().SaveWindow(m_kind.name, m_window);
        }
        m_step.Teardown();
        data.ThreadErrors->TrackProcedure({}, true);
        return 0;
    }

    int OnSelected() override
    {
        m_highlighter.OnSelected();
        return cl::ReportController::OnSelected();
    }

    ItemProcess& process() { return m_process; }

private:
    rt::View& reportView()
    {
        if (!*m_kind.view) {
            *m_kind.view = std::make_unique<rt::View>(Varida());
        }
        return **m_kind.view;
    }

    const ItemReportKind& m_kind;
    rt::Window& m_window;
    std::uint8_t& m_thermometer;
    rt::ReportDefinition m_definition = ItemReportDefinition();
    ItemProcess m_process;
    cl::StepScale m_step;
    cl::PrintPreview m_preview;
    FocusHighlighter m_highlighter;
};

std::mutex finishedMutex;
std::vector<rt::PageModel> finishedReports;

} // namespace

void RunItemReport(const ItemReportKind& kind)
{
    *kind.used = 1;
    std::uint8_t thermometer = 0;
    std::unique_ptr<rt::Window> window =
        rt::NewWindow(kind.resourceKey, "PROGRESSWINDOW",
                      {rt::FieldRef(rt::FieldType::Byte, std::as_writable_bytes(std::span(&thermometer, 1)))});
    {
        ItemReportController controller(kind, *window, thermometer);
        Thread().ResponseFromCallee = static_cast<std::uint8_t>(controller.Execute());
        if (controller.PrintedPages()) {
            HandOverReport(*controller.PrintedPages());
        }
        controller.process().Destroy();
    }
    rt::CloseWindowObject(window);
}

namespace {

// A body written by the item form's editor: its paragraphs and runs keep their look on paper.
rt::ReportText RichBodyToReportText(std::string_view body)
{
    rt::ReportText text;
    for (const rt::RichParagraph& source : rt::ReadRtf(body).paragraphs) {
        rt::ReportParagraph paragraph;
        paragraph.alignment = static_cast<rt::ReportAlignment>(source.alignment);
        for (const rt::RichRun& run : source.runs) {
            rt::ReportFont font;
            font.name = run.format.fontName;
            font.points = run.format.sizePoints;
            font.bold = run.format.bold;
            font.italic = run.format.italic;
            font.underline = run.format.underline;
            if (run.format.color) {
                font.colour = (std::uint32_t{run.format.color->red} << 16) |
                              (std::uint32_t{run.format.color->green} << 8) | run.format.color->blue;
            }
            paragraph.runs.push_back({run.text, font});
        }
        text.paragraphs.push_back(std::move(paragraph));
    }
    return text;
}

} // namespace

rt::ReportText BodyToReportText(std::string_view body)
{
    if (body.starts_with("{\\rtf")) {
        return RichBodyToReportText(body);
    }
    rt::ReportText text;
    std::size_t start = 0;
    while (start <= body.size()) {
        const std::size_t end = body.find_first_of("\r\n", start);
        const std::string_view line = body.substr(start, end == std::string_view::npos ? body.npos : end - start);
        rt::ReportParagraph paragraph;
        paragraph.runs.push_back({std::string(line), rt::ReportFont{}});
        text.paragraphs.push_back(std::move(paragraph));
        if (end == std::string_view::npos) {
            break;
        }
        // "\r\n" ends one line, not two.
        start = end + (body.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    if (body.empty()) {
        text.paragraphs.clear();
    }
    return text;
}

void HandOverReport(rt::PageModel pages)
{
    const std::lock_guard lock(finishedMutex);
    finishedReports.push_back(std::move(pages));
}

std::vector<rt::PageModel> TakeFinishedReports()
{
    const std::lock_guard lock(finishedMutex);
    return std::exchange(finishedReports, {});
}

} // namespace app

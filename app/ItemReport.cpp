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
#include "platform/report/BodyText.h"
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
    values.bodies["ZOR:ITEM"] = rt::ReadRtf(body);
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

rt::ReportText BodyToReportText(std::string_view body)
{
    return rt::ReportTextOf(rt::ReadRtf(body));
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

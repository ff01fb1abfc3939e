// The item browse: every item in ascending number, narrowed by the search, with insert, change, delete
// and print through the item form and the report.
#include "BrowseQueue.h"
#include "BrowseResizer.h"
#include "ItemFiles.h"
#include "ItemSearch.h"
#include "ProcedureController.h"
#include "Procedures.h"
#include "ProgramModule.h"
#include "header_sort/HeaderSorter.h"
#include "hyperlink/Zephlink.h"
#include "platform/classlib/RecordBrowser.h"
#include "platform/classlib/StepScale.h"
#include "platform/classlib/ToolbarRouter.h"
#include "platform/classlib/WindowController.h"
#include "platform/data/View.h"
#include "platform/runtime/EventFunctions.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/Process.h"
#include "platform/runtime/Properties.h"
#include "platform/runtime/Queue.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/WindowFunctions.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace app {

namespace {

enum BrowseControls {
    List = 1,
    InsertButton = 2,
    ChangeButton = 3,
    DeleteButton = 4,
    PrintButton = 5,
    CloseButton = 8,
    SearchButton = 13,
    ResetButton = 14,
};

enum Procedure { UpdateProcedure = 1, ReportProcedure = 2 };

// The locals of one run.
struct BrowseLocals {
    rt::CString<255> SearchString;
    std::uint8_t LeadSpace = 0;
    std::uint8_t AddSpace = 0;
    std::uint8_t SearchMemos = 0;
    std::uint8_t LastSortOrder = 0;
    std::unique_ptr<rt::Queue> BrowseQueue = rt::NewQueue(BrowseQueueLayout());

    std::vector<rt::Binding> bindings()
    {
        return {BrowseQueue.get(),
                rt::FieldRef(rt::FieldType::CString, std::as_writable_bytes(std::span(SearchString.bytes))),
                rt::FieldRef(rt::FieldType::Byte, std::as_writable_bytes(std::span(&LeadSpace, 1))),
                rt::FieldRef(rt::FieldType::Byte, std::as_writable_bytes(std::span(&AddSpace, 1))),
                rt::FieldRef(rt::FieldType::Byte, std::as_writable_bytes(std::span(&SearchMemos, 1)))};
    }
};

// The list shows and orders the body's readable text, never its RTF; the view still reads whole records, so
// the form and the reports find the body itself in the memo.
rt::View& browseView()
{
    ThreadData& data = Thread();
    if (!data.BrowseView) {
        data.BrowseView = std::make_unique<rt::View>(
            Varida(), std::vector<int>{ZOR::ID, ZOR::SUBJECT, ZOR::ITEMFILENAME, ZOR::KEYWORDS, ZOR::ITEMTEXT});
    }
    return *data.BrowseView;
}

// The header sorter hands its order to the browse, which reads the data file in it through the search
// filter; an empty order brings back the browse's own.
class ItemSortHeader : public brwext::HeaderSorter {
public:
    void ApplyOrder(std::string_view orderText) override
    {
        if (rt::textEquals(orderText, "")) {
            Browse->RestoreSavedOrder();
            Browse->ReloadOrder(true);
        } else {
            Browse->UseTemporaryOrder(orderText);
        }
    }

    cl::RecordBrowser* Browse = nullptr;
};

class ItemBrowse : public cl::RecordBrowser {
public:
    ItemBrowse(BrowseLocals& locals, ItemSortHeader& sorter) : m_locals(locals), m_sorter(sorter) {}

    int FilterRecord() override
    {
        if (const int result = cl::RecordBrowser::FilterRecord(); result != 0) {
            return result;
        }
        return m_search.filter(*VIEW);
    }

    // The view passes over the items the search refuses on their stored texts, without loading them.
    rt::RowTest RowTest() { return m_search.rowTest(); }
    // A search also scans the whole file on threads of its own, so that reading on beyond the first page
    // reads only the items it found.
    void ScanInParallel() { m_search.scanInParallel(rt::ParallelScan::defaultThreads()); }

    void Destroy() override
    {
        if (VIEW != nullptr) {
            VIEW->setRowTest({});
        }
        m_search.stopScan();
        cl::RecordBrowser::Destroy();
    }

    void FillRow() override
    {
        cl::RecordBrowser::FillRow();
        Q->bufferAs<BrowseRow>().ITEM_TIP = "";
    }

    std::string DescribeRow(int row) override
    {
        const std::span<const std::byte> bytes = Q->row(row);
        if (bytes.size() < sizeof(BrowseRow)) {
            return cl::RecordBrowser::DescribeRow(row);
        }
        std::int32_t id = 0;
        std::memcpy(&id, bytes.data() + offsetof(BrowseRow, ID), sizeof(id));
        return "Item " + std::to_string(id);
    }

    int SwitchOrder(int order, bool force) override
    {
        const bool changed = order != m_locals.LastSortOrder;
        if (changed) {
            RestoreSavedOrder();
        }
        const int result = cl::RecordBrowser::SwitchOrder(order, force);
        if (changed) {
            m_sorter.ClearSort();
        }
        m_locals.LastSortOrder = static_cast<std::uint8_t>(order);
        return result;
    }

    rt::Queue* Q = nullptr;

private:
    SearchSettings settings() const
    {
        return {m_locals.SearchString.view(), m_locals.LeadSpace != 0, m_locals.AddSpace != 0,
                m_locals.SearchMemos != 0};
    }

    BrowseLocals& m_locals;
    ItemSearch m_search{Varida(), [this] { return settings(); }};
    ItemSortHeader& m_sorter;
};

// The list's file-name column opens the row's file with the program the desktop has for it.
class ItemListLinks : public hyperlink::Zephlink {
public:
    explicit ItemListLinks(BrowseLocals& locals) : m_locals(locals) {}

    void RunURL(int control, int /*maximumLength*/) override { Zephlink::RunURL(control, -1); }

    std::string GetListURL(int control, std::string_view /*address*/, std::optional<std::string> /*name*/,
                           std::optional<std::string> /*secondName*/) override
    {
        if (control != List) {
            return {};
        }
        rt::Queue& queue = *m_locals.BrowseQueue;
        queue.GetQueueAt(rt::ListChoice(List));
        const int column = static_cast<int>(rt::textToInteger(rt::GetProperty(List, PROP::ReleaseColumn)));
        if (!rt::textEquals(rt::GetProperty(List, PROP::ColumnFieldNumber, column),
                            rt::numberToText(static_cast<std::int64_t>(BrowseField::ITEMFILENAME)))) {
            return {};
        }
        return Zephlink::GetListURL(List, queue.bufferAs<BrowseRow>().ITEMFILENAME.view());
    }

private:
    BrowseLocals& m_locals;
};

class BrowseWindow : public ProcedureController {
public:
    BrowseWindow(rt::Window& window, BrowseLocals& locals, BrowseResizer& resizer, ItemSortHeader& sorter,
                 ItemListLinks& links)
        : ProcedureController("BrowseVarida", window), m_locals(locals), m_resizer(resizer), m_sorter(sorter),
          m_browse(locals, sorter), m_links(links)
    {
        m_sorter.Browse = &m_browse;
    }

    int Setup() override
    {
        const int result = BeginSetup();
        if (result != 0) {
            return result;
        }
        AdoptThread(List);
        ThreadData& data = Thread();
        AddButtonAction(CloseButton, 2);
        data.ItemFileRelationsRef->OpenFiles();
        FILESOPENED = 1;
        m_locals.SearchString = "";
        rt::Queue& queue = *m_locals.BrowseQueue;
        m_browse.Setup(List, queue.QueueFieldReference(BrowseField::VIEWPOSITION), browseView(), queue,
                       *data.ItemFileRelationsRef, *this);
        browseView().setRowTest(m_browse.RowTest());
        m_browse.ScanInParallel();
        m_browse.INSERTCONTROL = InsertButton;
        m_browse.CHANGECONTROL = ChangeButton;
        m_browse.DELETECONTROL = DeleteButton;
        OpenWindow();
        DefineListStyles();
        rt::SetProperty(0, PROP::Timer, "8");
        m_links.Setup(EVENT::Timer);
        m_links.CHECKURLS = 1;
        m_links.AddItem(List, "3", 0, COLOR::Blue, -2, 0);
        m_links.RecheckItems(0);
        m_browse.Q = &queue;
        m_step.Setup(cl::StepScale::KeyOrder);
        m_browse.AddKeyOrder(m_step, ZOR::IDKEY);
        m_browse.AddOrderTerms("+ZOR:ID");
        rt::DataFile& file = Varida();
        m_browse.MapLongField(file.field(ZOR::ID), queue.QueueFieldReference(BrowseField::ID));
        m_browse.MapField(file.field(ZOR::SUBJECT), queue.QueueFieldReference(BrowseField::SUBJECT));
        m_browse.MapField(file.field(ZOR::ITEMFILENAME), queue.QueueFieldReference(BrowseField::ITEMFILENAME));
        m_browse.MapStringField(file.field(ZOR::KEYWORDS), queue.QueueFieldReference(BrowseField::KEYWORDS));
        m_browse.MapStringField(file.field(ZOR::ITEMTEXT), queue.QueueFieldReference(BrowseField::ITEM));
        m_resizer.Setup(m_window, 1, 0);
        GlobalSettings().RestoreWindow("BrowseVarida", m_window);
        m_browse.ASKPROCEDURE = UpdateProcedure;
        m_browse.PRINTPROCEDURE = ReportProcedure;
        m_browse.PRINTCONTROL = PrintButton;
        // The controls fit the restored size before the window is first shown.
        m_resizer.ApplyLayout();
        RegisterAlerts();
        m_sorter.Setup(queue, List, 0, "", std::nullopt, &browseView());
        return result;
    }

    int Teardown() override
    {
        if (const int result = cl::WindowController::Teardown(); result != 0) {
            return result;
        }
        if (FILESOPENED != 0) {
            Thread().ItemFileRelationsRef->CloseFiles();
            m_sorter.ClearSort();
            m_sorter.Shutdown();
        }
        EndTeardown();
        return 0;
    }

    int CallProcedure(int procedure, int request) override
    {
        cl::WindowController::CallProcedure(procedure, request);
        ThreadData& data = Thread();
        data.RequestToCallee = static_cast<std::uint8_t>(request);
        if (const auto callee = Callee(procedure)) {
            callee();
        } else {
            // The procedure is not part of this build: nothing was done, so an item primed for it goes again.
            if (request == cl::Request::Insert) {
                data.ItemFileRelationsRef->CancelAutoIncrement();
            }
            data.RequestToCallee = 0;
            data.ResponseFromCallee = 2;
        }
        return data.ResponseFromCallee;
    }

    void RegisterAlerts() override
    {
        cl::WindowController::RegisterAlerts();
        m_sorter.RegisterAlerts();
    }

    // Every event reaches the add-ons first: the resizer, the links, then the sorter, whose non-zero
    // answer means the event is taken.
    int DispatchEvent() override
    {
        m_resizer.HandleEvent();
        m_links.TakeEvent();
        if (m_sorter.HandleEvent() != 0) {
            return Handler::Consumed;
        }
        return cl::WindowController::DispatchEvent();
    }

    int OnWindowEvent() override
    {
        const int result = cl::WindowController::OnWindowEvent();
        if (rt::CurrentEvent() == EVENT::OpenWindow) {
            m_links.RecheckItems(0);
            m_resizer.Open();
        }
        return result;
    }

    int OnAccepted() override
    {
        const int result = cl::WindowController::OnAccepted();
        switch (rt::AcceptedControl()) {
        case SearchButton:
            SyncFromControls();
            if (!rt::textEquals(m_locals.SearchString.view(), "")) {
                Refresh(true);
            }
            break;
        case ResetButton:
            SyncFromControls();
            m_locals.SearchString = "";
            m_locals.AddSpace = 0;
            m_locals.LeadSpace = 0;
            Refresh(true);
            break;
        default:
            break;
        }
        return result;
    }

    cl::RecordBrowser& browse() { return m_browse; }

    // The procedures the browse calls, by number; empty while one is not part of the program.
    static std::function<void()> Callee(int procedure);

private:
    void DefineListStyles()
    {
        rt::SetProperty(List, PROP::StyleFont, 1, "MS Sans Serif");
        rt::SetProperty(List, PROP::StyleFontSize, 1, "10");
        rt::SetProperty(List, PROP::StyleFontStyle, 1, "700");
        for (int property :
             {PROP::StyleTextColor, PROP::StyleBackColor, PROP::StyleSelectedTextColor, PROP::StyleSelectedBackColor}) {
            rt::SetProperty(List, property, 1, "-1");
        }
    }

    BrowseLocals& m_locals;
    BrowseResizer& m_resizer;
    ItemSortHeader& m_sorter;
    ItemBrowse m_browse;
    ItemListLinks& m_links;
    cl::StepScale m_step;
};

std::function<void()> BrowseWindow::Callee(int procedure)
{
    if (procedure == UpdateProcedure) {
        return UpdateVarida;
    }
    if (procedure == ReportProcedure) {
        return ReportVarida;
    }
    return {};
}

} // namespace

void BrowseVarida()
{
    Thread().BrowseViewUsed = 1;
    BrowseLocals locals;
    // The resizer's procedure stays on the window until the window is gone, so the resizer outlives it.
    BrowseResizer resizer;
    resizer.Construct();
    std::unique_ptr<rt::Window> window = rt::NewMdiChildWindow("varida$varida002", "QUICKWINDOW", locals.bindings());
    auto sorter = std::make_unique<ItemSortHeader>();
    auto links = std::make_unique<ItemListLinks>(locals);
    {
        BrowseWindow controller(*window, locals, resizer, *sorter, *links);
        Thread().ResponseFromCallee = static_cast<std::uint8_t>(controller.Execute());
        links.reset();
        controller.browse().Destroy();
    }
    sorter.reset();
    rt::CloseWindowObject(window);
    resizer.Destroy();
    locals.BrowseQueue->ReleaseQueueStorage();
}

void RegisterProcedureModules()
{
    rt::ModuleHooks browse;
    browse.name = "browse";
    browse.priority = 5;
    browse.threadEnd = [] {
        ThreadData& data = Thread();
        if (data.BrowseViewUsed != 0) {
            data.BrowseView.reset();
        }
        if (data.ItemReportViewUsed != 0) {
            data.ItemReportView.reset();
        }
        if (data.AllItemsViewUsed != 0) {
            data.AllItemsView.reset();
        }
    };
    rt::RegisterModule(std::move(browse));
}

} // namespace app

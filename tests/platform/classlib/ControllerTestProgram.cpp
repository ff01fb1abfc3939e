// The test program's windows, its browse and form procedures, and the item file helpers.
#include "ControllerTestProgram.h"

#include "platform/classlib/ErrorReporter.h"
#include "platform/classlib/FileAccess.h"
#include "platform/classlib/FileRelations.h"
#include "platform/classlib/RecordBrowser.h"
#include "platform/classlib/StepScale.h"
#include "platform/classlib/ToolbarRouter.h"
#include "platform/classlib/WindowController.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/Queue.h"
#include "platform/runtime/Window.h"
#include "platform/runtime/WindowFunctions.h"
#include "tests/support/ControlDefinitions.h"

#include <cstdio>
#include <memory>
#include <mutex>

namespace controller_test {

namespace {

using testing_support::control;

using data_test::ItemRecord;

constexpr const char* BrowseKey = "ctltest$browse";
constexpr const char* FormKey = "ctltest$form";
constexpr int ToolbarButton = -21;

struct BrowseRow {
    std::int32_t id;
    rt::CString<100> subject;
    rt::CString<100> fileName;
    rt::String<100> keywords;
    rt::String<64000> item;
    rt::String<80> itemTip;
    std::uint8_t mark;
    rt::String<1024> viewPosition;
};

rt::RecordLayout browseLayout()
{
    using rt::FieldType;
    return rt::RecordLayout::Builder(sizeof(BrowseRow))
        .field("ZOR:ID", FieldType::Long, offsetof(BrowseRow, id), sizeof(BrowseRow::id))
        .field("ZOR:SUBJECT", FieldType::CString, offsetof(BrowseRow, subject), sizeof(BrowseRow::subject))
        .field("ZOR:ITEMFILENAME", FieldType::CString, offsetof(BrowseRow, fileName), sizeof(BrowseRow::fileName))
        .field("ZOR:KEYWORDS", FieldType::String, offsetof(BrowseRow, keywords), sizeof(BrowseRow::keywords))
        .field("ZOR:ITEM", FieldType::String, offsetof(BrowseRow, item), sizeof(BrowseRow::item))
        .field("ZOR:ITEM_TIP", FieldType::String, offsetof(BrowseRow, itemTip), sizeof(BrowseRow::itemTip))
        .field("MARK", FieldType::Byte, offsetof(BrowseRow, mark), sizeof(BrowseRow::mark))
        .field("VIEWPOSITION", FieldType::String, offsetof(BrowseRow, viewPosition), sizeof(BrowseRow::viewPosition))
        .build();
}

rt::ControlDefinition entry(int number, std::string label, rt::Rect at, std::string picture)
{
    auto definition = control(number, rt::ControlType::ENTRY, std::move(label), at);
    definition.bindsVariable = true;
    definition.picture = std::move(picture);
    return definition;
}

void addDefinitions()
{
    static std::once_flag once;
    std::call_once(once, [] {
        using rt::ControlType;
        rt::WindowDefinition browse;
        browse.resourceKey = BrowseKey;
        browse.name = "BROWSE";
        browse.caption = BrowseCaption;
        browse.at = rt::Rect{0, 0, 300, 160};
        // The header takes 20 pixels and each row 16: 111 dialog units are 180 pixels, ten rows.
        auto list = control(LIST, ControlType::LIST, "?LIST", {5, 5, 200, 111});
        list.bindsVariable = true;
        list.format = "40R(2)|M~ID~L(0)@n-9@#1#120L(2)|M~Subject~@s99@#2#";
        list.vscroll = true;
        browse.controls = {
            list,
            control(INSERT, ControlType::BUTTON, "?INSERT", {5, 125, 40, 14}, "&Insert"),
            control(CHANGE, ControlType::BUTTON, "?CHANGE", {50, 125, 40, 14}, "&Change"),
            control(DELETE, ControlType::BUTTON, "?DELETE", {95, 125, 40, 14}, "&Delete"),
            control(PRINT, ControlType::BUTTON, "?PRINT", {140, 125, 40, 14}, "&Print"),
            control(CLOSE, ControlType::BUTTON, "?CLOSE", {185, 125, 40, 14}, "C&lose"),
            control(SORT, ControlType::BUTTON, "?SORT", {230, 125, 30, 14}, "Sort"),
            control(RESTORE, ControlType::BUTTON, "?RESTORE", {265, 125, 30, 14}, "Restore"),
        };
        auto toolbar = control(-20, ControlType::TOOLBAR, "?TOOLBAR", {210, 5, 80, 20});
        auto tool = control(ToolbarButton, ControlType::BUTTON, "?TOOLHELP", {215, 8, 30, 14}, "Help");
        tool.parent = -20;
        browse.toolbar = {toolbar, tool};
        rt::AddWindowDefinition(std::move(browse));

        rt::WindowDefinition form;
        form.resourceKey = FormKey;
        form.name = "FORM";
        form.caption = "Form";
        form.at = rt::Rect{20, 20, 250, 120};
        auto ok = control(OK, ControlType::BUTTON, "?OK", {120, 95, 40, 14}, "&OK");
        ok.isDefault = true;
        form.controls = {
            control(IDPROMPT, ControlType::STRING, "?IDPROMPT", {5, 5, 40, 10}, "ID:"),
            entry(ID, "?ID", {50, 5, 60, 10}, "@n-9@"),
            entry(KEYWORDS, "?KEYWORDS", {50, 20, 190, 10}, "@s100@"),
            entry(SUBJECT, "?SUBJECT", {50, 35, 190, 10}, "@s99@"),
            entry(FILENAME, "?FILENAME", {50, 50, 190, 10}, "@s99@"),
            ok,
            control(CANCEL, ControlType::BUTTON, "?CANCEL", {170, 95, 40, 14}, "&Cancel"),
        };
        rt::AddWindowDefinition(std::move(form));
    });
}

// What one run of the browse keeps on its thread, as the program module keeps it per thread.
struct Run {
    Run(ControllerProgram& owner, const Setting& setting) : program(owner), file(data_test::itemFile())
    {
        file.setPath(setting.path);
        access.Setup(file, errors);
        access.RegisterKey(data_test::idKey, "ID KEY", true);
        relations.Setup(access, 1);
    }

    ControllerProgram& program;
    rt::DataFile file;
    cl::ErrorReporter errors;
    cl::FileAccess access;
    cl::FileRelations relations;
    ItemRecord history{};
    std::int32_t navigation = 0;
};

class FormWindow : public cl::WindowController {
public:
    FormWindow(Run& run, std::unique_ptr<rt::Window>& window, int request)
        : m_run(run), m_window(window), m_request(request)
    {
    }

    int Setup() override
    {
        REQUEST = m_request;
        if (const int result = WindowController::Setup(); result != 0) {
            return result;
        }
        FIRSTFIELD = IDPROMPT;
        VCRREQUEST = &m_run.navigation;
        ERRORS = &m_run.errors;
        SetHistoryRecord(m_run.file.record(), m_run.file.declaration().layout(),
                         std::as_writable_bytes(std::span(&m_run.history, 1)));
        AddHistoryControl(ID, data_test::idField);
        AddHistoryControl(KEYWORDS, data_test::keywordsField);
        AddHistoryControl(SUBJECT, data_test::subjectField);
        AddHistoryControl(FILENAME, data_test::fileNameField);
        TrackUpdateFile(m_run.access);
        AddButtonAction(CANCEL, cl::Response::Cancelled);
        m_run.relations.OpenFiles();
        FILESOPENED = 1;
        PRIMARY = &m_run.relations;
        CHANGEACTION = 2;
        CANCELACTION = m_run.program.setting().cancelAction;
        OKCONTROL = OK;
        if (PrepareUpdate() != 0) {
            return 5;
        }
        rt::OpenWindowObject(*m_window);
        WINDOW = m_window.get();
        OPENED = 1;
        WINDOW->caption = REQUEST == cl::Request::Insert ? InsertCaption : ChangeCaption;
        WINDOW->markChanged();
        RegisterAlerts();
        m_run.program.noteFormShown(REQUEST);
        return 0;
    }

    int Teardown() override
    {
        if (const int result = WindowController::Teardown(); result != 0) {
            return result;
        }
        if (FILESOPENED != 0) {
            m_run.relations.CloseFiles();
        }
        return 0;
    }

private:
    Run& m_run;
    std::unique_ptr<rt::Window>& m_window;
    int m_request;
};

int runForm(Run& run, int request)
{
    std::vector<rt::Binding> bindings = {run.file.field(data_test::idField), run.file.field(data_test::keywordsField),
                                         run.file.field(data_test::subjectField),
                                         run.file.field(data_test::fileNameField)};
    auto window = rt::NewWindow(FormKey, "FORM", std::move(bindings));
    int response = 0;
    {
        FormWindow form(run, window, request);
        response = form.Execute();
    }
    rt::CloseWindowObject(window);
    return response;
}

class ItemBrowse : public cl::RecordBrowser {
public:
    explicit ItemBrowse(Run& run) : m_run(run) {}

    int FilterRecord() override
    {
        if (const int result = RecordBrowser::FilterRecord(); result != 0) {
            return result;
        }
        const auto& filter = m_run.program.setting().filter;
        return filter ? filter(m_run.file.recordAs<ItemRecord>()) : 0;
    }

    void FillRow() override
    {
        RecordBrowser::FillRow();
        QUEUE->bufferAs<BrowseRow>().itemTip = "";
    }

private:
    Run& m_run;
};

class BrowseWindow : public cl::WindowController {
public:
    BrowseWindow(Run& run, std::unique_ptr<rt::Window>& window, rt::Queue& queue, rt::View& view)
        : m_run(run), m_window(window), m_queue(queue), m_view(view), m_browse(run)
    {
    }

    ItemBrowse& browse() { return m_browse; }

    int Setup() override
    {
        if (const int result = WindowController::Setup(); result != 0) {
            return result;
        }
        FIRSTFIELD = LIST;
        VCRREQUEST = &m_run.navigation;
        ERRORS = &m_run.errors;
        AttachToolbar(m_toolbar);
        AddButtonAction(CLOSE, cl::Response::Cancelled);
        m_run.relations.OpenFiles();
        FILESOPENED = 1;
        m_browse.Setup(LIST, m_queue.QueueFieldReference(8), m_view, m_queue, m_run.relations, *this);
        m_browse.INSERTCONTROL = INSERT;
        m_browse.CHANGECONTROL = CHANGE;
        m_browse.DELETECONTROL = DELETE;
        rt::OpenWindowObject(*m_window);
        WINDOW = m_window.get();
        OPENED = 1;
        m_step.Setup(cl::StepScale::KeyOrder);
        m_browse.AddKeyOrder(m_step, data_test::idKey);
        m_browse.AddOrderTerms("+ZOR:ID");
        rt::DataFile& file = m_run.file;
        m_browse.MapLongField(file.field(data_test::idField), m_queue.QueueFieldReference(1));
        m_browse.MapField(file.field(data_test::subjectField), m_queue.QueueFieldReference(2));
        m_browse.MapField(file.field(data_test::fileNameField), m_queue.QueueFieldReference(3));
        m_browse.MapStringField(file.field(data_test::keywordsField), m_queue.QueueFieldReference(4));
        m_browse.MapStringField(file.field(data_test::memoField), m_queue.QueueFieldReference(5));
        m_browse.ASKPROCEDURE = 1;
        m_browse.PRINTPROCEDURE = 2;
        m_browse.PRINTCONTROL = PRINT;
        RegisterAlerts();
        return 0;
    }

    int Teardown() override
    {
        if (const int result = WindowController::Teardown(); result != 0) {
            return result;
        }
        if (FILESOPENED != 0) {
            m_run.relations.CloseFiles();
        }
        return 0;
    }

    int DispatchEvent() override
    {
        const int result = WindowController::DispatchEvent();
        m_run.program.notePage(m_queue.QueueCount());
        m_run.program.noteNavigation(m_run.navigation);
        return result;
    }

    int OnAccepted() override
    {
        const int result = WindowController::OnAccepted();
        const int control = WINDOW->currentEvent().control;
        if (control == SORT) {
            m_browse.UseTemporaryOrder(m_run.program.setting().sortText);
        } else if (control == RESTORE) {
            m_browse.RestoreSavedOrder();
        }
        return result;
    }

    int CallProcedure(int procedure, int request) override
    {
        WindowController::CallProcedure(procedure, request);
        int response = cl::Response::Cancelled;
        if (procedure == 1) {
            response = runForm(m_run, request);
        } else if (procedure == 2) {
            m_run.program.notePrinted(m_run.file.recordAs<ItemRecord>().id);
            response = cl::Response::Completed;
        }
        m_run.program.noteCall(procedure, request, response);
        return response;
    }

private:
    Run& m_run;
    std::unique_ptr<rt::Window>& m_window;
    rt::Queue& m_queue;
    rt::View& m_view;
    ItemBrowse m_browse;
    cl::ToolbarRouter m_toolbar;
    cl::StepScale m_step;
};

} // namespace

void addItems(const std::string& path, int count, int bodyEvery, const std::function<std::string(int)>& subjectOf)
{
    rt::DataFile file(data_test::itemFile());
    file.setPath(path);
    if (!file.create() || !file.open() || !file.begin(5)) {
        std::fprintf(stderr, "addItems: the test database %s could not be made\n", path.c_str());
        std::abort();
    }
    for (int id = 1; id <= count; ++id) {
        char number[32];
        std::snprintf(number, sizeof number, "Subject %04d", id);
        const std::string subject = subjectOf ? subjectOf(id) : std::string(number);
        const bool body = bodyEvery > 0 && id % bodyEvery == 0;
        data_test::fillItem(file, id, subject, "key" + std::to_string(id), {},
                            body ? std::string(data_test::memoSize, 'b') : std::string());
        if (!file.add()) {
            std::fprintf(stderr, "addItems: item %d could not be added\n", id);
            std::abort();
        }
    }
    file.commit();
    file.close();
}

data_test::ItemRecord readItem(const std::string& path, std::int32_t id)
{
    rt::DataFile file(data_test::itemFile());
    file.setPath(path);
    ItemRecord found{};
    if (file.open()) {
        data_test::itemOf(file).id = id;
        if (file.get(data_test::idKey)) {
            found = data_test::itemOf(file);
        }
        file.close();
    }
    return found;
}

int countItems(const std::string& path)
{
    rt::DataFile file(data_test::itemFile());
    file.setPath(path);
    if (!file.open()) {
        return 0;
    }
    rt::View view(file);
    int count = 0;
    while (view.next()) {
        ++count;
    }
    file.close();
    return count;
}

ControllerProgram::ControllerProgram(Setting setting) : m_setting(std::move(setting))
{
    addDefinitions();
}

std::function<void()> ControllerProgram::main()
{
    return [this] { run(); };
}

void ControllerProgram::run()
{
    Run run(*this, m_setting);
    rt::View view(run.file, {data_test::idField, data_test::subjectField, data_test::fileNameField,
                             data_test::keywordsField, data_test::memoField});
    auto queue = rt::NewQueue(browseLayout());
    auto window = rt::NewWindow(BrowseKey, "BROWSE", {queue.get()});
    {
        BrowseWindow browse(run, window, *queue, view);
        browse.Execute();
        browse.browse().Destroy();
    }
    rt::CloseWindowObject(window);
    rt::DisposeQueue(queue);
    run.access.Teardown();
}

std::vector<std::string> ControllerProgram::calls() const
{
    std::lock_guard lock(m_mutex);
    return m_calls;
}

std::vector<std::int32_t> ControllerProgram::printed() const
{
    std::lock_guard lock(m_mutex);
    return m_printed;
}

void ControllerProgram::noteCall(int procedure, int request, int response)
{
    std::lock_guard lock(m_mutex);
    m_calls.push_back(std::to_string(procedure) + "/" + std::to_string(request) + " -> " + std::to_string(response));
}

void ControllerProgram::notePrinted(std::int32_t id)
{
    std::lock_guard lock(m_mutex);
    m_printed.push_back(id);
}

void ControllerProgram::notePage(std::int64_t rows)
{
    std::int64_t seen = m_largestPage.load();
    while (rows > seen && !m_largestPage.compare_exchange_weak(seen, rows)) {
    }
}

} // namespace controller_test

// The item form: inserts, changes or deletes one item, with its fields, its body, the file look-up and the
// history of the last form completed on the thread.
#include "ItemFiles.h"
#include "ProcedureController.h"
#include "Procedures.h"
#include "ProgramModule.h"
#include "hyperlink/Zephlink.h"
#include "platform/classlib/FileChooser.h"
#include "platform/classlib/FormToolbarTarget.h"
#include "platform/classlib/RtfControl.h"
#include "platform/classlib/ToolbarRouter.h"
#include "platform/classlib/WindowController.h"
#include "platform/classlib/WindowResizer.h"
#include "platform/rtf/MemoLimit.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"
#include "platform/runtime/EventFunctions.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Properties.h"
#include "platform/runtime/PropertyTable.h"
#include "platform/runtime/Window.h"
#include "platform/runtime/WindowFunctions.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace app {

namespace {

enum FormControls {
    FirstField = 3,
    ItemFileName = 10,
    BodyBox = 11,
    LookUpFile = 12,
    OkButton = 37,
    CancelButton = 38,
    HelpButton = 39,
};

// The rich-text box edits a copy of the body with room far beyond the memo, so that a body too long for
// the memo, even a large paste, can be seen and refused with the memo's own limit instead of being cut.
constexpr std::size_t BodyRoom = 64 * ItemMemoSize;

// The locals of one run.
struct FormLocals {
    rt::CString<40> FormCaption;
    std::vector<std::byte> body = std::vector<std::byte>(BodyRoom + 1);

    rt::FieldRef bodyField() { return {rt::FieldType::CString, std::span(body)}; }

    std::string_view bodyText() const
    {
        const auto end = std::find(body.begin(), body.end(), std::byte{0});
        return {reinterpret_cast<const char*>(body.data()), static_cast<std::size_t>(end - body.begin())};
    }

    // The body as the box was given it, to tell whether the user changed it, and the memo it came from.
    std::string shownBody;
    std::vector<std::byte> memoAsRead;
    // The box holds a changed body that the memo could not take; the memo keeps the one read.
    bool bodyTooLong = false;

    void bodyFromMemo()
    {
        const std::string_view memo = ItemBody();
        std::fill(body.begin(), body.end(), std::byte{0});
        std::memcpy(body.data(), memo.data(), memo.size());
        shownBody = memo;
        const std::span<const std::byte> buffer = ItemMemoBuffer();
        memoAsRead.assign(buffer.begin(), buffer.end());
    }

    // What the memo is to hold: the body as the editor wrote it. A body typed or pasted as plain text is
    // stored as RTF like every other, but an untouched body stays as it was, so opening an item changes
    // nothing.
    std::string bodyToStore() const
    {
        const std::string_view text = bodyText();
        if (text.starts_with("{\\rtf") || text == ItemBody()) {
            return std::string(text);
        }
        return rt::WriteRtf(rt::ReadRtf(text));
    }

    // False, with the memo untouched, when the body does not fit; `needed` then tells its length.
    bool bodyToMemo(std::size_t& needed)
    {
        // A body as it was read puts back the memo as it was read, also after an edit the memo took: the box
        // cannot show bytes after a zero byte, and they must not be lost.
        if (bodyText() == shownBody) {
            std::copy(memoAsRead.begin(), memoAsRead.end(), ItemMemoBuffer().begin());
            needed = ItemBody().size();
            bodyTooLong = false;
            return true;
        }
        const std::string text = bodyToStore();
        needed = text.size();
        const std::span<std::byte> memo = ItemMemoBuffer();
        bodyTooLong = !rt::FitsMemo(text, memo.size());
        if (bodyTooLong) {
            return false;
        }
        const auto bytes = std::as_bytes(std::span(text));
        std::copy(bytes.begin(), bytes.end(), memo.begin());
        std::fill(memo.begin() + static_cast<std::ptrdiff_t>(bytes.size()), memo.end(), std::byte{0});
        return true;
    }

    std::vector<rt::Binding> bindings()
    {
        rt::DataFile& file = Varida();
        return {file.field(ZOR::ID), file.field(ZOR::KEYWORDS), file.field(ZOR::SUBJECT), file.field(ZOR::ITEMFILENAME),
                bodyField()};
    }
};

std::span<std::byte> bytesOf(ItemRecord& record)
{
    return std::as_writable_bytes(std::span(&record, 1));
}

class ItemFormResizer : public cl::WindowResizer {
public:
    void Setup(rt::Window& window, int strategy, bool minimum, bool maximum)
    {
        cl::WindowResizer::Setup(window, strategy, minimum, maximum);
        ApplyStrategies();
    }
};

// The editor's tools 9 to 29 and the controls that carry them.
constexpr std::pair<int, int> ToolControls[] = {
    {cl::RtfTool::ButtonFind, 13},    {cl::RtfTool::ButtonFindAndReplace, 14},
    {cl::RtfTool::ButtonCut, 15},     {cl::RtfTool::ButtonCopy, 16},
    {cl::RtfTool::ButtonPaste, 17},   {cl::RtfTool::ButtonUndo, 18},
    {cl::RtfTool::ButtonRedo, 19},    {cl::RtfTool::ButtonTabs, 20},
    {cl::RtfTool::ButtonPara, 21},    {cl::RtfTool::Alignment, 22},
    {cl::RtfTool::AlignmentJust, 26}, {cl::RtfTool::Bullets, 27},
    {cl::RtfTool::BulletStyle, 28},   {cl::RtfTool::FontName, 29},
    {cl::RtfTool::FontSize, 30},      {cl::RtfTool::FontScript, 31},
    {cl::RtfTool::Bold, 32},          {cl::RtfTool::Italic, 33},
    {cl::RtfTool::Underline, 34},     {cl::RtfTool::FontColor, 35},
    {cl::RtfTool::FontBkColor, 36},
};

// The file-name entry opens its file with the program the desktop has for it; the form has no list links.
class ItemFormLinks : public hyperlink::Zephlink {
public:
    void RunURL(int control, int /*maximumLength*/) override { Zephlink::RunURL(control, -1); }

    std::string GetListURL(int /*control*/, std::string_view /*address*/, std::optional<std::string> /*name*/,
                           std::optional<std::string> /*secondName*/) override
    {
        return {};
    }
};

class ItemForm : public ProcedureController {
public:
    ItemForm(rt::Window& window, FormLocals& locals, cl::RtfControl& textEditor, ItemFormLinks& links)
        : ProcedureController("UpdateVarida", window), m_locals(locals), m_textEditor(textEditor), m_links(links)
    {
    }

    void RunEventLoop() override
    {
        m_locals.FormCaption = "";
        if (REQUEST == cl::Request::Insert) {
            m_locals.FormCaption = "Record Will Be Added";
        } else if (REQUEST == cl::Request::Change) {
            m_locals.FormCaption = "Record Will Be Changed";
        }
        rt::SetWindowProperty(m_window, 0, PROP::Text, std::nullopt, m_locals.FormCaption.view());
        cl::WindowController::RunEventLoop();
    }

    int Setup() override
    {
        const int result = BeginSetup();
        if (result != 0) {
            return result;
        }
        AdoptThread(FirstField);
        ThreadData& data = Thread();
        HISTORYKEY = 584;
        SetHistoryRecord(bytesOf(ItemRecordBuffer()), VaridaDeclaration().layout(), bytesOf(data.ItemHistoryCopy));
        AddHistoryControl(4, 1);
        AddHistoryControl(6, 2);
        AddHistoryControl(8, 3);
        AddHistoryControl(ItemFileName, 4);
        TrackUpdateFile(*data.ItemFileAccessRef);
        AddButtonAction(CancelButton, cl::Response::Cancelled);
        data.ItemFileRelationsRef->OpenFiles();
        FILESOPENED = 1;
        PRIMARY = data.ItemFileRelationsRef;
        CHANGEACTION = 2;
        CANCELACTION = 2;
        OKCONTROL = OkButton;
        if (PrepareUpdate() != 0) {
            return 5;
        }
        // The window shows the body as the record holds it now.
        m_locals.bodyFromMemo();
        OpenWindow();
        for (const auto& [tool, control] : ToolControls) {
            cl::RtfMapToolControl(m_textEditor, tool, control);
        }
        m_textEditor.Init(m_window, BodyBox);
        rt::SetProperty(0, PROP::Timer, "8");
        m_links.Setup(EVENT::Timer);
        m_links.CHECKURLS = 1;
        m_links.AddItem(ItemFileName, std::nullopt, 0, std::nullopt, 1, KEY::MouseLeft);
        m_links.RecheckItems(0);
        m_resizer.Setup(m_window, cl::WindowResizer::ByControlType, true, false);
        SetResizer(m_resizer);
        GlobalSettings().RestoreWindow("UpdateVarida", m_window);
        m_resizer.ResizeNow();
        m_resizer.CapturePositions();
        m_toolbarTarget.HELPBUTTON = HelpButton;
        m_toolbarTarget.Setup(*this);
        AttachFormToolbar(m_toolbarTarget);
        m_chooser.Setup();
        m_chooser.FLAGS |= cl::FileChooser::Explorer;
        m_chooser.AddFilter("All Files", "*.*");
        m_chooser.WINDOWTITLE = "Select File Name";
        RegisterAlerts();
        return result;
    }

    int Teardown() override
    {
        if (const int result = cl::WindowController::Teardown(); result != 0) {
            return result;
        }
        ThreadData& data = Thread();
        if (FILESOPENED != 0) {
            data.ItemFileRelationsRef->CloseFiles();
        }
        m_textEditor.Kill();
        EndTeardown();
        return 0;
    }

    int OnAccepted() override
    {
        const int result = cl::WindowController::OnAccepted();
        switch (rt::AcceptedControl()) {
        case LookUpFile:
            SyncFromControls();
            chooseItemFile();
            rt::RedisplayControls(0, 0);
            break;
        case BodyBox: {
            // A body too long for the memo stays on the form; saving refuses it with a message.
            std::size_t needed = 0;
            m_locals.bodyToMemo(needed);
            break;
        }
        case OkButton:
            SyncFromControls();
            break;
        default:
            break;
        }
        return result;
    }

    // The highlighter gives the file-name entry back the look it had when the focus came, which the link has
    // changed since when a name typed in was checked: the look of the link as it now stands goes back on.
    int OnSelected() override
    {
        const bool restoresFileName = m_highlighter.HighlightedControl == ItemFileName;
        const int result = ProcedureController::OnSelected();
        if (restoresFileName && rt::SelectedControl() != ItemFileName) {
            m_links.RecheckItems(ItemFileName);
        }
        return result;
    }

    int DispatchEvent() override
    {
        m_textEditor.TakeEvent();
        m_links.TakeEvent();
        const int result = cl::WindowController::DispatchEvent();
        // The resizer has laid the controls out for the new size: the focused control's mark follows it.
        if (rt::CurrentEvent() == EVENT::Sized && rt::EventControl() == 0) {
            m_highlighter.FollowControl();
        }
        return result;
    }

    int OnWindowEvent() override
    {
        std::size_t needed = 0;
        if (rt::CurrentEvent() == EVENT::Completed && !m_locals.bodyToMemo(needed)) {
            rt::ShowMessage(rt::MemoTooLongMessage(needed), "Item Text Too Long", rt::ICON::Exclamation);
            m_window.focusControl(BodyBox);
            return Handler::CarryOn;
        }
        const int result = cl::WindowController::OnWindowEvent();
        if (rt::CurrentEvent() == EVENT::OpenWindow) {
            m_links.RecheckItems(0);
        }
        return result;
    }

    std::string DescribeRecord() override { return "Item " + std::to_string(ItemRecordBuffer().ID); }

protected:
    bool HoldsUnsavedWork() const override { return m_locals.bodyTooLong || ProcedureController::HoldsUnsavedWork(); }

private:
    // A chosen path that the record cannot hold whole is refused rather than cut: a cut path names another
    // file or none. A cancelled dialog keeps the name the form shows.
    void chooseItemFile()
    {
        const std::string chosen = m_chooser.Choose(true);
        if (chosen.empty()) {
            return;
        }
        ItemRecord& record = ItemRecordBuffer();
        if (chosen.size() >= sizeof(record.ITEMFILENAME)) {
            rt::ShowMessage("The file name is too long to be kept: an item holds at most 99 characters of it. "
                            "Choose a file with a shorter path.",
                            "File Name Too Long", rt::ICON::Exclamation);
            return;
        }
        record.ITEMFILENAME = chosen;
    }

    FormLocals& m_locals;
    cl::RtfControl& m_textEditor;
    ItemFormLinks& m_links;
    cl::FormToolbarTarget m_toolbarTarget;
    ItemFormResizer m_resizer;
    cl::FileChooser m_chooser;
};

} // namespace

void UpdateVarida()
{
    ThreadData& data = Thread();
    if (!data.historyCleared) {
        data.ItemHistoryCopy = ItemRecord{};
        data.ItemHistoryCopy.KEYWORDS = "";
        data.historyCleared = true;
    }
    FormLocals locals;
    std::unique_ptr<rt::Window> window = rt::NewMdiChildWindow("varida$varida004", "QUICKWINDOW", locals.bindings());
    std::unique_ptr<cl::RtfControl> textEditor = cl::RtfControlConstruct();
    auto links = std::make_unique<ItemFormLinks>();
    {
        ItemForm controller(*window, locals, *textEditor, *links);
        data.ResponseFromCallee = static_cast<std::uint8_t>(controller.Execute());
        links.reset();
    }
    cl::RtfControlDestruct(textEditor);
    rt::CloseWindowObject(window);
}

} // namespace app

// The headless backend: window snapshots by id, scripted dialog answers, help requests, a clipboard, and the
// editing of rich-text boxes.
#include "HeadlessBackend.h"

#include "SnapshotQueries.h"
#include "platform/rtf/RtfReader.h"
#include "platform/runtime/Input.h"
#include "platform/runtime/Process.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/WindowDefinition.h"

#include <algorithm>

namespace rt {

namespace {

struct ButtonNameEntry {
    int button;
    const char* name;
};

constexpr ButtonNameEntry buttonNames[] = {
    {BUTTON::Ok, "Ok"},       {BUTTON::Yes, "Yes"},       {BUTTON::No, "No"},         {BUTTON::Abort, "Abort"},
    {BUTTON::Retry, "Retry"}, {BUTTON::Ignore, "Ignore"}, {BUTTON::Cancel, "Cancel"}, {BUTTON::Help, "Help"},
};

constexpr const char* PrinterSetupCaption = "Print Setup";

// Texts sent that the runtime has not shown yet; more are only kept if the runtime stopped taking them.
constexpr std::size_t MaxUnshownTexts = 16;

// Commands that leave the text as it is, so a read-only or disabled box still carries them out.
bool keepsText(RichAction action)
{
    return action == RichAction::Copy || action == RichAction::Find || action == RichAction::Select;
}

bool takesTypedText(ControlType type)
{
    return type == ControlType::ENTRY || type == ControlType::TEXT || type == ControlType::SPIN ||
           type == ControlType::COMBO || type == ControlType::DROPCOMBO;
}

std::string buttonList(int buttons)
{
    std::string list;
    for (const auto& entry : buttonNames) {
        if ((buttons & entry.button) != 0) {
            list += list.empty() ? "" : ", ";
            list += entry.name;
        }
    }
    return list;
}

std::string dialogName(const DialogRecord& dialog)
{
    switch (dialog.kind) {
    case DialogRecord::Kind::MessageBox:
        return "message box \"" + dialog.caption + "\"";
    case DialogRecord::Kind::FileChooser:
        return std::string(dialog.save ? "file chooser (save) \"" : "file chooser \"") + dialog.caption + "\"";
    case DialogRecord::Kind::PrinterSetup:
        return "printer set-up";
    }
    return "dialog";
}

} // namespace

int ButtonFromName(std::string_view name)
{
    const std::string wanted = UPPER(name);
    for (const auto& entry : buttonNames) {
        if (UPPER(entry.name) == wanted) {
            return entry.button;
        }
    }
    return 0;
}

std::string_view ButtonName(int button)
{
    for (const auto& entry : buttonNames) {
        if (entry.button == button) {
            return entry.name;
        }
    }
    return "none";
}

std::string DescribeDialog(const DialogRecord& dialog)
{
    std::string out = dialogName(dialog);
    if (dialog.kind == DialogRecord::Kind::MessageBox) {
        // "|" starts a new line of the message.
        std::string text = dialog.text;
        std::size_t bar = 0;
        while ((bar = text.find('|', bar)) != std::string::npos) {
            text.replace(bar, 1, "\n    ");
            bar += 5;
        }
        out += ":\n    " + text + "\n  buttons " + buttonList(dialog.buttons) + " (default " +
               std::string(ButtonName(dialog.defaultButton)) + "), answered " + std::string(ButtonName(dialog.button));
    } else if (dialog.kind == DialogRecord::Kind::FileChooser) {
        out += dialog.file.empty() ? ": cancelled" : ": answered \"" + dialog.file + "\"";
    } else {
        out += ": answered " + std::string(ButtonName(dialog.button));
    }
    if (!dialog.expected) {
        out += " (no answer was scripted)";
    }
    return out + "\n";
}

void HeadlessBackend::run()
{
    std::unique_lock lock(m_mutex);
    m_started = true;
    m_quitRequested.wait(lock, [this] { return m_quit; });
    m_quit = false;
}

void HeadlessBackend::quit()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_quitRequested.notify_all();
}

bool HeadlessBackend::started() const
{
    std::lock_guard lock(m_mutex);
    return m_started;
}

void HeadlessBackend::show(std::shared_ptr<const WindowSnapshot> snapshot)
{
    if (!snapshot) {
        return;
    }
    followRichBoxes(*snapshot);
    std::lock_guard lock(m_mutex);
    const WindowId id = snapshot->id;
    if (m_windows.count(id) == 0) {
        m_order.push_back(id);
        m_opened.push_back(id);
    }
    m_windows[id] = std::move(snapshot);
}

void HeadlessBackend::remove(WindowId window)
{
    {
        std::lock_guard lock(m_mutex);
        m_windows.erase(window);
        std::erase(m_order, window);
        std::erase(m_opened, window);
    }
    std::lock_guard lock(m_richMutex);
    std::erase_if(m_richBoxes, [window](const auto& entry) { return entry.first.first == window; });
}

// A box's editor is loaded again whenever the runtime shows a body that the editor did not produce: a new
// window, another item, a text the program set. A text it produced but the runtime shows late, or the same
// body written differently, leaves the editing (selection, undo) alone. A loaded box reports its look, so
// the program's tools show it from the start.
void HeadlessBackend::followRichBoxes(const WindowSnapshot& snapshot)
{
    std::vector<RichSelectionInput> looks;
    {
        std::lock_guard lock(m_richMutex);
        std::erase_if(m_richBoxes, [&snapshot](const auto& entry) {
            if (entry.first.first != snapshot.id) {
                return false;
            }
            return std::none_of(snapshot.controls.begin(), snapshot.controls.end(),
                                [&entry](const auto& c) { return c.richText && c.number == entry.first.second; });
        });
        for (const ControlSnapshot& control : snapshot.controls) {
            if (!control.richText) {
                continue;
            }
            auto [found, added] = m_richBoxes.try_emplace({snapshot.id, control.number});
            RichBox& box = found->second;
            box.editable = !control.readOnly && !IsDisabled(snapshot, control);
            if (!added && control.screenText == box.shown) {
                continue;
            }
            box.shown = control.screenText;
            const auto produced = std::find(box.produced.begin(), box.produced.end(), box.shown);
            if (produced != box.produced.end()) {
                box.produced.erase(box.produced.begin(), produced + 1);
                continue;
            }
            RichEditor loaded;
            loaded.load(box.shown);
            if (!added && loaded.document() == box.editor.document()) {
                continue;
            }
            box.editor = std::move(loaded);
            box.produced.clear();
            if (RichSelection look = box.editor.look(); look != box.reported) {
                box.reported = look;
                looks.push_back({control.number, std::move(look)});
            }
        }
    }
    for (RichSelectionInput& look : looks) {
        SendInput(snapshot.id, std::move(look));
    }
}

template <typename Edit> bool HeadlessBackend::editRichBox(WindowId window, int control, Edit edit)
{
    std::vector<InputMessage> inputs;
    {
        std::lock_guard lock(m_richMutex);
        auto found = m_richBoxes.find({window, control});
        if (found == m_richBoxes.end()) {
            return false;
        }
        RichBox& box = found->second;
        const auto revision = box.editor.revision();
        edit(box);
        if (box.editor.revision() != revision) {
            std::string rtf = box.editor.rtf();
            box.produced.push_back(rtf);
            if (box.produced.size() > MaxUnshownTexts) {
                box.produced.pop_front();
            }
            inputs.emplace_back(TextInput{control, std::move(rtf)});
        }
        if (RichSelection look = box.editor.look(); look != box.reported) {
            box.reported = look;
            inputs.emplace_back(RichSelectionInput{control, std::move(look)});
        }
    }
    // The text first: the program's tools read the look when EVENT:NewSelection arrives.
    for (InputMessage& input : inputs) {
        SendInput(window, std::move(input));
    }
    return true;
}

RichResult HeadlessBackend::richTextCommand(WindowId window, int control, const RichCommand& command)
{
    RichResult result;
    editRichBox(window, control, [&](RichBox& box) {
        if (!box.editable && !keepsText(command.action)) {
            return;
        }
        std::string clipboard;
        if (command.action == RichAction::Paste) {
            std::lock_guard lock(m_mutex);
            clipboard = m_richClipboardCurrent ? m_richClipboard : m_clipboard;
        }
        result = box.editor.execute(command, clipboard);
        if (result.done && (command.action == RichAction::Cut || command.action == RichAction::Copy)) {
            std::lock_guard lock(m_mutex);
            m_clipboard = ReadableText(clipboard);
            m_richClipboard = std::move(clipboard);
            m_richClipboardCurrent = true;
        }
    });
    return result;
}

bool HeadlessBackend::typeRichText(WindowId window, int control, std::string_view text)
{
    bool typed = false;
    editRichBox(window, control, [&](RichBox& box) {
        if (box.editable) {
            box.editor.typeText(text);
            typed = true;
        }
    });
    return typed;
}

bool HeadlessBackend::selectRichText(WindowId window, int control, int start, int end)
{
    return editRichBox(window, control, [&](RichBox& box) { box.editor.select(start, end); });
}

std::optional<RichSelection> HeadlessBackend::richTextLook(WindowId window, int control) const
{
    std::lock_guard lock(m_richMutex);
    auto found = m_richBoxes.find({window, control});
    if (found == m_richBoxes.end()) {
        return std::nullopt;
    }
    return found->second.editor.look();
}

std::vector<std::string> HeadlessBackend::fontFamilies()
{
    return {"Arial", "Courier New", "DejaVu Sans", "Times New Roman"};
}

std::vector<std::shared_ptr<const WindowSnapshot>> HeadlessBackend::windows() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::shared_ptr<const WindowSnapshot>> result;
    for (WindowId id : m_order) {
        result.push_back(m_windows.at(id));
    }
    return result;
}

std::vector<std::shared_ptr<const WindowSnapshot>> HeadlessBackend::windowsInOpeningOrder() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::shared_ptr<const WindowSnapshot>> result;
    for (WindowId id : m_opened) {
        result.push_back(m_windows.at(id));
    }
    return result;
}

std::shared_ptr<const WindowSnapshot> HeadlessBackend::window(WindowId id) const
{
    std::lock_guard lock(m_mutex);
    auto found = m_windows.find(id);
    return found == m_windows.end() ? nullptr : found->second;
}

void HeadlessBackend::raise(WindowId id)
{
    std::lock_guard lock(m_mutex);
    if (m_windows.count(id) != 0) {
        std::erase(m_order, id);
        m_order.push_back(id);
    }
}

void HeadlessBackend::answerMessage(std::string match, int button, std::function<void()> whileShown)
{
    std::lock_guard lock(m_mutex);
    m_messageAnswers.push_back({std::move(match), button, std::move(whileShown)});
}

void HeadlessBackend::answerFile(std::string path)
{
    std::lock_guard lock(m_mutex);
    m_fileAnswers.push_back(std::move(path));
}

std::vector<std::string> HeadlessBackend::unusedAnswers() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> unused;
    for (const auto& answer : m_messageAnswers) {
        unused.push_back("message \"" + answer.match + "\" -> " + std::string(ButtonName(answer.button)));
    }
    for (const auto& path : m_fileAnswers) {
        unused.push_back(path.empty() ? std::string("file chooser -> cancel") : "file chooser -> \"" + path + "\"");
    }
    for (const auto& path : m_previewAnswers) {
        unused.push_back(path.empty() ? std::string("print preview -> close") : "print preview -> \"" + path + "\"");
    }
    return unused;
}

// Runs on the asking runtime thread and answers at once: there is nobody to wait for, and a dialog that
// waited would keep its thread busy until a watchdog ended the test.
DialogRecord HeadlessBackend::answer(DialogRecord dialog, std::function<void()>* whileShown)
{
    std::lock_guard lock(m_mutex);
    if (dialog.kind == DialogRecord::Kind::FileChooser) {
        if (!m_fileAnswers.empty()) {
            dialog.file = std::move(m_fileAnswers.front());
            m_fileAnswers.pop_front();
            dialog.expected = true;
        }
    } else {
        auto found = std::find_if(m_messageAnswers.begin(), m_messageAnswers.end(), [&](const MessageAnswer& a) {
            return TextContains(dialog.caption, a.match) || TextContains(dialog.text, a.match);
        });
        if (found != m_messageAnswers.end()) {
            dialog.expected = true;
            if ((found->button & dialog.buttons) != 0) {
                dialog.button = found->button;
            } else {
                m_failures.push_back("the " + dialogName(dialog) + " offers no button " +
                                     std::string(ButtonName(found->button)) + " (it offers " +
                                     buttonList(dialog.buttons) + ")");
            }
            if (whileShown != nullptr) {
                *whileShown = std::move(found->whileShown);
            }
            m_messageAnswers.erase(found);
        }
    }
    if (!dialog.expected) {
        std::string failure = "an unexpected " + dialogName(dialog);
        if (!dialog.text.empty()) {
            failure += ": " + dialog.text;
        }
        m_failures.push_back(std::move(failure));
    }
    if (dialog.button == 0) {
        dialog.button = m_ending && (dialog.buttons & BUTTON::Yes) != 0 ? BUTTON::Yes : dialog.defaultButton;
    }
    m_dialogs.push_back(dialog);
    return dialog;
}

int HeadlessBackend::showMessage(const MessageRequest& request)
{
    DialogRecord dialog;
    dialog.kind = DialogRecord::Kind::MessageBox;
    dialog.owner = request.owner;
    dialog.caption = request.caption;
    dialog.text = request.text;
    dialog.icon = request.icon;
    dialog.buttons = request.buttons == 0 ? BUTTON::Ok : request.buttons;
    dialog.defaultButton = (request.defaultButton & dialog.buttons) != 0 ? request.defaultButton : 0;
    if (dialog.defaultButton == 0) {
        for (int button = BUTTON::Ok; button <= BUTTON::Help; button <<= 1) {
            if ((dialog.buttons & button) != 0) {
                dialog.defaultButton = button;
                break;
            }
        }
    }
    std::function<void()> whileShown;
    const int button = answer(std::move(dialog), &whileShown).button;
    if (whileShown) {
        whileShown();
    }
    return button;
}

std::string HeadlessBackend::chooseFile(const FileRequest& request)
{
    DialogRecord dialog;
    dialog.kind = DialogRecord::Kind::FileChooser;
    dialog.owner = request.owner;
    dialog.caption = request.title;
    dialog.save = request.save;
    return answer(std::move(dialog)).file;
}

bool HeadlessBackend::printerSetup(WindowId owner)
{
    DialogRecord dialog;
    dialog.kind = DialogRecord::Kind::PrinterSetup;
    dialog.owner = owner;
    dialog.caption = PrinterSetupCaption;
    dialog.buttons = BUTTON::Ok | BUTTON::Cancel;
    // Left alone, the dialog is cancelled: an unexpected one must change no printer.
    dialog.defaultButton = BUTTON::Cancel;
    return answer(std::move(dialog)).button == BUTTON::Ok;
}

void HeadlessBackend::answerPreview(std::string pdfPath)
{
    std::lock_guard lock(m_mutex);
    m_previewAnswers.push_back(std::move(pdfPath));
}

void HeadlessBackend::setTypesetter(std::shared_ptr<const Typesetter> typesetter)
{
    std::lock_guard lock(m_mutex);
    m_typesetter = std::move(typesetter);
}

std::shared_ptr<const Typesetter> HeadlessBackend::typesetter()
{
    std::lock_guard lock(m_mutex);
    return m_typesetter;
}

void HeadlessBackend::setPdfWriter(PdfWriter writer)
{
    std::lock_guard lock(m_mutex);
    m_pdfWriter = std::move(writer);
}

std::vector<PreviewRequest> HeadlessBackend::previews() const
{
    std::lock_guard lock(m_mutex);
    return m_previews;
}

PreviewAnswer HeadlessBackend::showPreview(const PreviewRequest& request)
{
    PreviewAnswer result{false, {}, request.maximized, request.place};
    PdfWriter writer;
    {
        std::lock_guard lock(m_mutex);
        m_previews.push_back(request);
        if (m_previewAnswers.empty()) {
            return result;
        }
        result.pdfPath = std::move(m_previewAnswers.front());
        m_previewAnswers.pop_front();
        writer = m_pdfWriter;
    }
    if (result.pdfPath.empty()) {
        return result;
    }
    // The writer runs unlocked: it may take long, and the test's own queries must not wait for it.
    result.printed = !writer || (request.pages && writer(*request.pages, result.pdfPath));
    if (!result.printed) {
        std::lock_guard lock(m_mutex);
        m_failures.push_back("the print preview could not write \"" + result.pdfPath + "\"");
        result.pdfPath.clear();
    }
    return result;
}

std::vector<DialogRecord> HeadlessBackend::dialogs(std::size_t since) const
{
    std::lock_guard lock(m_mutex);
    if (since >= m_dialogs.size()) {
        return {};
    }
    return {m_dialogs.begin() + static_cast<std::ptrdiff_t>(since), m_dialogs.end()};
}

std::size_t HeadlessBackend::dialogCount() const
{
    std::lock_guard lock(m_mutex);
    return m_dialogs.size();
}

std::vector<std::string> HeadlessBackend::failures(std::size_t since) const
{
    std::lock_guard lock(m_mutex);
    if (since >= m_failures.size()) {
        return {};
    }
    return {m_failures.begin() + static_cast<std::ptrdiff_t>(since), m_failures.end()};
}

void HeadlessBackend::setEnding(bool ending)
{
    std::lock_guard lock(m_mutex);
    m_ending = ending;
}

std::size_t HeadlessBackend::failureCount() const
{
    std::lock_guard lock(m_mutex);
    return m_failures.size();
}

void HeadlessBackend::showHelp(const std::string& file, const std::string& context)
{
    std::lock_guard lock(m_mutex);
    m_help.push_back({file, context});
}

std::vector<HelpRecord> HeadlessBackend::helpRequests() const
{
    std::lock_guard lock(m_mutex);
    return m_help;
}

// Cut and copy take the control's whole text (the model keeps no selection); paste adds at the end, where
// the caret is after typing. A rich-text box has a selection and cuts, copies and pastes with its editor.
void HeadlessBackend::editAction(WindowId window, int control, int action)
{
    std::shared_ptr<const WindowSnapshot> snapshot = this->window(window);
    if (!snapshot) {
        return;
    }
    const ControlSnapshot* target = nullptr;
    for (const auto& candidate : snapshot->controls) {
        if (candidate.number == control) {
            target = &candidate;
        }
    }
    if (target == nullptr || !takesTypedText(target->type)) {
        return;
    }
    if (target->richText) {
        static constexpr std::pair<int, RichAction> editorActions[] = {
            {StandardAction::Cut, RichAction::Cut},
            {StandardAction::Copy, RichAction::Copy},
            {StandardAction::Paste, RichAction::Paste},
        };
        for (const auto& [standard, rich] : editorActions) {
            if (standard == action) {
                RichCommand command;
                command.action = rich;
                richTextCommand(window, control, command);
            }
        }
        return;
    }
    std::string newText;
    {
        std::lock_guard lock(m_mutex);
        switch (action) {
        case StandardAction::Cut:
            if (target->readOnly || target->disabled) {
                return;
            }
            m_clipboard = target->screenText;
            m_richClipboardCurrent = false;
            break;
        case StandardAction::Copy:
            m_clipboard = target->screenText;
            m_richClipboardCurrent = false;
            return;
        case StandardAction::Paste:
            if (target->readOnly || target->disabled) {
                return;
            }
            newText = target->screenText + m_clipboard;
            break;
        default:
            return;
        }
    }
    SendInput(window, TextInput{control, newText});
}

std::string HeadlessBackend::clipboard() const
{
    std::lock_guard lock(m_mutex);
    return m_clipboard;
}

void HeadlessBackend::setClipboard(std::string text)
{
    std::lock_guard lock(m_mutex);
    m_clipboard = std::move(text);
    m_richClipboardCurrent = false;
}

void HeadlessBackend::setProgramIcon(const std::string& icon)
{
    std::lock_guard lock(m_mutex);
    m_programIcon = icon;
}

std::string HeadlessBackend::programIcon() const
{
    std::lock_guard lock(m_mutex);
    return m_programIcon;
}

} // namespace rt

// The display backend of tests: no display. It keeps the latest snapshot of every open window and answers
// dialogs from a script of expected answers.
#pragma once

#include "platform/rtf/RichEditor.h"
#include "platform/runtime/Backend.h"
#include "platform/runtime/Snapshot.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rt {

// A dialog the program showed and how it was answered.
struct DialogRecord {
    enum class Kind { MessageBox, FileChooser, PrinterSetup };
    Kind kind = Kind::MessageBox;
    WindowId owner = 0;
    std::string caption; // a file chooser's title
    std::string text;
    int icon = ICON::None;
    int buttons = 0;
    int defaultButton = 0;
    bool save = false; // a file chooser that saves
    bool expected = false;
    int button = 0;   // the answer of a message box or printer set-up (BUTTON::Ok or BUTTON::Cancel)
    std::string file; // the answer of a file chooser; empty when cancelled
};

struct HelpRecord {
    std::string file;
    std::string context;
};

// The name of a message box button ("Ok", "Yes" ...) and back, case ignored; 0 for an unknown name.
int ButtonFromName(std::string_view name);
std::string_view ButtonName(int button);

// A dialog and its answer as the transcript of a scenario shows it.
std::string DescribeDialog(const DialogRecord& dialog);

class HeadlessBackend : public Backend {
public:
    HeadlessBackend() = default;
    HeadlessBackend(const HeadlessBackend&) = delete;
    HeadlessBackend& operator=(const HeadlessBackend&) = delete;

    void run() override;
    void quit() override;
    void show(std::shared_ptr<const WindowSnapshot> snapshot) override;
    void remove(WindowId window) override;
    void activate(WindowId window) override { raise(window); }
    int showMessage(const MessageRequest& request) override;
    std::string chooseFile(const FileRequest& request) override;
    bool printerSetup(WindowId owner) override;
    PreviewAnswer showPreview(const PreviewRequest& request) override;
    void showHelp(const std::string& file, const std::string& context) override;
    void editAction(WindowId window, int control, int action) override;
    RichResult richTextCommand(WindowId window, int control, const RichCommand& command) override;
    std::vector<std::string> fontFamilies() override;
    void setProgramIcon(const std::string& icon) override;

    // True once run() has been entered (the process has started).
    bool started() const;

    // Open windows, the one in front last. Windows come to the front when they open and when raise() is
    // called for them (the simulator does so for the window it works on).
    std::vector<std::shared_ptr<const WindowSnapshot>> windows() const;
    // Open windows in the order they opened, the newest last; raising one does not move it.
    std::vector<std::shared_ptr<const WindowSnapshot>> windowsInOpeningOrder() const;
    std::shared_ptr<const WindowSnapshot> window(WindowId id) const;
    void raise(WindowId id);

    // Scripted answers, used in the order given by the first dialog they match. A message box or the
    // printer set-up (a dialog captioned "Print Setup" offering Ok and Cancel) matches when `match` lies
    // within its caption or text, case ignored. A file chooser takes the next file answer; an empty path
    // cancels it.
    // `whileShown` runs on the program's thread as the box is shown, before the answer: what happens elsewhere
    // while the user reads the question.
    void answerMessage(std::string match, int button, std::function<void()> whileShown = {});
    void answerFile(std::string path);
    // The next print preview prints to the PDF file `path`, or with an empty path is closed. A preview
    // without a scripted answer is closed, as a user who only looks at the pages would.
    void answerPreview(std::string pdfPath);
    // What writes a preview's pages to a PDF file (this backend draws nothing itself); false on failure.
    // Without one, a preview answered with a path reports the pages as printed and writes no file.
    using PdfWriter = std::function<bool(const PageModel& pages, const std::string& path)>;
    void setPdfWriter(PdfWriter writer);
    // What sets report bodies; without one reports use fixed metrics.
    void setTypesetter(std::shared_ptr<const Typesetter> typesetter);
    std::shared_ptr<const Typesetter> typesetter() override;
    // Every preview shown, in order.
    std::vector<PreviewRequest> previews() const;
    // Answers given but not used yet, as text ("message "Delete?" -> Yes"), oldest first.
    std::vector<std::string> unusedAnswers() const;

    // Every dialog shown, in order; `since` skips the first ones.
    std::vector<DialogRecord> dialogs(std::size_t since = 0) const;
    std::size_t dialogCount() const;
    // Dialogs that had no scripted answer (each answered with its default button, or cancelled), and
    // scripted answers that did not fit the dialog, as messages; `since` skips the first ones.
    std::vector<std::string> failures(std::size_t since = 0) const;
    std::size_t failureCount() const;
    // While the program is being ended, a question without a scripted answer that offers Yes gets Yes (still
    // a failure), so that a form a failed script left changed lets its window close.
    void setEnding(bool ending);

    std::vector<HelpRecord> helpRequests() const;
    // The plain clipboard. A rich-text box's cut or copy fills it with the readable text and keeps the
    // fragment's RTF beside it for the next paste into a rich-text box; setting the plain text drops that.
    std::string clipboard() const;
    void setClipboard(std::string text);

    // The rich-text box `control` of an open window, as a person works in it: typing over the selection,
    // selecting, and the look at the selection. Each edit reaches the runtime as the box's new text and
    // look. False (or nothing) when the window shows no such box; typing is refused in a read-only or
    // disabled box.
    bool typeRichText(WindowId window, int control, std::string_view text);
    bool selectRichText(WindowId window, int control, int start, int end);
    std::optional<RichSelection> richTextLook(WindowId window, int control) const;

    std::string programIcon() const;

private:
    struct MessageAnswer {
        std::string match;
        int button = 0;
        std::function<void()> whileShown;
    };

    // The editor of a rich-text box, kept in step with the text the runtime shows.
    struct RichBox {
        RichEditor editor;
        std::string shown;                // the box's text in the last snapshot
        std::deque<std::string> produced; // texts sent to the runtime that no snapshot has shown yet
        RichSelection reported;           // the look last sent to the runtime
        bool editable = true;
    };
    using RichBoxKey = std::pair<WindowId, int>;

    DialogRecord answer(DialogRecord dialog, std::function<void()>* whileShown = nullptr);
    void followRichBoxes(const WindowSnapshot& snapshot);
    // Runs `edit` on a box's editor, then sends the runtime the box's new text and look when they changed;
    // false when there is no such box.
    template <typename Edit> bool editRichBox(WindowId window, int control, Edit edit);

    mutable std::mutex m_mutex;
    std::condition_variable m_quitRequested;
    bool m_quit = false;
    bool m_started = false;
    bool m_ending = false;
    std::map<WindowId, std::shared_ptr<const WindowSnapshot>> m_windows;
    std::vector<WindowId> m_order;  // back to front
    std::vector<WindowId> m_opened; // oldest first
    std::deque<MessageAnswer> m_messageAnswers;
    std::deque<std::string> m_fileAnswers;
    std::deque<std::string> m_previewAnswers;
    PdfWriter m_pdfWriter;
    std::shared_ptr<const Typesetter> m_typesetter;
    std::vector<PreviewRequest> m_previews;
    std::vector<DialogRecord> m_dialogs;
    std::vector<std::string> m_failures;
    std::vector<HelpRecord> m_help;
    std::string m_clipboard;
    std::string m_richClipboard;
    bool m_richClipboardCurrent = false; // the last cut or copy was a rich-text box's
    std::string m_programIcon;

    // Taken before m_mutex when both are needed.
    mutable std::mutex m_richMutex;
    std::map<RichBoxKey, RichBox> m_richBoxes;
};

} // namespace rt

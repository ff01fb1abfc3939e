// The class library's window controller: runs one procedure's window (set-up, event loop, teardown),
// dispatches its events, and carries out the insert, change, delete and cancel roads of a form.
#pragma once

#include "platform/runtime/RecordLayout.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace rt {
class Window;
}

namespace cl {

class ErrorReporter;
class FileAccess;
class FileRelations;
class ToolbarRouter;
class WindowComponent;

// Request codes a caller hands to a procedure, and the responses it gets back.
namespace Request {
inline constexpr int Insert = 1;
inline constexpr int Change = 2;
inline constexpr int Delete = 3;
inline constexpr int Print = 5;
inline constexpr int SaveAndContinue = 7;
} // namespace Request

namespace Response {
inline constexpr int Completed = 1;
inline constexpr int Cancelled = 2;
} // namespace Response

// A procedure derives from this class, overrides some operations and calls the parent inside them. Its
// Setup override runs the library's Setup first, then opens the procedure's window and hands it over in
// WINDOW; everything that touches the window waits for that. Handlers answer Handler::CarryOn, ::Consumed
// or ::LeaveLoop.
class WindowController {
public:
    WindowController() = default;
    virtual ~WindowController();
    WindowController(const WindowController&) = delete;
    WindowController& operator=(const WindowController&) = delete;

    // Setup, the event loop only when Setup answered 0, Teardown always. Returns RESPONSE, or 2 when none
    // was set.
    virtual int Execute();
    // 0 when the window may run; a derived Setup returns a non-zero result at once.
    virtual int Setup();
    // Non-zero when already torn down or never set up; otherwise tears the components and the toolbar down
    // and returns 0.
    virtual int Teardown();
    // Takes the window's events and dispatches each until a handler leaves the loop or the window closes.
    virtual void RunEventLoop();
    // The current event: a window event to OnWindowEvent; a control's EVENT:Accepted, Selected,
    // NewSelection and Rejected to their handlers, the history key of a history control to RecallField,
    // then OnFieldEvent; then to every component until one consumes it.
    virtual int DispatchEvent();
    // EVENT:OpenWindow: the first refresh and the focus to FIRSTFIELD; EVENT:Completed: OnCompleted;
    // EVENT:CloseWindow: OnCloseRequest, which may keep the window open.
    virtual int OnWindowEvent();
    // Toolbar navigation, then the button actions (CloseWithResponse), then OKCONTROL (PressOk).
    virtual int OnAccepted();
    virtual int OnSelected();
    virtual int OnNewSelection();
    virtual int OnRejected();
    // Every control event after its own handler.
    virtual int OnFieldEvent();
    // The accept-all pass has accepted every control: SaveHistory, then CompleteInsert or CompleteChange.
    virtual int OnCompleted();
    // Handler::Consumed keeps the window open; Handler::CarryOn lets it close. An insert or change form
    // asks first when its record changed or it holds unsaved work.
    virtual int OnCloseRequest();
    // Work on the window that the record does not hold: here, text a field could not take.
    virtual bool HoldsUnsavedWork() const;
    virtual void SaveHistory();
    virtual int CompleteInsert();
    virtual int CompleteChange();
    // Saves the state of the tracked files and of PRIMARY's record. A delete request with DELETEACTION 2
    // (ask first) or 4 deletes the record, sets RESPONSE and answers non-zero: the window need not open.
    virtual int PrepareUpdate();
    // Unless the window is accepting every control: every component refreshes, every control is shown
    // again.
    virtual void Refresh(bool force);
    virtual void SyncFromControls();
    // The library's own answers 2 (cancelled) and calls nothing.
    virtual int CallProcedure(int procedure, int request);
    virtual void RegisterAlerts();
    // Copies the control's history field from the history copy into the record and shows it again.
    virtual void RecallField(int control);
    // An insert or change form starts the accept-all pass; any other window closes completed.
    virtual int PressOk();
    // Sets RESPONSE and asks the window to close; answers Handler::Consumed.
    virtual int CloseWithResponse(int response);
    // How the messages about the record being edited name it, as the start of a sentence.
    virtual std::string DescribeRecord();
    // Whether the user will delete the record `description` names (as DescribeRecord does) though another
    // window changed it since the list showed it.
    static bool askDeleteChanged(const std::string& description);

    void AttachToolbar(ToolbarRouter& router);
    // The form's toolbar target works as a component of the window.
    void AttachFormToolbar(WindowComponent& target);
    // The control closes the window with the response; its press takes what the focused control holds when
    // the field can hold it, and is not stopped when it cannot.
    void AddButtonAction(int control, int response);
    // The record the history key recalls from: the record, its layout, and the copy kept of it (as large as
    // the record).
    void SetHistoryRecord(std::span<std::byte> record, const rt::RecordLayout& layout, std::span<std::byte> history);
    void AddHistoryControl(int control, int field);
    void TrackUpdateFile(FileAccess& file);
    // The resizer works as a component of the window and is torn down with it.
    void SetResizer(WindowComponent& resizer);
    // Components are offered every event in the order they were added.
    void AddComponent(WindowComponent& component);

    rt::Window* WINDOW = nullptr;
    int REQUEST = 0;
    int FIRSTFIELD = 0;
    std::int32_t* VCRREQUEST = nullptr;
    ErrorReporter* ERRORS = nullptr;
    int OPENED = 0;
    int FILESOPENED = 0;
    int RESPONSE = 0;
    FileRelations* PRIMARY = nullptr;
    int OKCONTROL = 0;
    int HISTORYKEY = 584; // Ctrl+H
    int INSERTACTION = 2; // 2: close completed after the insert
    int CHANGEACTION = 2; // 2: close completed after the change
    int DELETEACTION = 2; // 2: ask, then delete; 4: delete without asking
    int CANCELACTION = 3; // 2: ask whether to lose the changes; 3: ask whether to save them
    int BATCHPROCESSING = 0;
    ToolbarRouter* TOOLBAR = nullptr;

protected:
    // Gives the focus to FIRSTFIELD or, when that control cannot take it, to the next one that can.
    void focusFirstField();
    // Whether the user will save the form's version over what another window saved into the record.
    bool askRecordChanged();

    bool isEditRequest() const { return REQUEST == Request::Insert || REQUEST == Request::Change; }
    // The record or a tracked file differs from the state PrepareUpdate saved.
    bool recordChanged() const;

private:
    void markCloseButtons();
    // The delete road: asks as DELETEACTION says, and again when the record changed meanwhile; true when
    // the record was deleted.
    bool deleteRecord();

    struct ButtonAction {
        int control;
        int response;
    };
    struct HistoryControl {
        int control;
        int field;
    };

    std::vector<WindowComponent*> m_components;
    std::vector<ButtonAction> m_buttonActions;
    std::vector<HistoryControl> m_historyControls;
    std::vector<FileAccess*> m_trackedFiles;
    std::span<std::byte> m_historyRecord;
    std::span<std::byte> m_historyCopy;
    std::optional<rt::RecordLayout> m_historyLayout;
    bool m_setUp = false;
    bool m_firstOpen = true;
    // The user already chose to close without saving; the close needs no second question.
    bool m_closeConfirmed = false;
};

} // namespace cl

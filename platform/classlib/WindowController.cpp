// The window controller: the run of a window, event dispatch, and the roads of a form.
#include "WindowController.h"

#include "FileAccess.h"
#include "FileRelations.h"
#include "ToolbarRouter.h"
#include "WindowComponent.h"
#include "platform/runtime/Control.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/LastError.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/PropertyTable.h"
#include "platform/runtime/Window.h"

#include <algorithm>

namespace cl {

WindowController::~WindowController() = default;

int WindowController::Execute()
{
    if (Setup() == 0) {
        RunEventLoop();
    }
    Teardown();
    return RESPONSE != 0 ? RESPONSE : Response::Cancelled;
}

int WindowController::Setup()
{
    if (m_setUp) {
        return 1;
    }
    m_setUp = true;
    m_firstOpen = true;
    m_closeConfirmed = false;
    return 0;
}

int WindowController::Teardown()
{
    if (!m_setUp) {
        return 1;
    }
    m_setUp = false;
    const std::vector<WindowComponent*> components = std::move(m_components);
    m_components.clear();
    for (WindowComponent* component : components) {
        component->Teardown();
    }
    if (TOOLBAR != nullptr) {
        TOOLBAR->Detach();
        TOOLBAR = nullptr;
    }
    m_trackedFiles.clear();
    return 0;
}

void WindowController::RunEventLoop()
{
    if (WINDOW == nullptr) {
        return;
    }
    markCloseButtons();
    while (WINDOW->nextEvent()) {
        const int event = WINDOW->currentEvent().event;
        const int result = DispatchEvent();
        if (result == Handler::Consumed && event == EVENT::PreAlert) {
            WINDOW->consumeCurrentEvent();
        }
        if (result == Handler::LeaveLoop) {
            break;
        }
    }
}

int WindowController::DispatchEvent()
{
    if (WINDOW == nullptr) {
        return Handler::CarryOn;
    }
    const rt::EventRecord event = WINDOW->currentEvent();
    int result = Handler::CarryOn;
    if (event.control == 0) {
        result = OnWindowEvent();
    } else {
        switch (event.event) {
        case EVENT::Accepted:
            result = OnAccepted();
            break;
        case EVENT::Selected:
            result = OnSelected();
            break;
        case EVENT::NewSelection:
            result = OnNewSelection();
            break;
        case EVENT::Rejected:
            result = OnRejected();
            break;
        case EVENT::AlertKey:
            if (HISTORYKEY != 0 && event.keyCode == HISTORYKEY &&
                std::any_of(m_historyControls.begin(), m_historyControls.end(),
                            [&](const HistoryControl& h) { return h.control == event.control; })) {
                RecallField(event.control);
                result = Handler::Consumed;
            }
            break;
        default:
            break;
        }
        if (result == Handler::CarryOn) {
            result = OnFieldEvent();
        }
    }
    if (result != Handler::CarryOn) {
        return result;
    }
    // A component may tear the controller down (a nested call that ends the window), so offer a copy.
    const std::vector<WindowComponent*> components = m_components;
    for (WindowComponent* component : components) {
        const int answer = component->TakeEvent();
        if (answer == Handler::Consumed || answer == Handler::LeaveLoop) {
            return answer;
        }
    }
    return Handler::CarryOn;
}

int WindowController::OnWindowEvent()
{
    switch (WINDOW->currentEvent().event) {
    case EVENT::OpenWindow:
        if (m_firstOpen) {
            m_firstOpen = false;
            Refresh(true);
            focusFirstField();
        }
        return Handler::CarryOn;
    case EVENT::Completed:
        return OnCompleted();
    case EVENT::CloseWindow: {
        const int result = OnCloseRequest();
        if (result == Handler::Consumed) {
            WINDOW->keepOpen();
        }
        return result;
    }
    default:
        return Handler::CarryOn;
    }
}

int WindowController::OnAccepted()
{
    const int control = WINDOW->currentEvent().control;
    if (TOOLBAR != nullptr && TOOLBAR->TakeAccepted(control)) {
        // The request now waits in VCRREQUEST for the component it is meant for.
        return Handler::CarryOn;
    }
    for (const ButtonAction& action : m_buttonActions) {
        if (action.control == control) {
            return CloseWithResponse(action.response);
        }
    }
    if (OKCONTROL != 0 && control == OKCONTROL) {
        return PressOk();
    }
    return Handler::CarryOn;
}

int WindowController::OnSelected()
{
    return Handler::CarryOn;
}

int WindowController::OnNewSelection()
{
    return Handler::CarryOn;
}

int WindowController::OnRejected()
{
    return Handler::CarryOn;
}

int WindowController::OnFieldEvent()
{
    return Handler::CarryOn;
}

int WindowController::PressOk()
{
    if (isEditRequest()) {
        WINDOW->focusControl(0);
        return Handler::CarryOn;
    }
    return CloseWithResponse(Response::Completed);
}

int WindowController::CloseWithResponse(int response)
{
    RESPONSE = response;
    if (WINDOW != nullptr) {
        WINDOW->post(EVENT::CloseWindow);
    }
    return Handler::Consumed;
}

int WindowController::OnCompleted()
{
    SaveHistory();
    switch (REQUEST) {
    case Request::Insert:
        return CompleteInsert();
    case Request::Change:
        return CompleteChange();
    default:
        return Handler::CarryOn;
    }
}

int WindowController::CompleteInsert()
{
    if (PRIMARY == nullptr || PRIMARY->ME == nullptr) {
        return Handler::CarryOn;
    }
    // The new record is listed in other windows from the moment it is primed: what another window saved into
    // it is replaced only on the user's word.
    FileRelations::Check check = FileRelations::Check::Unchanged;
    bool anew = false;
    for (;;) {
        const int result = anew ? PRIMARY->InsertAnew() : PRIMARY->Insert(check);
        if (result == 0) {
            break;
        }
        if (result == rt::RecordChangedError) {
            if (askRecordChanged()) {
                check = FileRelations::Check::StillThere;
                continue;
            }
        } else if (result == rt::EntryNotFoundError) {
            // Its number is never given again, so the form's version becomes a record of its own.
            if (rt::ShowMessage(DescribeRecord() + " was deleted in another window after you opened it. Save your "
                                                   "version under a new number?",
                                "Record Deleted", rt::ICON::Question, rt::BUTTON::Yes | rt::BUTTON::No,
                                rt::BUTTON::Yes) == rt::BUTTON::Yes) {
                anew = true;
                continue;
            }
        }
        // The user keeps the form, or the file access object has reported why the record could not be
        // written and the user corrects it.
        focusFirstField();
        return Handler::CarryOn;
    }
    RESPONSE = Response::Completed;
    if (INSERTACTION == 2) {
        return CloseWithResponse(Response::Completed);
    }
    return Handler::CarryOn;
}

int WindowController::CompleteChange()
{
    if (PRIMARY == nullptr || PRIMARY->ME == nullptr) {
        return Handler::CarryOn;
    }
    // Saving over a record that another window changed since this one read it takes the user's word first.
    bool overwrite = false;
    for (;;) {
        const int result = PRIMARY->ME->Changed() ? PRIMARY->Update(overwrite ? FileRelations::Check::StillThere
                                                                              : FileRelations::Check::Unchanged)
                                                  : 0;
        if (result == 0) {
            RESPONSE = Response::Completed;
            if (CHANGEACTION == 2) {
                WINDOW->post(EVENT::CloseWindow);
            }
            return Handler::CarryOn;
        }
        if (result == rt::RecordChangedError) {
            if (askRecordChanged()) {
                overwrite = true;
                continue;
            }
            focusFirstField();
            return Handler::CarryOn;
        }
        if (result == rt::EntryNotFoundError) {
            rt::ShowMessage(DescribeRecord() + " was deleted in another window after you opened it, so your changes "
                                               "cannot be saved. The form stays open: copy what you need, then "
                                               "Cancel.",
                            "Record Deleted", rt::ICON::Exclamation);
            focusFirstField();
            return Handler::CarryOn;
        }
        const int answer = rt::ShowMessage(
            "An error was experienced changing this record. Do you want to try to save again?", "Record Update Error",
            rt::ICON::Question, rt::BUTTON::Yes | rt::BUTTON::No | rt::BUTTON::Cancel, rt::BUTTON::Yes);
        if (answer == rt::BUTTON::Yes) {
            continue;
        }
        if (answer == rt::BUTTON::No) {
            m_closeConfirmed = true;
            return CloseWithResponse(Response::Cancelled);
        }
        focusFirstField();
        return Handler::CarryOn;
    }
}

int WindowController::OnCloseRequest()
{
    if (RESPONSE != Response::Completed && isEditRequest() && !m_closeConfirmed &&
        (recordChanged() || HoldsUnsavedWork())) {
        if (CANCELACTION == 2) {
            const int answer = rt::ShowMessage("Are you sure you want to cancel?", "Changes will be lost!",
                                               rt::ICON::Question, rt::BUTTON::Yes | rt::BUTTON::No, rt::BUTTON::No);
            if (answer != rt::BUTTON::Yes) {
                focusFirstField();
                return Handler::Consumed;
            }
        } else if (CANCELACTION == 3) {
            const int answer =
                rt::ShowMessage("Do you want to save the changes to this record?", "Save Record", rt::ICON::Question,
                                rt::BUTTON::Yes | rt::BUTTON::No | rt::BUTTON::Cancel, rt::BUTTON::Yes);
            if (answer == rt::BUTTON::Yes) {
                // The accept-all pass saves the record and closes the window when that succeeds.
                PressOk();
                return Handler::Consumed;
            }
            if (answer != rt::BUTTON::No) {
                focusFirstField();
                return Handler::Consumed;
            }
        }
    }
    if (RESPONSE != Response::Completed && REQUEST == Request::Insert && PRIMARY != nullptr &&
        PRIMARY->CancelAutoIncrement() != 0) {
        // The primed record is still there; closing now would leave it behind.
        focusFirstField();
        return Handler::Consumed;
    }
    if (RESPONSE == 0) {
        RESPONSE = Response::Cancelled;
    }
    return Handler::CarryOn;
}

bool WindowController::askRecordChanged()
{
    return rt::ShowMessage(DescribeRecord() + " was changed in another window after you opened it. Save your version "
                                              "over it?",
                           "Record Changed", rt::ICON::Question, rt::BUTTON::Yes | rt::BUTTON::No,
                           rt::BUTTON::No) == rt::BUTTON::Yes;
}

bool WindowController::askDeleteChanged(const std::string& description)
{
    return rt::ShowMessage(description + " was changed in another window since the list showed it. Delete it anyway?",
                           "Record Changed", rt::ICON::Question, rt::BUTTON::Yes | rt::BUTTON::No,
                           rt::BUTTON::No) == rt::BUTTON::Yes;
}

std::string WindowController::DescribeRecord()
{
    return "This record";
}

bool WindowController::HoldsUnsavedWork() const
{
    return WINDOW != nullptr && WINDOW->holdsRefusedText();
}

void WindowController::SaveHistory()
{
    if (!m_historyRecord.empty() && m_historyCopy.size() == m_historyRecord.size()) {
        std::copy(m_historyRecord.begin(), m_historyRecord.end(), m_historyCopy.begin());
    }
}

int WindowController::PrepareUpdate()
{
    for (FileAccess* file : m_trackedFiles) {
        file->SaveState();
    }
    if (PRIMARY != nullptr && PRIMARY->ME != nullptr &&
        std::find(m_trackedFiles.begin(), m_trackedFiles.end(), PRIMARY->ME) == m_trackedFiles.end()) {
        PRIMARY->ME->SaveState();
    }
    if (REQUEST == Request::Delete && (DELETEACTION == 2 || DELETEACTION == 4)) {
        RESPONSE = PRIMARY != nullptr && deleteRecord() ? Response::Completed : Response::Cancelled;
        return 1;
    }
    if (REQUEST == Request::Insert) {
        RESPONSE = Response::Cancelled;
    }
    return 0;
}

bool WindowController::deleteRecord()
{
    // Another window may save the record while the confirmation waits: the delete compares it again in its
    // own transaction and asks before it removes a version the user has not seen.
    int result = PRIMARY->DeleteRecord(DELETEACTION == 2, FileRelations::Check::Unchanged);
    if (result == rt::RecordChangedError && askDeleteChanged(DescribeRecord())) {
        result = PRIMARY->DeleteRecord(false, FileRelations::Check::StillThere);
    }
    return result == 0;
}

void WindowController::Refresh(bool force)
{
    if (WINDOW != nullptr && WINDOW->acceptingAll()) {
        return;
    }
    const std::vector<WindowComponent*> components = m_components;
    for (WindowComponent* component : components) {
        component->Refresh(force);
    }
    if (WINDOW != nullptr) {
        WINDOW->redisplay();
    }
}

void WindowController::SyncFromControls()
{
    const std::vector<WindowComponent*> components = m_components;
    for (WindowComponent* component : components) {
        component->SyncFromControls();
    }
}

int WindowController::CallProcedure(int, int)
{
    return Response::Cancelled;
}

void WindowController::RegisterAlerts()
{
    for (WindowComponent* component : m_components) {
        component->RegisterAlerts();
    }
    if (WINDOW == nullptr || HISTORYKEY == 0) {
        return;
    }
    for (const HistoryControl& history : m_historyControls) {
        rt::Control* control = WINDOW->control(history.control);
        if (control != nullptr && !control->hasAlert(HISTORYKEY)) {
            // A slot beyond the keys registered appends the key.
            control->setAlert(rt::MaxAlertSlots, HISTORYKEY);
        }
    }
}

void WindowController::RecallField(int control)
{
    const auto history = std::find_if(m_historyControls.begin(), m_historyControls.end(),
                                      [&](const HistoryControl& h) { return h.control == control; });
    // A control registered for a field the history record does not have recalls nothing.
    if (history == m_historyControls.end() || !m_historyLayout || history->field < 1 ||
        history->field > m_historyLayout->fieldCount()) {
        return;
    }
    const rt::FieldInfo& field = m_historyLayout->field(history->field);
    if (field.offset + field.size > m_historyRecord.size() || m_historyCopy.size() != m_historyRecord.size()) {
        return;
    }
    const auto from = m_historyCopy.begin() + static_cast<std::ptrdiff_t>(field.offset);
    std::copy(from, from + static_cast<std::ptrdiff_t>(field.size),
              m_historyRecord.begin() + static_cast<std::ptrdiff_t>(field.offset));
    if (WINDOW != nullptr) {
        WINDOW->redisplay(control, control);
    }
}

void WindowController::AttachToolbar(ToolbarRouter& router)
{
    TOOLBAR = &router;
    router.Attach(*this);
}

void WindowController::AttachFormToolbar(WindowComponent& target)
{
    AddComponent(target);
}

void WindowController::AddButtonAction(int control, int response)
{
    m_buttonActions.push_back({control, response});
    markCloseButtons();
}

void WindowController::SetHistoryRecord(std::span<std::byte> record, const rt::RecordLayout& layout,
                                        std::span<std::byte> history)
{
    m_historyRecord = record;
    m_historyLayout = layout;
    m_historyCopy = history;
}

void WindowController::AddHistoryControl(int control, int field)
{
    m_historyControls.push_back({control, field});
}

void WindowController::TrackUpdateFile(FileAccess& file)
{
    m_trackedFiles.push_back(&file);
}

void WindowController::SetResizer(WindowComponent& resizer)
{
    AddComponent(resizer);
}

void WindowController::AddComponent(WindowComponent& component)
{
    if (std::find(m_components.begin(), m_components.end(), &component) == m_components.end()) {
        m_components.push_back(&component);
    }
}

void WindowController::focusFirstField()
{
    if (WINDOW == nullptr || FIRSTFIELD == 0) {
        return;
    }
    bool reached = false;
    for (rt::Control* control : WINDOW->controlsInOrder()) {
        reached = reached || control->number() == FIRSTFIELD;
        if (reached && control->number() > 0 && control->canTakeFocus() && !control->disabled &&
            rt::IsControlVisible(*WINDOW, *control)) {
            WINDOW->focusControl(control->number());
            return;
        }
    }
}

void WindowController::markCloseButtons()
{
    if (WINDOW == nullptr) {
        return;
    }
    // A button that closes the window uses no text, so text a field refused must not hold it back.
    for (const ButtonAction& action : m_buttonActions) {
        if (rt::Control* control = WINDOW->control(action.control)) {
            control->closesWindow = true;
        }
    }
}

bool WindowController::recordChanged() const
{
    if (std::any_of(m_trackedFiles.begin(), m_trackedFiles.end(), [](const FileAccess* f) { return f->Changed(); })) {
        return true;
    }
    return PRIMARY != nullptr && PRIMARY->ME != nullptr && PRIMARY->ME->Changed();
}

} // namespace cl

// Window views by id, the MDI frame and its children, dialogs without nested event loops, edit actions.
#include "BackendGui.h"

#include "DesktopState.h"
#include "Dialogs.h"
#include "GuiThread.h"
#include "HelpViewer.h"
#include "Icons.h"
#include "RichTextBox.h"
#include "ScrollBarLook.h"
#include "WindowView.h"
#include "platform/runtime/Process.h"
#include "platform/runtime/RuntimeThread.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Window.h"
#include "platform/runtime/WindowDefinition.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>

#include <algorithm>

namespace rt::qt {

namespace {

// Calls the answer once: when the user answers, or when the dialog goes away unanswered.
template <typename Answer> std::function<void(Answer)> once(std::function<void(Answer)> answer)
{
    auto answered = std::make_shared<bool>(false);
    return [answered, answer = std::move(answer)](Answer value) {
        if (!*answered) {
            *answered = true;
            answer(std::move(value));
        }
    };
}

QWidget* editableWidget(QWidget* widget)
{
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        return combo->lineEdit();
    }
    if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget) || qobject_cast<QTextEdit*>(widget)) {
        return widget;
    }
    return nullptr;
}

template <typename Editor> void perform(Editor* editor, int action)
{
    switch (action) {
    case StandardAction::Cut:
        if (!editor->isReadOnly()) {
            editor->cut();
        }
        break;
    case StandardAction::Copy:
        editor->copy();
        break;
    case StandardAction::Paste:
        if (!editor->isReadOnly()) {
            editor->paste();
        }
        break;
    default:
        break;
    }
}

} // namespace

BackendGui::BackendGui(std::shared_ptr<BackendShared> shared) : m_shared(std::move(shared))
{
    VARIDA_ASSERT_GUI_THREAD();
    setObjectName(QStringLiteral("varidaBackend"));
    UseScrollBarLook();
    // Desktop checks read the windows inside the frame from this account; the X server cannot show them.
    const QString statePath = qEnvironmentVariable("VARIDA_DESKTOP_STATE");
    if (!statePath.isEmpty()) {
        new DesktopState(statePath, this);
    }
}

BackendGui::~BackendGui()
{
    VARIDA_ASSERT_GUI_THREAD();
    removeAll();
    delete m_help.data();
}

void BackendGui::applyUpdates()
{
    VARIDA_ASSERT_GUI_THREAD();
    for (auto& update : m_shared->takeUpdates()) {
        if (update.snapshot) {
            show(std::move(update.snapshot), update.taken);
        } else {
            remove(update.window);
        }
    }
}

void BackendGui::removeAll()
{
    VARIDA_ASSERT_GUI_THREAD();
    m_waitingForFrame.clear();
    // Children first, so that none outlives the frame that holds it.
    for (auto it = m_views.begin(); it != m_views.end();) {
        if (it->second->kind() == WindowKind::MdiChild) {
            it = m_views.erase(it);
        } else {
            ++it;
        }
    }
    m_views.clear();
}

WindowView* BackendGui::view(WindowId window) const
{
    auto found = m_views.find(window);
    return found == m_views.end() ? nullptr : found->second.get();
}

WindowView* BackendGui::frame() const
{
    for (const auto& [id, view] : m_views) {
        if (view->kind() == WindowKind::Frame) {
            return view.get();
        }
    }
    return nullptr;
}

WindowView* BackendGui::activeChild() const
{
    WindowView* host = frame();
    if (host == nullptr || host->mdiArea() == nullptr) {
        return nullptr;
    }
    QMdiSubWindow* current = host->mdiArea()->currentSubWindow();
    if (current == nullptr) {
        return nullptr;
    }
    for (const auto& [id, view] : m_views) {
        if (view->topWidget() == current) {
            return view.get();
        }
    }
    return nullptr;
}

void BackendGui::refreshFrameStatus()
{
    if (WindowView* host = frame()) {
        host->refreshStatus();
    }
}

WindowView* BackendGui::statusOwner(WindowView& view) const
{
    if (view.hasStatusBar()) {
        return &view;
    }
    if (view.kind() == WindowKind::MdiChild) {
        WindowView* host = frame();
        return host != nullptr && host->hasStatusBar() ? host : nullptr;
    }
    return nullptr;
}

void BackendGui::show(std::shared_ptr<const WindowSnapshot> snapshot, std::uint64_t taken)
{
    const WindowId id = snapshot->id;
    if (snapshot->kind == WindowKind::Report) {
        return; // a report is printed, not shown
    }
    auto& view = m_views[id];
    if (!view) {
        QMdiArea* host = nullptr;
        if (snapshot->kind == WindowKind::MdiChild) {
            WindowView* frameView = frame();
            if (frameView == nullptr && ApplicationFrame() != 0) {
                // The frame's first snapshot is on its way; the child opens inside it.
                m_views.erase(id);
                m_waitingForFrame[id] = {std::move(snapshot), taken};
                return;
            }
            host = frameView != nullptr ? frameView->mdiArea() : nullptr;
        }
        view = std::make_unique<WindowView>(*this, *snapshot, host);
        if (view->mdiArea() != nullptr) {
            connect(view->mdiArea(), &QMdiArea::subWindowActivated, this, &BackendGui::subWindowActivated);
        }
    }
    WindowView* shown = view.get();
    const int focusBefore = shown->focusControl();
    shown->apply(std::move(snapshot), taken);
    if (shown->kind() == WindowKind::MdiChild) {
        // The focus moving on in the window in front takes the status bar from a control the mouse passed.
        WindowView* host = frame();
        if (host != nullptr && shown->focusControl() != focusBefore && activeChild() == shown) {
            host->setZoneOverride(std::nullopt);
        }
        refreshFrameStatus();
    }
    if (shown->kind() == WindowKind::Frame && !m_waitingForFrame.empty()) {
        auto waiting = std::exchange(m_waitingForFrame, {});
        for (auto& [child, update] : waiting) {
            show(std::move(update.first), update.second);
        }
    }
}

void BackendGui::remove(WindowId window)
{
    m_waitingForFrame.erase(window);
    auto found = m_views.find(window);
    if (found == m_views.end()) {
        return;
    }
    // Take it out of the map first: deleting its widgets may report activation changes of others.
    std::unique_ptr<WindowView> gone = std::move(found->second);
    m_views.erase(found);
    gone.reset();
    // A message shown for the window goes with it.
    if (WindowView* host = frame()) {
        host->forgetTransientOf(window);
        host->refreshStatus();
    }
}

void BackendGui::activate(WindowId window)
{
    VARIDA_ASSERT_GUI_THREAD();
    auto found = m_views.find(window);
    if (found != m_views.end()) {
        found->second->activate();
    }
}

void BackendGui::subWindowActivated(QMdiSubWindow* sub)
{
    if (sub == nullptr) {
        return;
    }
    for (const auto& [id, view] : m_views) {
        if (view->topWidget() == sub) {
            view->activated();
            break;
        }
    }
    if (WindowView* host = frame()) {
        host->setZoneOverride(std::nullopt);
    }
}

void BackendGui::markTaken(int thread, WindowId window, std::uint64_t sequence)
{
    PostToThread(thread, ThreadCall{[shared = m_shared, window, sequence] { shared->setTaken(window, sequence); }});
}

void BackendGui::askForSnapshot(int thread, WindowId window)
{
    PostToThread(thread, ThreadCall{[window] {
                     if (RuntimeThread* owner = RuntimeThread::current()) {
                         if (Window* shown = owner->findWindow(window)) {
                             shown->markChanged();
                         }
                     }
                 }});
}

QWidget* BackendGui::dialogParent(WindowId owner) const
{
    const WindowView* ownerView = view(owner);
    if (ownerView == nullptr || ownerView->topWidget() == nullptr) {
        return nullptr;
    }
    return ownerView->topWidget()->window();
}

void BackendGui::showMessage(const MessageRequest& request, std::function<void(int)> answer)
{
    VARIDA_ASSERT_GUI_THREAD();
    auto reply = once(std::move(answer));
    QWidget* parent = dialogParent(request.owner);
    QMessageBox* box = CreateMessageBox(request, parent);
    box->setObjectName(QStringLiteral("message"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::NonModal);
    connect(box, &QMessageBox::buttonClicked, box, [reply](QAbstractButton* button) { reply(MessageAnswer(button)); });
    connect(box, &QObject::destroyed, this, [reply, request] { reply(UnansweredMessage(request)); });
    box->open();
}

void BackendGui::chooseFile(const FileRequest& request, std::function<void(std::string)> answer)
{
    VARIDA_ASSERT_GUI_THREAD();
    auto reply = once(std::move(answer));
    QWidget* parent = dialogParent(request.owner);
    auto* dialog = new QFileDialog(parent, QString::fromUtf8(request.title));
    dialog->setObjectName(QStringLiteral("fileChooser"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::NonModal);
    dialog->setNameFilters(FileDialogFilters(request.filters));
    dialog->setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setDirectory(request.startFolder.empty() ? QDir::currentPath() : QString::fromUtf8(request.startFolder));
    connect(dialog, &QFileDialog::finished, dialog, [dialog, reply](int result) {
        const QStringList chosen = dialog->selectedFiles();
        if (result != QDialog::Accepted || chosen.isEmpty()) {
            reply(std::string());
            return;
        }
        const QByteArray path = QFileInfo(chosen.front()).absoluteFilePath().toUtf8();
        reply(std::string(path.constData(), static_cast<std::size_t>(path.size())));
    });
    connect(dialog, &QObject::destroyed, this, [reply] { reply(std::string()); });
    dialog->open();
}

QPrinter& BackendGui::printer()
{
    VARIDA_ASSERT_GUI_THREAD();
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    return *m_printer;
}

void BackendGui::printerSetup(WindowId owner, std::function<void(bool)> answer)
{
    VARIDA_ASSERT_GUI_THREAD();
    auto reply = once(std::move(answer));
    QWidget* parent = dialogParent(owner);
    auto* dialog = new QPrintDialog(&printer(), parent);
    dialog->setObjectName(QStringLiteral("printerSetup"));
    // The printer is chosen and set up here; nothing is printed, so the dialog neither says nor offers that.
    dialog->setWindowTitle(QStringLiteral("Print Setup"));
    dialog->setOptions(dialog->options() &
                       ~(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCurrentPage |
                         QAbstractPrintDialog::PrintSelection));
    for (QDialogButtonBox* buttons : dialog->findChildren<QDialogButtonBox*>()) {
        if (QPushButton* accept = buttons->button(QDialogButtonBox::Ok)) {
            accept->setText(QStringLiteral("OK"));
        }
    }
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::NonModal);
    connect(dialog, &QDialog::finished, dialog, [reply](int result) { reply(result == QDialog::Accepted); });
    connect(dialog, &QObject::destroyed, this, [reply] { reply(false); });
    dialog->open();
}

void BackendGui::showHelp(const std::string& file, const std::string& context)
{
    VARIDA_ASSERT_GUI_THREAD();
    if (m_help.isNull()) {
        m_help = new HelpViewer();
    }
    m_help->showTopic(file, context);
}

void BackendGui::editAction(WindowId window, int control, int action)
{
    VARIDA_ASSERT_GUI_THREAD();
    QWidget* target = nullptr;
    if (const WindowView* owner = view(window)) {
        if (const ControlView* focused = owner->control(control)) {
            target = editableWidget(focused->focusTarget());
        }
    }
    // A menu of the frame acts on the control that has the keyboard, which lies in an MDI child.
    if (target == nullptr) {
        target = editableWidget(QApplication::focusWidget());
    }
    if (auto* line = qobject_cast<QLineEdit*>(target)) {
        perform(line, action);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(target)) {
        perform(plain, action);
    } else if (auto* rich = qobject_cast<QTextEdit*>(target)) {
        perform(rich, action);
    }
}

RichResult BackendGui::richTextCommand(WindowId window, int control, const RichCommand& command)
{
    VARIDA_ASSERT_GUI_THREAD();
    const WindowView* owner = view(window);
    const ControlView* shown = owner != nullptr ? owner->control(control) : nullptr;
    RichTextBox* box = shown != nullptr ? shown->richTextBox() : nullptr;
    return box != nullptr ? box->execute(command) : RichResult{};
}

Rect BackendGui::screenArea() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return {0, 0, 1280, 1024};
    }
    const QRect area = screen->availableGeometry();
    return {area.x(), area.y(), area.width(), area.height()};
}

std::vector<std::string> BackendGui::fontFamilies() const
{
    VARIDA_ASSERT_GUI_THREAD();
    std::vector<std::string> families;
    for (QString family : QFontDatabase::families()) {
        // A family that several foundries make comes once for each as "Family [Foundry]"; the user picks
        // the family, and the font configuration picks the face.
        if (family.endsWith(QLatin1Char(']'))) {
            if (const qsizetype open = family.lastIndexOf(QStringLiteral(" [")); open > 0) {
                family.truncate(open);
            }
        }
        const QByteArray name = family.toUtf8();
        families.emplace_back(name.constData(), static_cast<std::size_t>(name.size()));
    }
    std::sort(families.begin(), families.end(),
              [](const std::string& a, const std::string& b) { return collateTexts(a, b) < 0; });
    families.erase(std::unique(families.begin(), families.end()), families.end());
    return families;
}

void BackendGui::setProgramIcon(const std::string& icon)
{
    VARIDA_ASSERT_GUI_THREAD();
    QApplication::setWindowIcon(IconFromName(icon));
}

} // namespace rt::qt

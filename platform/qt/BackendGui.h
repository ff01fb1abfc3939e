// The GUI-thread half of the Qt backend: the window views, the dialogs and the help viewer.
#pragma once

#include "BackendShared.h"
#include "platform/runtime/Backend.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QMdiSubWindow;
class QPrinter;
class QWidget;

namespace rt::qt {

class HelpViewer;
class WindowView;

class BackendGui : public QObject {
public:
    explicit BackendGui(std::shared_ptr<BackendShared> shared);
    ~BackendGui() override;
    BackendGui(const BackendGui&) = delete;
    BackendGui& operator=(const BackendGui&) = delete;

    // Shows and removes the windows the runtime threads queued.
    void applyUpdates();
    // Brings a window to the front and gives the keyboard to its focused control.
    void activate(WindowId window);
    // Closes every window view (the program has ended).
    void removeAll();

    // Dialogs: shown without a nested event loop; `answer` is called once when the user has answered.
    void showMessage(const MessageRequest& request, std::function<void(int)> answer);
    void chooseFile(const FileRequest& request, std::function<void(std::string)> answer);
    void printerSetup(WindowId owner, std::function<void(bool)> answer);
    void showHelp(const std::string& file, const std::string& context);
    void editAction(WindowId window, int control, int action);
    // Runs a command on a window's rich-text box; nothing is done when the window or the box is not shown.
    RichResult richTextCommand(WindowId window, int control, const RichCommand& command);
    std::vector<std::string> fontFamilies() const;
    Rect screenArea() const;
    void setProgramIcon(const std::string& icon);

    QPrinter& printer();

    WindowView* view(WindowId window) const;
    // The view whose status bar shows a window's message texts: its own, or the frame's for an MDI child.
    WindowView* statusOwner(WindowView& view) const;
    // Runs on the window's thread after the tracked input `sequence`, so later snapshots say it was taken.
    void markTaken(int thread, WindowId window, std::uint64_t sequence);
    // Asks the window's thread for a new snapshot (one arrived that predates the user's latest input).
    void askForSnapshot(int thread, WindowId window);
    // An MDI child came to the front.
    void subWindowActivated(QMdiSubWindow* sub);
    // The frame's window in front, whose focused control's message the frame's status bar shows.
    WindowView* activeChild() const;
    // The frame's status bar shows again what its active window says.
    void refreshFrameStatus();

private:
    void show(std::shared_ptr<const WindowSnapshot> snapshot, std::uint64_t taken);
    void remove(WindowId window);
    WindowView* frame() const;
    QWidget* dialogParent(WindowId owner) const;

    std::shared_ptr<BackendShared> m_shared;
    std::map<WindowId, std::unique_ptr<WindowView>> m_views;
    // MDI children whose frame is not shown yet.
    std::map<WindowId, std::pair<std::shared_ptr<const WindowSnapshot>, std::uint64_t>> m_waitingForFrame;
    std::unique_ptr<QPrinter> m_printer;
    QPointer<HelpViewer> m_help;
};

} // namespace rt::qt

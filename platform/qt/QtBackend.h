// The desktop display backend: shows the runtime's windows with Qt widgets on the GUI thread and sends the
// user's input back to the threads that own the windows.
//
// Every call of the Backend interface may come from any runtime thread; the backend hands it to the GUI
// thread and never touches a widget elsewhere. Blocking dialogs are shown without a nested event loop: the
// asking thread waits for the answer, the GUI thread goes on.
#pragma once

#include "platform/runtime/Backend.h"

#include <memory>

class QApplication;
class QEventLoop;
class QPrinter;
class QWidget;

namespace rt {

namespace qt {
class BackendGui;
class BackendShared;
} // namespace qt

class QtBackend final : public Backend {
public:
    // On the GUI thread once the QApplication exists.
    QtBackend();
    // For a program's main: makes the QApplication from the command line when there is none yet.
    QtBackend(int& argc, char** argv);
    ~QtBackend() override;
    QtBackend(const QtBackend&) = delete;
    QtBackend& operator=(const QtBackend&) = delete;

    void run() override;
    void quit() override;
    void show(std::shared_ptr<const WindowSnapshot> snapshot) override;
    void remove(WindowId window) override;
    void activate(WindowId window) override;
    int showMessage(const MessageRequest& request) override;
    std::string chooseFile(const FileRequest& request) override;
    bool printerSetup(WindowId owner) override;
    // A window of its own, not modal: the program's other windows go on while the user reads the pages.
    PreviewAnswer showPreview(const PreviewRequest& request) override;
    void showHelp(const std::string& file, const std::string& context) override;
    void editAction(WindowId window, int control, int action) override;
    RichResult richTextCommand(WindowId window, int control, const RichCommand& command) override;
    // Qt's text layout, as the rich-text boxes show their text; it does its work on the GUI thread.
    std::shared_ptr<const Typesetter> typesetter() override;
    // The desktop's font families, sorted as the runtime sorts texts, each once.
    std::vector<std::string> fontFamilies() override;
    Rect screenArea() override;
    int doubleClickTime() override;
    void setProgramIcon(const std::string& icon) override;

    // GUI thread: the printer chosen in the printer set-up, for printing.
    QPrinter& printer();

    // Any thread: true while runtime thread `thread` waits for a dialog's answer (for RuntimeIsIdle).
    bool waitsForBackend(int thread) const;
    // GUI thread: true while snapshots or removals wait to be shown.
    bool updatesPending() const;
    // GUI thread: the widgets of an open window (its top-level window or MDI sub-window) and of a control;
    // null when there is none.
    QWidget* windowWidget(WindowId window) const;
    QWidget* controlWidget(WindowId window, int control) const;
    // GUI thread: the window's client area (the MDI area of the frame).
    QWidget* clientWidget(WindowId window) const;

private:
    void wake();

    std::unique_ptr<QApplication> m_ownApplication;
    std::shared_ptr<qt::BackendShared> m_shared;
    std::unique_ptr<qt::BackendGui> m_gui;
    std::shared_ptr<const Typesetter> m_typesetter;
    QEventLoop* m_loop = nullptr;
};

} // namespace rt

// Runs a small program on the Qt backend while the test drives its widgets on the GUI thread, and records
// the events its windows' loops deliver.
#pragma once

#include "platform/qt/QtBackend.h"
#include "platform/runtime/EventFunctions.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/Process.h"
#include "platform/runtime/WindowFunctions.h"
#include "tests/support/Watchdog.h"

#include <QApplication>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace qt_testing {

// Records, while it lives, what Qt writes when one of its objects is used from a thread other than its own;
// the messages still go on to the handler there was before.
class ThreadWarnings {
public:
    ThreadWarnings()
    {
        take();
        s_previous = qInstallMessageHandler(&ThreadWarnings::handle);
    }
    ~ThreadWarnings() { qInstallMessageHandler(s_previous); }
    ThreadWarnings(const ThreadWarnings&) = delete;
    ThreadWarnings& operator=(const ThreadWarnings&) = delete;

    // What was recorded since the last call, one message a line.
    static std::string take()
    {
        std::lock_guard lock(s_mutex);
        return std::exchange(s_seen, {}).join(QLatin1Char('\n')).toStdString();
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        static const QStringList signs = {
            QStringLiteral("QBasicTimer"),           QStringLiteral("QObject::startTimer"),
            QStringLiteral("QObject::killTimer"),    QStringLiteral("QSocketNotifier"),
            QStringLiteral("in a different thread"), QStringLiteral("threads started with QThread"),
            QStringLiteral("from another thread")};
        if (std::any_of(signs.begin(), signs.end(),
                        [&message](const QString& sign) { return message.contains(sign); })) {
            std::lock_guard lock(s_mutex);
            s_seen.push_back(message);
        }
        if (s_previous != nullptr) {
            s_previous(type, context, message);
        }
    }

    static inline QtMessageHandler s_previous = nullptr;
    static inline std::mutex s_mutex;
    static inline QStringList s_seen;
};

// Lets Qt process its events for a moment.
inline void pump()
{
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Processes Qt's events until every runtime thread waits with nothing queued and the backend has shown
// everything they sent.
inline void settle(rt::QtBackend& backend)
{
    int quiet = 0;
    while (quiet < 3) {
        pump();
        const bool idle = rt::RuntimeIsIdle([&backend](int thread) { return backend.waitsForBackend(thread); }) &&
                          !backend.updatesPending();
        quiet = idle ? quiet + 1 : 0;
    }
}

struct SeenEvent {
    int event = 0;
    int control = 0;
    int keyCode = 0;
    rt::WindowId window = 0;
    bool operator==(const SeenEvent&) const = default;
};

class QtProgram {
public:
    // `programMain` runs on the runtime's main thread; it opens its windows through runWindow.
    explicit QtProgram(std::function<void(QtProgram&)> programMain) : m_programMain(std::move(programMain)) {}

    // A program of one window of its own from a window definition.
    static std::function<void(QtProgram&)> oneWindow(std::string resourceKey, std::string name,
                                                     std::vector<rt::Binding> bindings = {},
                                                     std::function<int(rt::Window&)> handler = {})
    {
        return [=](QtProgram& program) {
            auto window = rt::NewWindow(resourceKey, name, bindings);
            program.runWindow(*window, handler);
            rt::CloseWindowObject(window);
        };
    }

    // Opens `window` and runs its event loop on the calling runtime thread, recording every event; the
    // first window opened is the program's main window.
    void runWindow(rt::Window& window, const std::function<int(rt::Window&)>& handler = {})
    {
        rt::OpenWindowObject(window);
        {
            std::lock_guard lock(m_mutex);
            m_windows.push_back(window.id());
        }
        rt::WindowId expected = 0;
        if (m_mainWindow.compare_exchange_strong(expected, window.id())) {
            m_mainThread = window.thread();
        }
        while (window.nextEvent()) {
            {
                std::lock_guard lock(m_mutex);
                m_events.push_back({rt::CurrentEvent(), rt::EventControl(), rt::CurrentKeyCode(), window.id()});
            }
            if (handler && handler(window) == Handler::Consumed) {
                window.consumeCurrentEvent();
            }
        }
    }

    // Runs the program; `drive` runs on the GUI thread once the main window shows and everything has
    // settled. Afterwards the main window is closed and the program ends.
    void run(const std::function<void()>& drive)
    {
        testing_support::Watchdog watchdog("Qt backend program");
        // A timer rather than a posted call: Qt delivers posted events that arrive while the driver waits
        // inside a posted event's delivery only now and then.
        QTimer::singleShot(1, Qt::PreciseTimer, [this, &drive] {
            while (m_mainWindow == 0 || backend().windowWidget(m_mainWindow) == nullptr) {
                pump();
            }
            settle();
            drive();
            // A dialog a failed check left open would keep its runtime thread waiting.
            for (QWidget* widget : QApplication::allWidgets()) {
                if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible()) {
                    dialog->reject();
                }
            }
            rt::PostToThread(m_mainThread, rt::PostedEvent{EVENT::CloseWindow, 0, 0});
        });
        rt::RunProcess(m_backend, [this] { m_programMain(*this); });
    }

    rt::QtBackend& backend() { return m_backend; }
    rt::WindowId window() const { return m_mainWindow; }
    // The windows opened so far, in the order they opened; 0 beyond the last.
    rt::WindowId opened(std::size_t index)
    {
        std::lock_guard lock(m_mutex);
        return index < m_windows.size() ? m_windows[index] : 0;
    }
    int mainThread() const { return m_mainThread; }
    QWidget* top() const { return m_backend.windowWidget(m_mainWindow); }
    QWidget* client() const { return m_backend.clientWidget(m_mainWindow); }
    template <typename Widget = QWidget> Widget* control(int number, rt::WindowId window = 0) const
    {
        return dynamic_cast<Widget*>(m_backend.controlWidget(window == 0 ? m_mainWindow.load() : window, number));
    }

    // The visible dialog of that kind and name; one that was answered may linger hidden until deleted.
    template <typename Dialog> static Dialog* openDialog(const QString& name)
    {
        for (QWidget* widget : QApplication::allWidgets()) {
            auto* dialog = qobject_cast<Dialog*>(widget);
            if (dialog != nullptr && dialog->isVisible() && dialog->objectName() == name) {
                return dialog;
            }
        }
        return nullptr;
    }

    // A point of the client area in the coordinates of one of its widgets.
    QPoint at(QWidget* widget, QPoint clientPoint) const { return widget->mapFrom(client(), clientPoint); }

    void settle() { qt_testing::settle(m_backend); }

    std::vector<SeenEvent> takeEvents()
    {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_events, {});
    }

    // Runs `work` on the main window's thread and waits for it, the GUI going on meanwhile.
    template <typename Work> auto onWindowThread(Work work, int thread = 0) -> decltype(work())
    {
        using Result = decltype(work());
        auto task = std::make_shared<std::packaged_task<Result()>>(std::move(work));
        auto result = task->get_future();
        rt::PostToThread(thread == 0 ? m_mainThread.load() : thread, rt::ThreadCall{[task] { (*task)(); }});
        while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
            pump();
        }
        settle();
        return result.get();
    }

    static void pump() { qt_testing::pump(); }

private:
    std::function<void(QtProgram&)> m_programMain;
    rt::QtBackend m_backend;
    std::atomic<rt::WindowId> m_mainWindow{0};
    std::atomic<int> m_mainThread{0};
    std::mutex m_mutex;
    std::vector<SeenEvent> m_events;
    std::vector<rt::WindowId> m_windows;
};

} // namespace qt_testing

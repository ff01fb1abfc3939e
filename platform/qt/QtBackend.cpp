// The Backend interface over the GUI thread: queued calls in, promised answers out.
#include "QtBackend.h"

#include "BackendGui.h"
#include "BackendShared.h"
#include "GuiThread.h"
#include "PreviewWindow.h"
#include "QtTypesetter.h"
#include "WindowView.h"
#include "platform/runtime/RuntimeThread.h"

#include <QApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QStyleHints>

#include <future>
#include <string_view>
#include <vector>

namespace rt {

namespace {

// Runs `start` on the GUI thread and waits for the answer it gives. The asking thread counts as waiting
// for the backend meanwhile; on the GUI thread itself a local event loop runs until the answer comes.
template <typename Answer>
Answer ask(qt::BackendGui& gui, qt::BackendShared& shared, std::function<void(std::function<void(Answer)>)> start)
{
    auto promise = std::make_shared<std::promise<Answer>>();
    std::future<Answer> future = promise->get_future();
    auto answer = [promise](Answer value) { promise->set_value(std::move(value)); };
    if (qt::OnGuiThread()) {
        QEventLoop loop;
        start([&loop, answer](Answer value) {
            answer(std::move(value));
            loop.quit();
        });
        if (future.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            loop.exec();
        }
        return future.get();
    }
    RuntimeThread* thread = RuntimeThread::current();
    const int number = thread != nullptr ? thread->number() : 0;
    shared.beginWait(number);
    QMetaObject::invokeMethod(
        &gui, [start = std::move(start), answer] { start(answer); }, Qt::QueuedConnection);
    Answer result = future.get();
    shared.endWait(number);
    return result;
}

// Qt's text layout (a QTextDocument) starts timers, which run only on a thread with Qt's event loop: a
// runtime thread making a report has every text measured and set on the GUI thread, and waits meanwhile.
class GuiThreadTypesetter final : public Typesetter {
public:
    GuiThreadTypesetter(qt::BackendGui& gui, std::shared_ptr<qt::BackendShared> shared)
        : m_gui(gui), m_shared(std::move(shared))
    {
    }

    int textWidth(std::string_view text, const ReportFont& font) const override
    {
        return onGuiThread<int>([&] { return m_typesetter.textWidth(text, font); });
    }

    int lineHeight(const ReportFont& font) const override
    {
        return onGuiThread<int>([&] { return m_typesetter.lineHeight(font); });
    }

    std::vector<TextLine> setBody(const RichDocument& body, int width) const override
    {
        return onGuiThread<std::vector<TextLine>>([&] { return m_typesetter.setBody(body, width); });
    }

private:
    // `work` may refer to the caller's arguments: the caller waits until it has run.
    template <typename Answer, typename Work> Answer onGuiThread(const Work& work) const
    {
        if (qt::OnGuiThread()) {
            return work();
        }
        return ask<Answer>(m_gui, *m_shared, [&work](std::function<void(Answer)> answer) { answer(work()); });
    }

    qt::BackendGui& m_gui;
    std::shared_ptr<qt::BackendShared> m_shared;
    qt::QtTypesetter m_typesetter;
};

} // namespace

QtBackend::QtBackend() : m_shared(std::make_shared<qt::BackendShared>())
{
    assert(QApplication::instance() != nullptr && "make the QApplication before the Qt backend");
    VARIDA_ASSERT_GUI_THREAD();
    m_gui = std::make_unique<qt::BackendGui>(m_shared);
    m_typesetter = std::make_shared<GuiThreadTypesetter>(*m_gui, m_shared);
}

QtBackend::QtBackend(int& argc, char** argv) : m_shared(std::make_shared<qt::BackendShared>())
{
    if (QApplication::instance() == nullptr) {
        m_ownApplication = std::make_unique<QApplication>(argc, argv);
    }
    VARIDA_ASSERT_GUI_THREAD();
    m_gui = std::make_unique<qt::BackendGui>(m_shared);
    m_typesetter = std::make_shared<GuiThreadTypesetter>(*m_gui, m_shared);
}

QtBackend::~QtBackend()
{
    VARIDA_ASSERT_GUI_THREAD();
    m_gui.reset();
    m_ownApplication.reset();
}

void QtBackend::run()
{
    VARIDA_ASSERT_GUI_THREAD();
    QEventLoop loop;
    m_loop = &loop;
    if (!m_shared->quitRequested.exchange(false)) {
        loop.exec();
    }
    m_loop = nullptr;
    // Whatever the ending threads still sent is shown or taken away before the caller goes on.
    m_gui->applyUpdates();
    m_shared->quitRequested = false;
}

void QtBackend::quit()
{
    m_shared->quitRequested = true;
    QMetaObject::invokeMethod(
        m_gui.get(),
        [this] {
            if (m_loop != nullptr) {
                m_shared->quitRequested = false;
                m_loop->quit();
            }
        },
        Qt::QueuedConnection);
}

void QtBackend::wake()
{
    QMetaObject::invokeMethod(
        m_gui.get(), [gui = m_gui.get()] { gui->applyUpdates(); }, Qt::QueuedConnection);
}

void QtBackend::show(std::shared_ptr<const WindowSnapshot> snapshot)
{
    if (snapshot && m_shared->queueShow(std::move(snapshot))) {
        wake();
    }
}

void QtBackend::remove(WindowId window)
{
    if (m_shared->queueRemove(window)) {
        wake();
    }
}

void QtBackend::activate(WindowId window)
{
    // After the updates queued before it, so that a window removed just now is gone first.
    QMetaObject::invokeMethod(
        m_gui.get(),
        [gui = m_gui.get(), window] {
            gui->applyUpdates();
            gui->activate(window);
        },
        Qt::QueuedConnection);
}

int QtBackend::showMessage(const MessageRequest& request)
{
    return ask<int>(*m_gui, *m_shared, [gui = m_gui.get(), request](std::function<void(int)> answer) {
        gui->showMessage(request, answer);
    });
}

std::string QtBackend::chooseFile(const FileRequest& request)
{
    return ask<std::string>(*m_gui, *m_shared, [gui = m_gui.get(), request](std::function<void(std::string)> answer) {
        gui->chooseFile(request, answer);
    });
}

bool QtBackend::printerSetup(WindowId owner)
{
    return ask<bool>(*m_gui, *m_shared, [gui = m_gui.get(), owner](std::function<void(bool)> answer) {
        gui->printerSetup(owner, answer);
    });
}

PreviewAnswer QtBackend::showPreview(const PreviewRequest& request)
{
    return ask<PreviewAnswer>(*m_gui, *m_shared,
                              [gui = m_gui.get(), request](std::function<void(PreviewAnswer)> answer) {
                                  auto* window = new qt::PreviewWindow(request, gui->printer(), std::move(answer));
                                  window->show();
                              });
}

void QtBackend::showHelp(const std::string& file, const std::string& context)
{
    QMetaObject::invokeMethod(
        m_gui.get(), [gui = m_gui.get(), file, context] { gui->showHelp(file, context); }, Qt::QueuedConnection);
}

void QtBackend::editAction(WindowId window, int control, int action)
{
    QMetaObject::invokeMethod(
        m_gui.get(), [gui = m_gui.get(), window, control, action] { gui->editAction(window, control, action); },
        Qt::QueuedConnection);
}

RichResult QtBackend::richTextCommand(WindowId window, int control, const RichCommand& command)
{
    return ask<RichResult>(*m_gui, *m_shared,
                           [gui = m_gui.get(), window, control, command](std::function<void(RichResult)> answer) {
                               answer(gui->richTextCommand(window, control, command));
                           });
}

std::shared_ptr<const Typesetter> QtBackend::typesetter()
{
    return m_typesetter;
}

std::vector<std::string> QtBackend::fontFamilies()
{
    using Families = std::vector<std::string>;
    return ask<Families>(*m_gui, *m_shared,
                         [gui = m_gui.get()](std::function<void(Families)> answer) { answer(gui->fontFamilies()); });
}

Rect QtBackend::screenArea()
{
    return ask<Rect>(*m_gui, *m_shared,
                     [gui = m_gui.get()](std::function<void(Rect)> answer) { answer(gui->screenArea()); });
}

int QtBackend::doubleClickTime()
{
    return ask<int>(*m_gui, *m_shared, [](std::function<void(int)> answer) {
        answer(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    });
}

void QtBackend::setProgramIcon(const std::string& icon)
{
    QMetaObject::invokeMethod(
        m_gui.get(), [gui = m_gui.get(), icon] { gui->setProgramIcon(icon); }, Qt::QueuedConnection);
}

QPrinter& QtBackend::printer()
{
    return m_gui->printer();
}

bool QtBackend::waitsForBackend(int thread) const
{
    return m_shared->waiting(thread);
}

bool QtBackend::updatesPending() const
{
    VARIDA_ASSERT_GUI_THREAD();
    return m_shared->updatesPending();
}

QWidget* QtBackend::windowWidget(WindowId window) const
{
    VARIDA_ASSERT_GUI_THREAD();
    const qt::WindowView* view = m_gui->view(window);
    return view == nullptr ? nullptr : view->topWidget();
}

QWidget* QtBackend::controlWidget(WindowId window, int control) const
{
    VARIDA_ASSERT_GUI_THREAD();
    const qt::WindowView* view = m_gui->view(window);
    return view == nullptr ? nullptr : view->controlWidget(control);
}

QWidget* QtBackend::clientWidget(WindowId window) const
{
    VARIDA_ASSERT_GUI_THREAD();
    const qt::WindowView* view = m_gui->view(window);
    return view == nullptr ? nullptr : view->client();
}

} // namespace rt

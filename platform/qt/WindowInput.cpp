// What the user does to a window's widgets, sent to the runtime as input: mouse, keys, closing and activation.
#include "BackendGui.h"
#include "GuiThread.h"
#include "KeyCodes.h"
#include "WindowView.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/Process.h"
#include "platform/win32/SystemParameters.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTimer>

namespace rt::qt {

void WindowView::send(InputMessage input)
{
    VARIDA_ASSERT_GUI_THREAD();
    SendInput(m_id, std::move(input));
}

std::uint64_t WindowView::sendTracked(InputMessage input)
{
    VARIDA_ASSERT_GUI_THREAD();
    const std::uint64_t sequence = ++m_sequence;
    SendInput(m_id, std::move(input));
    m_gui.markTaken(m_thread, m_id, sequence);
    return sequence;
}

void WindowView::sendKey(int keyCode)
{
    if (keyCode != 0 && !m_suspended) {
        send(KeyInput{keyCode});
    }
}

void WindowView::sendMouse(QWidget* from, const QMouseEvent* event)
{
    VARIDA_ASSERT_GUI_THREAD();
    if (m_central.isNull() || from == nullptr || (from != m_central && !m_central->isAncestorOf(from))) {
        return;
    }
    // One press reaches the widget under the mouse and then the containers that it passes on to.
    const MouseStamp stamp{static_cast<int>(event->type()), static_cast<unsigned long>(event->timestamp()),
                           event->globalPosition()};
    if (stamp == m_lastMouse) {
        return;
    }
    m_lastMouse = stamp;
    m_buttonsDown = event->buttons() != Qt::NoButton;
    const QPoint at = from->mapTo(m_central, event->position().toPoint());
    MouseInput input;
    input.x = at.x();
    input.y = at.y();
    switch (event->type()) {
    case QEvent::MouseMove:
        input.kind = MouseInput::Kind::Move;
        break;
    case QEvent::MouseButtonPress:
        input.kind = MouseInput::Kind::Press;
        break;
    case QEvent::MouseButtonDblClick:
        input.kind = MouseInput::Kind::DoubleClick;
        break;
    case QEvent::MouseButtonRelease:
        input.kind = MouseInput::Kind::Release;
        break;
    default:
        return;
    }
    if (input.kind != MouseInput::Kind::Move) {
        input.keyCode = MouseButtonCode(event->button(), event->modifiers());
        if (input.keyCode == 0) {
            return;
        }
    }
    send(input);
    if (!m_buttonsDown && input.kind == MouseInput::Kind::Release) {
        applyFocus();
    }
}

void WindowView::popupClosed(QWidget* list)
{
    VARIDA_ASSERT_GUI_THREAD();
    // The press that opened the list was the window's; its release, and the click that chose an entry, were
    // the list's. The runtime gets the release where the press was, and the widgets follow the focus again.
    if (!m_buttonsDown || m_central.isNull() || list == nullptr) {
        return;
    }
    m_buttonsDown = false;
    m_lastMouse = {};
    const QPoint at = list->mapTo(m_central, list->rect().center());
    MouseInput input;
    input.kind = MouseInput::Kind::Release;
    input.x = at.x();
    input.y = at.y();
    input.keyCode = KEY::MouseLeft;
    send(input);
    QTimer::singleShot(0, this, [this] { applyFocus(); });
}

bool WindowView::eventFilter(QObject* watched, QEvent* event)
{
    VARIDA_ASSERT_GUI_THREAD();
    if (watched == m_central.data() && m_kind != WindowKind::Frame) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            if (!m_suspended) {
                sendMouse(m_central, static_cast<QMouseEvent*>(event));
            }
            return false;
        case QEvent::Leave:
            m_lastMouse = {};
            if (!m_suspended) {
                send(MouseInput{MouseInput::Kind::Leave, 0, -1, -1});
            }
            return false;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (m_central->hasFocus()) {
                sendKey(KeyCode(key->key(), key->modifiers()));
                return true;
            }
            return false;
        }
        default:
            break;
        }
    }
    if (watched == m_central.data() && event->type() == QEvent::Resize) {
        scheduleReport();
        return false;
    }
    if (watched == m_top.data()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (m_sub) {
                // A move or resize that starts now follows the desktop's drag setting: the whole window, or
                // only its outline until the button is released.
                const bool outline = !win32::DragFullWindows();
                m_sub->setOption(QMdiSubWindow::RubberBandMove, outline);
                m_sub->setOption(QMdiSubWindow::RubberBandResize, outline);
            }
            return false;
        case QEvent::WindowStateChange:
            if (!m_applying && m_shown) {
                m_stateChangeToReport = true;
            }
            if ((static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMaximized) != 0) {
                restoreNormalGeometry();
            }
            scheduleReport();
            return false;
        case QEvent::Move:
        case QEvent::Resize:
            scheduleReport();
            return false;
        case QEvent::Close:
            // The runtime decides whether the window closes; it takes the window away when it does.
            event->ignore();
            if (!m_suspended) {
                send(CloseInput{});
            }
            return true;
        case QEvent::WindowActivate:
            if (m_sub.isNull()) {
                if (m_mdi && m_mdi->activeSubWindow() != nullptr) {
                    m_gui.subWindowActivated(m_mdi->activeSubWindow()); // the keyboard goes to that child
                } else {
                    activated();
                }
            }
            return false;
        default:
            return false;
        }
    }
    return false;
}

} // namespace rt::qt

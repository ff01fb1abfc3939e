// A window's place: applying the model's place, size and state, placing a window as it opens, and reporting the
// user's moves, resizes, maximizing and restoring to the runtime.
#include "DialogPlace.h"
#include "RichTextBox.h"
#include "WindowView.h"
#include "WindowViewCommon.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace rt::qt {

namespace {

bool samePlace(const PlaceInput& a, const PlaceInput& b)
{
    return a.outer == b.outer && a.maximized == b.maximized && a.iconized == b.iconized;
}

// How long a top-level window may take to reach the place and size it was given.
constexpr qint64 SettleMilliseconds = 3000;

// The rich-text box a window shows, if any.
const RichTextBox* shownBody(const QWidget* window)
{
    for (const QTextEdit* edit : window->findChildren<QTextEdit*>()) {
        if (const auto* box = dynamic_cast<const RichTextBox*>(edit); box != nullptr && box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

// Where the client area of a top-level window lies, against the model's outer place: the model's frame has
// fixed metrics, so a place read back from the client area restores exactly, whatever frame the window
// manager draws (or none).
QPoint clientOffset()
{
    return {FrameBorder, FrameBorder + CaptionHeight};
}

} // namespace

PlaceInput WindowView::modelPlace() const
{
    PlaceInput place;
    if (m_snapshot) {
        place.outer = m_snapshot->outer;
        place.maximized = m_snapshot->maximized;
        place.iconized = m_snapshot->iconized;
    }
    return place;
}

PlaceInput WindowView::currentPlace() const
{
    PlaceInput place;
    place.maximized = m_top->isMaximized();
    place.iconized = m_top->isMinimized();
    if (place.iconized) {
        // An icon keeps the place the window had.
        place.outer = modelPlace().outer;
        return place;
    }
    const QPoint position = m_sub ? m_top->pos() : m_top->geometry().topLeft() - clientOffset();
    const QSize client = m_central->size();
    place.outer = {position.x(), position.y(), client.width() + 2 * FrameBorder,
                   client.height() + 2 * FrameBorder + CaptionHeight};
    return place;
}

void WindowView::applySize()
{
    const QSize client(m_snapshot->clientWidth, m_snapshot->clientHeight);
    const QSize target = client + m_extra;
    m_topSizeSet = target;
    if (!m_sub) {
        m_requested.setSize(target);
        if (m_top->size() != target) {
            m_requestedAt.start();
        }
    }
    if (!m_snapshot->resizable) {
        m_top->setFixedSize(target);
    } else {
        m_top->setMinimumSize(QSize(m_snapshot->minClientWidth, m_snapshot->minClientHeight) + m_extra);
        m_top->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    if (m_top->size() != target) {
        m_top->resize(target);
    }
}

void WindowView::applyPlace(const WindowSnapshot& shot, std::uint64_t taken)
{
    // A move or resize of the user's that the runtime has not taken yet keeps the window where it is, as does
    // a maximize or restore of the user's that has not been measured and sent yet.
    if (!m_placeEcho.modelCurrent(taken) || m_stateChangeToReport) {
        return;
    }
    m_lastReported.reset();
    m_applying = true;
    bool changed = false;
    if (shot.iconized) {
        if (!m_top->isMinimized()) {
            m_top->showMinimized();
            changed = true;
        }
    } else if (shot.maximized) {
        if (!m_top->isMaximized()) {
            if (!m_shown) {
                // A window that opens maximized is given its normal place first: restoring it goes back
                // there, not to whatever size the widget had before it was ever shown.
                applyNormalPlace(shot);
            }
            m_top->showMaximized();
            changed = true;
        }
    } else {
        if ((m_top->isMaximized() || m_top->isMinimized()) && m_shown) {
            m_top->showNormal();
            changed = true;
        }
        applyNormalPlace(shot);
    }
    m_applying = false;
    if (changed) {
        // The window is laid out for its new state later; what it then measures goes to the runtime, which
        // was told nothing while the model's own place was being applied.
        scheduleReport();
    }
}

void WindowView::applyNormalPlace(const WindowSnapshot& shot)
{
    if (shot.outer.x >= 0 && shot.outer.y >= 0) {
        const QPoint place(shot.outer.x, shot.outer.y);
        if (m_sub && m_top->pos() != place) {
            m_top->move(place);
        } else if (!m_sub && m_top->geometry().topLeft() != place + clientOffset()) {
            m_top->setGeometry(QRect(place + clientOffset(), m_top->size()));
            m_requestedAt.start();
        }
    }
    if (!m_sub) {
        m_requested.moveTopLeft(shot.outer.x >= 0 ? QPoint(shot.outer.x, shot.outer.y) + clientOffset()
                                                  : m_top->geometry().topLeft());
    }
    applySize();
    if (m_sub) {
        m_normalGeometry = QRect(m_top->pos(), m_top->size());
        m_normalClient = QSize(m_snapshot->clientWidth, m_snapshot->clientHeight);
    }
}

void WindowView::restoreNormalGeometry()
{
    if (!m_sub) {
        // The window manager gives a top-level window its old place back a moment after it says the window
        // is no longer maximized; until then the window still shows the maximized size, which is no size
        // of the user's.
        if (m_normalGeometry.isValid() && !m_top->isMaximized() && !m_top->isMinimized()) {
            m_requested = m_normalGeometry;
            m_requestedAt.start();
        }
        return;
    }
    // The sub-window comes back to the size it had before it was maximized, after its own restoring (which
    // knows no size for a window that opened maximized) has run.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_sub || m_central.isNull() || m_sub->isMaximized() || m_sub->isMinimized() ||
                !m_normalGeometry.isValid()) {
                return;
            }
            if (m_sub->geometry() != m_normalGeometry) {
                m_sub->setGeometry(m_normalGeometry);
            }
            // A window that opened maximized has never measured its frame: the client area keeps its size.
            for (QLayout* layout : {m_sub->layout(), m_content->layout()}) {
                if (layout != nullptr) {
                    layout->activate();
                }
            }
            const QSize extra = m_sub->size() - m_central->size();
            if (extra != m_extra && !m_normalClient.isEmpty()) {
                m_extra = extra;
                m_sub->resize(m_normalClient + extra);
            }
        },
        Qt::QueuedConnection);
}

void WindowView::placeOverAskingWindow()
{
    // The window in front, or the window in front inside it when that is the frame. Before any window is in
    // front (a window shown while the program starts), the middle of the screen: a window without a caption
    // bar would otherwise stand wherever the desktop puts it.
    QWidget* asking = QApplication::activeWindow();
    if (asking == m_top.data()) {
        return;
    }
    const QScreen* screen = asking != nullptr ? asking->screen() : QGuiApplication::primaryScreen();
    if (asking == nullptr && screen == nullptr) {
        return;
    }
    QRect over = asking != nullptr ? asking->frameGeometry() : screen->availableGeometry();
    QWidget* askingWindow = asking;
    if (auto* main = qobject_cast<QMainWindow*>(asking)) {
        if (auto* area = qobject_cast<QMdiArea*>(main->centralWidget()); area && area->currentSubWindow()) {
            QMdiSubWindow* sub = area->currentSubWindow();
            over = QRect(sub->mapToGlobal(QPoint(0, 0)), sub->size());
            askingWindow = sub;
        }
    }
    QRect place(QPoint(0, 0), m_top->size());
    place.moveCenter(over.center());
    if (screen != nullptr) {
        const QRect area = screen->availableGeometry();
        place.moveLeft(std::clamp(place.left(), area.left(), std::max(area.left(), area.right() - place.width())));
        place.moveTop(std::clamp(place.top(), area.top(), std::max(area.top(), area.bottom() - place.height())));
        // A dialog over a rich-text body (find, replace, tab stops, indents) leaves the body in view, so the
        // user sees what it finds or changes; where the screen has no room for that, the selection at least.
        if (const RichTextBox* body = askingWindow != nullptr ? shownBody(askingWindow) : nullptr) {
            const QRect bodyOnScreen(body->viewport()->mapToGlobal(QPoint(0, 0)), body->viewport()->size());
            const QMargins frame(FrameBorder, FrameBorder + CaptionHeight, FrameBorder, FrameBorder);
            for (const QRect& keep : {bodyOnScreen, body->selectionOnScreen()}) {
                if (const std::optional<QRect> clear = PlaceClearOf(place, frame, over, keep, area)) {
                    place = *clear;
                    break;
                }
            }
        }
    }
    m_top->setGeometry(place);
}

void WindowView::placeInFrame()
{
    QMdiArea* area = m_sub->mdiArea();
    if (area == nullptr || m_sub->isMaximized() || m_sub->isMinimized()) {
        return;
    }
    // A second window of a kind opened over the first is offset, so that the user sees it open.
    const QVariant kind = m_sub->property(KindProperty);
    const int step = std::max(16, m_sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, m_sub));
    QPoint at = m_sub->pos();
    for (bool covered = true; covered;) {
        covered = false;
        for (QMdiSubWindow* other : area->subWindowList()) {
            if (other != m_sub && other->isVisible() && other->property(KindProperty) == kind && other->pos() == at) {
                at += QPoint(step, step);
                covered = true;
            }
        }
    }
    // The frame grows, as far as the screen allows, to hold a window that does not fit in it.
    QWidget* frame = area->window();
    QSize room = area->contentsRect().size();
    const QSize shortfall = (m_sub->size() - room).expandedTo(QSize(0, 0));
    if ((shortfall.width() > 0 || shortfall.height() > 0) && frame != nullptr && !frame->isMaximized() &&
        !frame->isFullScreen() && frame->screen() != nullptr) {
        // The client area may use the screen less what the window manager draws around it.
        const QRect outside = frame->frameGeometry();
        const QRect inside = frame->geometry();
        const QRect usable = frame->screen()->availableGeometry().adjusted(
            inside.left() - outside.left(), inside.top() - outside.top(), inside.right() - outside.right(),
            inside.bottom() - outside.bottom());
        QRect client(inside.topLeft(), (inside.size() + shortfall).boundedTo(usable.size()));
        client.moveRight(std::min(client.right(), usable.right()));
        client.moveBottom(std::min(client.bottom(), usable.bottom()));
        client.moveLeft(std::max(client.left(), usable.left()));
        client.moveTop(std::max(client.top(), usable.top()));
        if (client != inside) {
            frame->setGeometry(client);
            if (QLayout* layout = frame->layout()) {
                layout->activate();
            }
            room = area->contentsRect().size();
        }
    }
    // Wholly inside the frame's visible area, as far as its size allows.
    at.setX(std::clamp(at.x(), 0, std::max(0, room.width() - m_sub->width())));
    at.setY(std::clamp(at.y(), 0, std::max(0, room.height() - m_sub->height())));
    if (at != m_sub->pos()) {
        m_sub->move(at);
    }
}

void WindowView::scheduleReport()
{
    if (m_reportPosted || m_applying || !m_shown) {
        return;
    }
    m_reportPosted = true;
    // Reported once the layout has placed the client area.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_reportPosted = false;
            reportPlace();
        },
        Qt::QueuedConnection);
}

void WindowView::reportPlace()
{
    if (m_top.isNull() || m_central.isNull() || !m_snapshot || lostHost()) {
        return;
    }
    // The window manager carries out a top-level window's move or resize a moment later; until then the
    // window shows its old place, which is no change of the user's.
    static const bool managed = QGuiApplication::platformName() != QStringLiteral("offscreen");
    const bool normal = !m_top->isMaximized() && !m_top->isMinimized();
    const bool settling =
        managed && !m_sub && normal && m_requestedAt.isValid() && m_requestedAt.elapsed() < SettleMilliseconds;
    if (normal) {
        const QSize measured = m_top->size() - m_central->size();
        if (measured != m_extra) {
            m_extra = measured;
            // The bars around the client area took other room than expected: the model's size still holds,
            // unless the model knows the window only maximized and the user has just restored it.
            const bool modelNormal = !m_snapshot->maximized && !m_snapshot->iconized;
            if (modelNormal && (m_top->size() == m_topSizeSet || settling)) {
                m_applying = true;
                applySize();
                m_applying = false;
                scheduleReport();
                return;
            }
        }
    }
    if (settling) {
        const bool placed = m_snapshot->outer.x < 0 || m_top->geometry().topLeft() == m_requested.topLeft();
        if (!placed || m_top->size() != m_requested.size()) {
            if (!m_reportPosted) {
                m_reportPosted = true;
                QTimer::singleShot(50, this, [this] {
                    m_reportPosted = false;
                    reportPlace();
                });
            }
            return;
        }
    }
    const PlaceInput place = currentPlace();
    m_stateChangeToReport = false;
    if (normal) {
        m_normalGeometry = m_top->geometry();
        m_normalClient = m_central->size();
    }
    if (samePlace(place, modelPlace()) || (m_lastReported && samePlace(place, *m_lastReported))) {
        return;
    }
    m_lastReported = place;
    m_placeEcho.sent(sendTracked(place));
}

} // namespace rt::qt

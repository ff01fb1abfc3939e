// Building a window's widgets, applying its snapshots and reporting what the user does to the window.
#include "WindowView.h"

#include "BackendGui.h"
#include "ClientArea.h"
#include "DialogPlace.h"
#include "GuiThread.h"
#include "Icons.h"
#include "KeyCodes.h"
#include "Look.h"
#include "RichTextBox.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/Process.h"
#include "platform/runtime/Text.h"
#include "platform/win32/SystemParameters.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

namespace rt::qt {

namespace {

bool samePlace(const PlaceInput& a, const PlaceInput& b)
{
    return a.outer == b.outer && a.maximized == b.maximized && a.iconized == b.iconized;
}

bool isMenu(ControlType type)
{
    return type == ControlType::MENU || type == ControlType::MenuItemKind;
}

const ControlSnapshot* byNumber(const std::map<int, const ControlSnapshot*>& controls, int number)
{
    auto found = controls.find(number);
    return found == controls.end() ? nullptr : found->second;
}

// A chain of parents longer than this is a loop in the definitions.
constexpr int MaxNesting = 64;

QString standardActionKeys(int action)
{
    switch (action) {
    case StandardAction::Cut:
        return QKeySequence(QKeySequence::Cut).toString(QKeySequence::NativeText);
    case StandardAction::Copy:
        return QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText);
    case StandardAction::Paste:
        return QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    default:
        return {};
    }
}

// How long a top-level window may take to reach the place and size it was given.
constexpr qint64 SettleMilliseconds = 3000;

// The kind of window an MDI sub-window shows, so that a second one of a kind can be cascaded.
constexpr const char* KindProperty = "varidaWindowKind";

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

Qt::WindowFlags topWindowFlags(WindowKind kind, const WindowSnapshot& window)
{
    if (window.noFrame) {
        return Qt::Window | Qt::FramelessWindowHint;
    }
    const Qt::WindowFlags caption =
        Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (kind == WindowKind::Frame || window.maximizeBox) {
        return Qt::Window | caption | Qt::WindowMinimizeButtonHint |
               (window.maximizeBox ? Qt::WindowMaximizeButtonHint : Qt::WindowFlags());
    }
    // A window of its own that cannot be maximised is a dialog, as the Find and progress windows are: the
    // desktop gives it its caption and close box and keeps it over the program's other windows.
    return Qt::Dialog | caption;
}

} // namespace

WindowView::WindowView(BackendGui& gui, const WindowSnapshot& first, QMdiArea* host)
    : m_gui(gui), m_id(first.id), m_kind(first.kind), m_thread(first.thread)
{
    VARIDA_ASSERT_GUI_THREAD();
    build(first, host);
}

WindowView::~WindowView()
{
    VARIDA_ASSERT_GUI_THREAD();
    m_controls.clear();
    for (QWidget* watched : {m_top.data(), m_central.data()}) {
        if (watched != nullptr) {
            watched->removeEventFilter(this);
        }
    }
    delete m_top.data();
}

bool WindowView::lostHost() const
{
    return m_hadHost && m_sub.isNull();
}

void WindowView::build(const WindowSnapshot& first, QMdiArea* host)
{
    auto* content = new QMainWindow();
    content->setObjectName(QStringLiteral("window%1").arg(m_id));
    m_content = content;
    if (m_kind == WindowKind::Frame) {
        auto* area = new QMdiArea(content);
        area->setObjectName(QStringLiteral("mdi"));
        // A window inside the frame that reaches beyond it can be scrolled into view, as users of MDI frames
        // expect (the item form is larger than the frame's designed size).
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        content->setCentralWidget(area);
        m_mdi = area;
        m_central = area;
    } else {
        auto* client = new ClientArea(content);
        if (first.noFrame) {
            client->showEdge();
        }
        content->setCentralWidget(client);
        m_client = client;
        m_central = client;
    }
    if (m_kind == WindowKind::MdiChild && host != nullptr) {
        m_sub = host->addSubWindow(content, first.noFrame ? Qt::FramelessWindowHint : Qt::WindowFlags());
        m_sub->setAttribute(Qt::WA_DeleteOnClose, false);
        m_sub->setOption(QMdiSubWindow::RubberBandResize, false);
        m_sub->setProperty(KindProperty, QString::fromUtf8(first.definitionName));
        m_top = m_sub.data();
        m_hadHost = true;
        if (!first.noFrame) {
            const int border = m_sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, m_sub);
            const int title = m_sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, m_sub);
            m_extra = QSize(2 * border, 2 * border + title);
        }
    } else {
        content->setWindowFlags(topWindowFlags(m_kind, first));
        m_top = content;
    }
    m_top->installEventFilter(this);
    m_central->installEventFilter(this);
    m_central->setMouseTracking(true);
}

QWidget* WindowView::topWidget() const
{
    return m_top;
}

QWidget* WindowView::client() const
{
    return m_central;
}

QMdiArea* WindowView::mdiArea() const
{
    return m_mdi;
}

ControlView* WindowView::control(int number) const
{
    auto found = m_controls.find(number);
    return found == m_controls.end() ? nullptr : found->second.get();
}

QWidget* WindowView::controlWidget(int number) const
{
    const ControlView* view = control(number);
    return view == nullptr ? nullptr : view->widget();
}

void WindowView::apply(std::shared_ptr<const WindowSnapshot> snapshot, std::uint64_t taken)
{
    VARIDA_ASSERT_GUI_THREAD();
    if (lostHost() || m_top.isNull()) {
        return;
    }
    m_snapshot = std::move(snapshot);
    const WindowSnapshot& shot = *m_snapshot;
    m_suspended = shot.suspended;
    applyWindow(shot);
    applyMenus(shot);
    applyToolbar(shot);
    applyStatus(shot);
    applyControls(shot, taken);
    if (m_client) {
        const QFont font = ModelFont(DesktopSansSerif(8), shot.font.name, shot.font.size, shot.font.style);
        if (m_client->font() != font) {
            m_client->setFont(font);
        }
        m_client->setDrawing(shot.drawing);
    }
    applyPlace(shot, taken);
    if (!m_shown) {
        m_shown = true;
        if (!m_sub && m_kind == WindowKind::Window && shot.outer.x < 0 && !shot.maximized) {
            placeOverAskingWindow();
        }
        m_top->show();
        if (m_sub) {
            placeInFrame();
        }
        scheduleReport();
    }
    applyFocus();
    // A snapshot made before the runtime took the user's latest input leaves that input's widgets as the
    // user left them; the runtime has taken it by the time it answers this request, and the next snapshot
    // says so.
    if (taken < m_sequence && taken >= m_snapshotAskedAt) {
        m_snapshotAskedAt = m_sequence;
        m_gui.askForSnapshot(m_thread, m_id);
    }
}

void WindowView::applyWindow(const WindowSnapshot& shot)
{
    const QString caption = QString::fromUtf8(shot.caption);
    if (m_top->windowTitle() != caption) {
        m_top->setWindowTitle(caption);
    }
    if (shot.icon != m_iconName || !m_shown) {
        // A window that names no icon, or one that cannot be found, shows the program's.
        m_iconName = shot.icon;
        const QIcon icon = IconFromName(shot.icon);
        m_top->setWindowIcon(icon.isNull() ? ProgramIcon() : icon);
    }
    if (m_content->menuWidget() != nullptr) {
        m_content->menuWidget()->setEnabled(!m_suspended);
    }
    if (m_toolbar) {
        m_toolbar->setEnabled(!m_suspended);
    }
}

// ---- Place ----------------------------------------------------------------------------------------------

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

// ---- Menus, toolbar and status bar ----------------------------------------------------------------------

void WindowView::buildMenus(const WindowSnapshot& shot)
{
    std::map<int, const ControlDefinition*> definitions;
    for (const auto& item : shot.menus) {
        definitions[item.number] = &item;
    }
    // The menu bar is a menu without text outside any other; what lies in it goes on the bar.
    auto onBar = [&definitions](int number) {
        auto found = definitions.find(number);
        return number == 0 || found == definitions.end() ||
               (found->second->type == ControlType::MENU && found->second->text.empty() && found->second->parent == 0);
    };
    QMenuBar* bar = m_content->menuBar();
    std::map<int, QMenu*> menus;
    for (const auto& item : shot.menus) {
        if (item.type == ControlType::MENU && onBar(item.number)) {
            continue;
        }
        QMenu* parentMenu = nullptr;
        if (!onBar(item.parent)) {
            auto found = menus.find(item.parent);
            parentMenu = found == menus.end() ? nullptr : found->second;
        }
        QWidget* parent = parentMenu != nullptr ? static_cast<QWidget*>(parentMenu) : static_cast<QWidget*>(bar);
        const QString text = QString::fromUtf8(item.text);
        const int number = item.number;
        QAction* action = nullptr;
        if (item.type == ControlType::MENU) {
            auto* menu = new QMenu(text, parent);
            connect(menu, &QMenu::aboutToHide, this, [this] { clearTransient(); });
            if (parentMenu != nullptr) {
                parentMenu->addMenu(menu);
            } else {
                bar->addMenu(menu);
            }
            menus[number] = menu;
            action = menu->menuAction();
        } else if (CLIP(item.text).empty() || item.text == "-") {
            if (parentMenu != nullptr) {
                parentMenu->addSeparator();
            }
            continue;
        } else {
            // The item's key, or the desktop's key for the editing action it carries, in the shortcut column.
            QString shortcut = KeyText(item.key);
            if (shortcut.isEmpty()) {
                shortcut = standardActionKeys(item.standardAction);
            }
            if (!shortcut.isEmpty()) {
                m_menuShortcuts[number] = QLatin1Char('\t') + shortcut;
            }
            action = new QAction(text + m_menuShortcuts[number], parent);
            parent->addAction(action);
            connect(action, &QAction::triggered, this, [this, number] {
                clearTransient();
                if (!m_suspended) {
                    send(ActivateInput{number, 0});
                }
            });
        }
        connect(action, &QAction::hovered, this, [this, number] {
            auto found = m_menuMessages.find(number);
            showTransient(found == m_menuMessages.end() ? std::string() : found->second);
        });
        m_menuActions[number] = action;
    }
}

void WindowView::applyMenus(const WindowSnapshot& shot)
{
    if (shot.menus.empty()) {
        return;
    }
    if (!m_menusBuilt) {
        m_menusBuilt = true;
        buildMenus(shot);
    }
    for (const auto& control : shot.controls) {
        if (!isMenu(control.type)) {
            continue;
        }
        m_menuMessages[control.number] = control.message;
        auto found = m_menuActions.find(control.number);
        if (found == m_menuActions.end() || found->second.isNull()) {
            continue;
        }
        QAction* action = found->second;
        QString text = QString::fromUtf8(control.text);
        if (auto shortcut = m_menuShortcuts.find(control.number); shortcut != m_menuShortcuts.end()) {
            text += shortcut->second;
        }
        if (action->text() != text) {
            action->setText(text);
        }
        action->setEnabled(!control.disabled);
        action->setVisible(!control.hidden);
    }
}

QWidget* WindowView::toolbarArea()
{
    if (m_toolbarArea.isNull()) {
        auto* toolbar = new QToolBar(m_content);
        toolbar->setObjectName(QStringLiteral("toolbar"));
        toolbar->setMovable(false);
        toolbar->setFloatable(false);
        m_content->addToolBar(Qt::TopToolBarArea, toolbar);
        auto* area = new QWidget(toolbar);
        toolbar->addWidget(area);
        m_toolbar = toolbar;
        m_toolbarArea = area;
    }
    return m_toolbarArea;
}

void WindowView::applyToolbar(const WindowSnapshot& shot)
{
    const ControlSnapshot* bar = nullptr;
    for (const auto& control : shot.controls) {
        if (control.type == ControlType::TOOLBAR) {
            bar = &control;
            break;
        }
    }
    if (bar == nullptr) {
        return;
    }
    // Controls on the toolbar lie in its rectangle; an empty toolbar takes no room.
    int width = bar->rect.width;
    int height = bar->rect.height;
    bool anyControl = false;
    for (const auto& control : shot.controls) {
        if (control.parent == bar->number && control.number != bar->number) {
            anyControl = true;
            width = std::max(width, control.rect.x - bar->rect.x + control.rect.width);
            height = std::max(height, control.rect.y - bar->rect.y + control.rect.height);
        }
    }
    if (!anyControl && height <= 0 && m_toolbar.isNull()) {
        return;
    }
    toolbarArea()->setFixedSize(std::max(width, 0), std::max(height, 0));
    m_toolbar->setVisible(!bar->hidden && (anyControl || height > 0));
}

void WindowView::applyStatus(const WindowSnapshot& shot)
{
    if (shot.statusZones.empty()) {
        return;
    }
    if (m_zones.empty()) {
        QStatusBar* status = m_content->statusBar();
        status->setSizeGripEnabled(shot.resizable);
        for (const auto& zone : shot.statusZones) {
            auto* label = new QLabel(status);
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            label->setTextFormat(Qt::PlainText);
            if (zone.width >= 0) {
                label->setFixedWidth(zone.width);
            }
            status->addWidget(label, zone.width < 0 ? 1 : 0);
            m_zones.emplace_back(label);
        }
    }
    for (std::size_t i = 0; i < m_zones.size(); ++i) {
        if (m_zones[i].isNull()) {
            continue;
        }
        QString text = i < shot.statusTexts.size() ? QString::fromUtf8(shot.statusTexts[i]) : QString();
        if (i == 0 && m_zoneOverride) {
            text = *m_zoneOverride;
        } else if (i == 0 && m_kind == WindowKind::Frame) {
            // The frame speaks for the window in front inside it: the message of its focused control.
            if (const WindowView* child = m_gui.activeChild()) {
                text = QString::fromUtf8(child->focusMessage());
            }
        }
        if (m_zones[i]->text() != text) {
            m_zones[i]->setText(text);
        }
    }
}

void WindowView::setZoneOverride(std::optional<QString> text, WindowId source)
{
    m_zoneOverride = std::move(text);
    m_overrideSource = m_zoneOverride ? source : 0;
    refreshStatus();
}

void WindowView::forgetTransientOf(WindowId source)
{
    if (m_zoneOverride && m_overrideSource == source) {
        m_zoneOverride.reset();
        m_overrideSource = 0;
    }
}

void WindowView::refreshStatus()
{
    if (m_snapshot && !m_top.isNull()) {
        applyStatus(*m_snapshot);
    }
}

std::string WindowView::focusMessage() const
{
    if (!m_snapshot) {
        return {};
    }
    for (const auto& control : m_snapshot->controls) {
        if (control.number == m_snapshot->focus) {
            return control.message;
        }
    }
    return {};
}

void WindowView::showTransient(const std::string& message)
{
    if (WindowView* owner = m_gui.statusOwner(*this)) {
        owner->setZoneOverride(QString::fromUtf8(message), m_id);
    }
}

void WindowView::clearTransient()
{
    if (WindowView* owner = m_gui.statusOwner(*this)) {
        owner->setZoneOverride(std::nullopt);
    }
}

// ---- Controls -------------------------------------------------------------------------------------------

void WindowView::applyControls(const WindowSnapshot& shot, std::uint64_t taken)
{
    std::map<int, const ControlSnapshot*> controls;
    int toolbar = 0;
    for (const auto& control : shot.controls) {
        controls[control.number] = &control;
        if (control.type == ControlType::TOOLBAR) {
            toolbar = control.number;
        }
    }
    bool changed = false;
    for (auto it = m_controls.begin(); it != m_controls.end();) {
        const ControlSnapshot* now = byNumber(controls, it->first);
        if (now == nullptr || now->type != it->second->type()) {
            it = m_controls.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    const QFont windowFont = ModelFont(DesktopSansSerif(8), shot.font.name, shot.font.size, shot.font.style);
    for (const auto& control : shot.controls) {
        if (isMenu(control.type) || control.type == ControlType::TOOLBAR) {
            continue;
        }
        const bool onToolbar = toolbar != 0 && control.parent == toolbar;
        if (!onToolbar && m_client.isNull()) {
            continue; // the frame's client area is its MDI area
        }
        auto& view = m_controls[control.number];
        if (!view) {
            QWidget* parent = onToolbar ? toolbarArea() : static_cast<QWidget*>(m_client.data());
            view = std::make_unique<ControlView>(*this, control, parent, onToolbar);
            if (onToolbar && view->widget() != nullptr) {
                view->widget()->setGeometry(control.rect.x - controls[toolbar]->rect.x,
                                            control.rect.y - controls[toolbar]->rect.y, control.rect.width,
                                            control.rect.height);
            }
            changed = true;
        }
        ControlContext context;
        context.windowFont = windowFont;
        context.taken = taken;
        int depth = 0;
        for (const ControlSnapshot* c = &control; c != nullptr && depth < MaxNesting; ++depth) {
            if (c->disabled) {
                context.enabled = false;
                break;
            }
            c = c->parent != 0 && c->parent != c->number ? byNumber(controls, c->parent) : nullptr;
        }
        if (control.type == ControlType::RADIO) {
            const ControlSnapshot* option = byNumber(controls, control.parent);
            context.radioChecked =
                option != nullptr && option->type == ControlType::OPTION && option->value == control.value;
        }
        if (control.type == ControlType::SHEET) {
            for (const auto& tab : shot.controls) {
                if (tab.type == ControlType::TAB && tab.parent == control.number) {
                    context.tabs.push_back({tab.number, tab.text, tab.hidden, tab.disabled});
                }
            }
        }
        view->apply(control, context);
    }
    if (changed) {
        restack();
    }
}

void WindowView::restack()
{
    std::vector<ControlView*> order;
    for (const auto& [number, view] : m_controls) {
        if (view->widget() != nullptr && view->widget()->parentWidget() == m_client.data()) {
            order.push_back(view.get());
        }
    }
    // Decorations and containers lie under what they hold; regions over everything they cover.
    std::stable_sort(order.begin(), order.end(),
                     [](const ControlView* a, const ControlView* b) { return a->layer() < b->layer(); });
    for (ControlView* view : order) {
        view->widget()->raise();
    }
    if (m_client) {
        m_client->raiseEdge();
    }
}

// ---- Focus and activation -------------------------------------------------------------------------------

bool WindowView::isActive() const
{
    if (m_top.isNull() || !m_top->isActiveWindow()) {
        return false;
    }
    if (m_sub) {
        return m_sub->mdiArea() != nullptr && m_sub->mdiArea()->activeSubWindow() == m_sub;
    }
    if (m_mdi && m_mdi->activeSubWindow() != nullptr) {
        return false; // the keyboard belongs to the active MDI child
    }
    return true;
}

void WindowView::applyFocus()
{
    // The runtime owns the focus; the widgets follow it, except while the mouse holds a button down or a
    // drop-down list is open, when a press the runtime has not seen yet is under way.
    if (!m_snapshot || m_suspended || !isActive() || m_buttonsDown || QApplication::activePopupWidget() != nullptr) {
        return;
    }
    QWidget* target = m_central;
    if (const ControlView* view = control(m_snapshot->focus)) {
        QWidget* widget = view->focusTarget();
        if (widget != nullptr && widget->isVisible() && widget->isEnabled()) {
            target = widget;
        }
    }
    if (target == nullptr) {
        return;
    }
    QWidget* current = QApplication::focusWidget();
    if (current == target || (current != nullptr && target->isAncestorOf(current) && target != m_central)) {
        return;
    }
    // Reached by the keyboard, an entry selects its text, as Qt's own Tab would.
    target->setFocus(m_snapshot->focusTextSelected ? Qt::TabFocusReason : Qt::OtherFocusReason);
}

void WindowView::activate()
{
    if (m_sub) {
        if (QMdiArea* area = m_sub->mdiArea()) {
            area->setActiveSubWindow(m_sub);
        }
    } else if (!m_top.isNull()) {
        m_top->raise();
        m_top->activateWindow();
    }
    activated();
}

void WindowView::activated()
{
    send(FocusInput{0});
    applyFocus();
}

// ---- Input ----------------------------------------------------------------------------------------------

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

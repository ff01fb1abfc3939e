// Building a window's widgets and applying its snapshots: caption, icon, controls and focus.
#include "WindowView.h"

#include "BackendGui.h"
#include "ClientArea.h"
#include "GuiThread.h"
#include "Icons.h"
#include "Look.h"
#include "WindowViewCommon.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QToolBar>

#include <algorithm>

namespace rt::qt {

namespace {

const ControlSnapshot* byNumber(const std::map<int, const ControlSnapshot*>& controls, int number)
{
    auto found = controls.find(number);
    return found == controls.end() ? nullptr : found->second;
}

// A chain of parents longer than this is a loop in the definitions.
constexpr int MaxNesting = 64;

Qt::WindowFlags topWindowFlags(WindowKind kind, const WindowSnapshot& window)
{
    if (window.takesNoInput) {
        return Qt::Window | Qt::WindowDoesNotAcceptFocus |
               (window.noFrame ? Qt::FramelessWindowHint : Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    }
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
        // The desktop leaves the keyboard with the window the user works in.
        content->setAttribute(Qt::WA_ShowWithoutActivating, first.takesNoInput);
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

} // namespace rt::qt

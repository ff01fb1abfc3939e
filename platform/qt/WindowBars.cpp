// A window's menu bar, toolbar and status bar, and the messages the status bar shows while the mouse is over a
// control or menu item.
#include "BackendGui.h"
#include "KeyCodes.h"
#include "WindowView.h"
#include "WindowViewCommon.h"
#include "platform/runtime/Text.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>

namespace rt::qt {

namespace {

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

} // namespace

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

} // namespace rt::qt

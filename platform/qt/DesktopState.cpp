// Lines of the account:
//   top "caption" X Y W H            a top-level window's client area on the screen
//   area W H                         the frame's area for windows inside it
//   window "caption" X Y W H inside  a window inside the frame, in the area's coordinates; "outside" when
//                                    part of it lies beyond the area
//   place "caption" X Y W H          that window's place on the screen
//   control "caption" NAME X Y W H   a control shown in a window, on the screen
//   selection "caption" NAME X Y W H the lines a rich-text box's selection (or caret) takes up, on the screen
//   menu "text" X Y W H              an item of a menu bar, on the screen
//   status "text"                    the first zone of a status bar
//   list "caption" NAME "TOP" "BOTTOM" THUMB
//                                    a list's rows shown: the first cells of its top and bottom rows, and
//                                    where its scroll bar's thumb is in thousandths of its travel (-1: none)
//   focus "caption" NAME             the window and the control that have the keyboard
#include "DesktopState.h"

#include "ListBox.h"
#include "RichTextBox.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSaveFile>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>

namespace rt::qt {

namespace {

QString quoted(const QString& text)
{
    QString flat = text;
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QLatin1Char('"') + flat + QLatin1Char('"');
}

QString rect(const QRect& r)
{
    return QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QRect onScreen(const QWidget* widget)
{
    return {widget->mapToGlobal(QPoint(0, 0)), widget->size()};
}

// The window a widget shows in: the window inside the frame or the window of its own.
QWidget* windowOf(QWidget* widget)
{
    while (widget->parentWidget() != nullptr && qobject_cast<QMdiSubWindow*>(widget) == nullptr) {
        widget = widget->parentWidget();
    }
    return widget;
}

// The first cell of a list's top or bottom row shown, through its picture.
QString firstCell(const ListSnapshot& list, bool top)
{
    if (list.rows.empty()) {
        return {};
    }
    const auto& row = top ? list.rows.front() : list.rows.back();
    return row.empty() ? QString() : QString::fromUtf8(row.front()).trimmed();
}

int thumbPlace(const ListBox& list)
{
    const auto* bar = list.findChild<QScrollBar*>();
    if (bar == nullptr || !bar->isVisible() || bar->maximum() <= bar->minimum()) {
        return -1;
    }
    return (bar->sliderPosition() - bar->minimum()) * 1000 / (bar->maximum() - bar->minimum());
}

} // namespace

DesktopState::DesktopState(QString path, QObject* parent) : QObject(parent), m_path(std::move(path))
{
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &DesktopState::write);
    timer->start(200);
}

QString DesktopState::describe()
{
    QString text;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || top->windowTitle().isEmpty()) {
            continue;
        }
        text += QStringLiteral("top %1 %2\n").arg(quoted(top->windowTitle()), rect(top->geometry()));
        auto* main = qobject_cast<QMainWindow*>(top);
        if (main == nullptr) {
            continue;
        }
        if (QMenuBar* bar = main->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
            bar && bar->isVisible()) {
            for (QAction* action : bar->actions()) {
                const QRect place = bar->actionGeometry(action);
                if (action->isVisible() && !place.isEmpty()) {
                    text +=
                        QStringLiteral("menu %1 %2\n")
                            .arg(quoted(action->text()), rect(QRect(bar->mapToGlobal(place.topLeft()), place.size())));
                }
            }
        }
        if (auto* area = qobject_cast<QMdiArea*>(main->centralWidget())) {
            const QRect visible(QPoint(0, 0), area->contentsRect().size());
            text += QStringLiteral("area %1 %2\n").arg(visible.width()).arg(visible.height());
            for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::StackingOrder)) {
                if (!sub->isVisible()) {
                    continue;
                }
                const QString title = sub->windowTitle();
                text +=
                    QStringLiteral("window %1 %2 %3\n")
                        .arg(quoted(title), rect(sub->geometry()),
                             visible.contains(sub->geometry()) ? QStringLiteral("inside") : QStringLiteral("outside"));
                text += QStringLiteral("place %1 %2\n").arg(quoted(title), rect(onScreen(sub)));
            }
        }
        if (QStatusBar* status = main->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (auto* zone = status->findChild<QLabel*>()) {
                text += QStringLiteral("status %1\n").arg(quoted(zone->text()));
            }
        }
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) {
            continue;
        }
        for (QWidget* control : top->findChildren<QWidget*>()) {
            if (control->objectName().startsWith(QStringLiteral("control")) && control->isVisible()) {
                text +=
                    QStringLiteral("control %1 %2 %3\n")
                        .arg(quoted(windowOf(control)->windowTitle()), control->objectName(), rect(onScreen(control)));
                if (const auto* list = dynamic_cast<const ListBox*>(control)) {
                    text += QStringLiteral("list %1 %2 %3 %4 %5\n")
                                .arg(quoted(windowOf(control)->windowTitle()), control->objectName(),
                                     quoted(firstCell(list->list(), true)), quoted(firstCell(list->list(), false)))
                                .arg(thumbPlace(*list));
                }
                if (const auto* box = dynamic_cast<const RichTextBox*>(control)) {
                    if (const QRect lines = box->selectionOnScreen(); !lines.isEmpty()) {
                        text += QStringLiteral("selection %1 %2 %3\n")
                                    .arg(quoted(windowOf(control)->windowTitle()), control->objectName(), rect(lines));
                    }
                }
            }
        }
    }
    if (QWidget* focus = QApplication::focusWidget()) {
        QWidget* window = windowOf(focus);
        QWidget* named = focus;
        while (named != nullptr && !named->objectName().startsWith(QStringLiteral("control"))) {
            named = named->parentWidget();
        }
        text += QStringLiteral("focus %1 %2\n")
                    .arg(quoted(window->windowTitle()), named != nullptr ? named->objectName() : QStringLiteral("-"));
    }
    return text;
}

void DesktopState::write()
{
    const QString text = describe();
    if (text == m_written) {
        return;
    }
    QSaveFile file(m_path);
    if (file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0 && file.commit()) {
        m_written = text;
    }
}

} // namespace rt::qt

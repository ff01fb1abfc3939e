// Every window of the program opened on the Qt backend at its designed size: each caption, prompt, button,
// check box, group and tab text shows whole in the room its control gives it.
#include "app/WindowResources.h"
#include "platform/classlib/RichTextDialogs.h"
#include "platform/runtime/WindowDefinition.h"
#include "tests/platform/qt/QtProgram.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

std::string describe(const QWidget* widget, const QString& text, int needed, const QRect& room)
{
    return (widget->objectName() + " \"" + text + "\" needs " + QString::number(needed) + " x " +
            QString::number(widget->fontMetrics().height()) + " pixels, has " + QString::number(room.width()) + " x " +
            QString::number(room.height()))
        .toStdString();
}

int textWidth(const QWidget* widget, const QString& text)
{
    return widget->fontMetrics().size(Qt::TextShowMnemonic, text).width();
}

// The texts of one window's controls that do not fit their room, described.
std::vector<std::string> cutTexts(QWidget* window)
{
    std::vector<std::string> cut;
    auto check = [&](const QWidget* widget, const QString& text, int needed, const QRect& room) {
        if (needed > room.width() || widget->fontMetrics().height() > room.height()) {
            cut.push_back(describe(widget, text, needed, room));
        }
    };
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->objectName().startsWith(QStringLiteral("control")) || !widget->isVisibleTo(window)) {
            continue;
        }
        if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty()) {
            check(label, label->text(), label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect());
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget); button && !button->text().isEmpty()) {
            if (auto* tool = qobject_cast<QToolButton*>(button);
                tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly) {
                continue;
            }
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            option.icon = button->icon();
            option.iconSize = button->iconSize();
            QStyle::SubElement contents = QStyle::SE_PushButtonContents;
            if (qobject_cast<QCheckBox*>(button) != nullptr) {
                contents = QStyle::SE_CheckBoxContents;
            } else if (qobject_cast<QRadioButton*>(button) != nullptr) {
                contents = QStyle::SE_RadioButtonContents;
            }
            const QRect room = button->style()->subElementRect(contents, &option, button);
            const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
            check(button, button->text(), textWidth(button, button->text()) + icon, room);
        } else if (auto* group = qobject_cast<QGroupBox*>(widget); group && !group->title().isEmpty()) {
            // The title is drawn in the frame's top edge, clear of its corners.
            const int needed = textWidth(group, group->title()) + 2 * group->fontMetrics().averageCharWidth();
            check(group, group->title(), needed, group->rect());
        }
        for (QTabBar* tabs : widget->findChildren<QTabBar*>()) {
            for (int i = 0; i < tabs->count(); ++i) {
                if (tabs->isTabVisible(i) && tabs->tabRect(i).right() >= widget->width()) {
                    cut.push_back(describe(tabs, tabs->tabText(i), tabs->tabRect(i).right() + 1, widget->rect()));
                }
            }
        }
    }
    return cut;
}

TEST(CaptionFitTest, everyTextOfEveryWindowShowsWholeAtTheDesignedSizes)
{
    app::AddWindowResources();
    cl::AddRichTextDialogDefinitions();
    const std::vector<const rt::WindowDefinition*> definitions = rt::WindowDefinitions();
    ASSERT_GE(definitions.size(), 9u) << "the frame, browse, form, About, progress and editor dialogs";
    int withTexts = 0;
    for (const rt::WindowDefinition* definition : definitions) {
        SCOPED_TRACE(definition->resourceKey + " / " + definition->name);
        testing_support::Watchdog watchdog("opening " + definition->resourceKey, std::chrono::seconds(60));
        qt_testing::QtProgram program(qt_testing::QtProgram::oneWindow(definition->resourceKey, definition->name));
        std::vector<std::string> cut;
        int controls = 0;
        program.run([&] {
            ASSERT_NE(program.top(), nullptr);
            controls = static_cast<int>(program.top()->findChildren<QWidget*>(QRegularExpression("^control")).size());
            cut = cutTexts(program.top());
        });
        withTexts += controls > 0 ? 1 : 0;
        EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
    }
    EXPECT_GE(withTexts, 8) << "the windows' controls were found";
}

} // namespace

// The item form on the Qt desktop, driven through its real widgets: the form opens from the browse with its
// toolbar, a tool changes the selected text, and the body keeps its look through save and reopen.
#include "ProgramTest.h"
#include "app/ItemFiles.h"
#include "app/Procedures.h"
#include "app/ProgramModule.h"
#include "app/WindowResources.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/RichTextBox.h"
#include "platform/rtf/RtfReader.h"
#include "platform/runtime/Process.h"
#include "tests/platform/qt/QtProgram.h"
#include "tests/support/PdfText.h"
#include "tests/support/RtfSamples.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

class ItemFormDesktopTest : public app_testing::ProgramTest {
protected:
    static void pump() { qt_testing::pump(); }
    void settle() { qt_testing::settle(m_backend); }

    template <typename Found> Found* waitFor(const std::function<Found*()>& find)
    {
        for (int tries = 0; tries < 2000; ++tries) {
            if (Found* found = find()) {
                settle();
                return found;
            }
            pump();
        }
        return nullptr;
    }

    static QMdiSubWindow* subWindow(const QString& title)
    {
        for (QWidget* widget : QApplication::allWidgets()) {
            auto* sub = qobject_cast<QMdiSubWindow*>(widget);
            if (sub != nullptr && sub->isVisible() && sub->windowTitle() == title) {
                return sub;
            }
        }
        return nullptr;
    }

    QMdiSubWindow* waitForSubWindow(const QString& title)
    {
        return waitFor<QMdiSubWindow>([&] { return subWindow(title); });
    }

    bool waitUntilClosed(const QString& title)
    {
        for (int tries = 0; tries < 2000 && subWindow(title) != nullptr; ++tries) {
            pump();
        }
        settle();
        return subWindow(title) == nullptr;
    }

    template <typename Widget> static Widget* child(QWidget* parent, const std::function<bool(Widget*)>& matches)
    {
        for (Widget* widget : parent->findChildren<Widget*>()) {
            if (widget->isVisible() && matches(widget)) {
                return widget;
            }
        }
        return nullptr;
    }

    static QPushButton* button(QWidget* parent, const QString& text)
    {
        return child<QPushButton>(parent, [&](QPushButton* b) { return b->text() == text; });
    }

    void click(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settle();
    }

    template <typename Widget> static Widget* withTip(QWidget* parent, const char* tip)
    {
        return child<Widget>(parent, [&](Widget* widget) { return widget->toolTip() == tip; });
    }

    static QWidget* topWindow(const QString& title)
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() && widget->windowTitle() == title) {
                return widget;
            }
        }
        return nullptr;
    }

    // Chooses an entry of a drop-down list as the user does: a press opens the list, a click in it picks the
    // entry; the list, not the window, gets that click and the release of the press.
    void chooseFromList(QComboBox* list, const QString& entry)
    {
        ASSERT_NE(list, nullptr);
        QTest::mousePress(list, Qt::LeftButton, {}, list->rect().center());
        QAbstractItemView* view = list->view();
        ASSERT_NE(waitFor<QAbstractItemView>([&] { return view->isVisible() ? view : nullptr; }), nullptr);
        const int row = list->findText(entry);
        ASSERT_GE(row, 0) << entry.toStdString();
        const QModelIndex index = list->model()->index(row, list->modelColumn());
        view->setCurrentIndex(index);
        // The list ignores a release that comes within a double click's time of its opening.
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        settle();
    }

    // The focus that a choice moves arrives from the program's thread, so it is awaited, not sampled.
    bool focusArrivesAt(QWidget* widget)
    {
        for (int tries = 0; tries < 2000 && QApplication::focusWidget() != widget; ++tries) {
            pump();
        }
        settle();
        return QApplication::focusWidget() == widget;
    }

    // Types on the keyboard: the keys go to whatever has the focus.
    void typeKeys(const QString& text)
    {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClicks(focused, text);
        settle();
    }

    // Opens the form from the browse's button and clicks into its body, as the user does before typing.
    void openFormAndClickIntoItsBody(const QString& buttonText, const QString& caption, QMdiSubWindow*& form,
                                     rt::qt::RichTextBox*& box)
    {
        QMdiSubWindow* browse = subWindow("Browse KnowledgeBase Items");
        ASSERT_NE(browse, nullptr);
        click(button(browse, buttonText));
        form = waitForSubWindow(caption);
        ASSERT_NE(form, nullptr);
        box = form->findChild<rt::qt::RichTextBox*>();
        ASSERT_NE(box, nullptr);
        click(box->viewport());
    }

    static bool boldAt(rt::qt::RichTextBox& box, int position)
    {
        QTextCursor cursor(box.document());
        cursor.setPosition(position);
        return cursor.charFormat().fontWeight() >= QFont::Bold;
    }

    // Runs the program until `drive` has finished on the GUI thread and the program has ended.
    void runProgram(const std::function<void()>& drive)
    {
        app::AddWindowResources();
        app::RegisterProgramModule();
        app::RegisterProcedureModules();
        QTimer::singleShot(1, Qt::PreciseTimer, [&] {
            waitForSubWindow("Browse KnowledgeBase Items");
            drive();
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* frame = qobject_cast<QMainWindow*>(widget)) {
                    frame->close();
                }
            }
        });
        rt::RunProcess(m_backend, app::ProgramMain);
    }

    rt::QtBackend m_backend;
};

TEST_F(ItemFormDesktopTest, boldToolChangesTheSelectedWords_andTheBodyKeepsItsLookThroughSaveAndReopen)
{
    testing_support::Watchdog watchdog("item form on the desktop", std::chrono::seconds(90));
    bool driven = false;
    runProgram([&] {
        QMdiSubWindow* browse = subWindow("Browse KnowledgeBase Items");
        ASSERT_NE(browse, nullptr);
        click(button(browse, "&Insert"));
        QMdiSubWindow* form = waitForSubWindow("Record Will Be Added");
        ASSERT_NE(form, nullptr);
        // The form is larger than the frame's designed size: the frame grows to show all of it.
        QMdiArea* area = form->mdiArea();
        ASSERT_NE(area, nullptr);
        EXPECT_TRUE(QRect(QPoint(0, 0), area->contentsRect().size()).contains(form->geometry()))
            << "form at " << form->x() << ", " << form->y() << " size " << form->width() << " x " << form->height()
            << " in an area of " << area->contentsRect().width() << " x " << area->contentsRect().height();
        auto* box = form->findChild<rt::qt::RichTextBox*>();
        ASSERT_NE(box, nullptr);
        auto* bold = child<QAbstractButton>(form, [](QAbstractButton* tool) { return tool->toolTip() == "Bold"; });
        ASSERT_NE(bold, nullptr);
        for (const char* tip : {"Find", "Cut", "Paste", "Undo", "Italic", "Font color"}) {
            EXPECT_NE(child<QWidget>(form, [&](QWidget* widget) { return widget->toolTip() == tip; }), nullptr) << tip;
        }

        click(box->viewport());
        QTest::keyClicks(box, "Hello world");
        QTest::keyClick(box, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(box->toPlainText(), "Hello world\t") << "Ctrl+Tab types a tab into the body";
        QTest::keyClick(box, Qt::Key_Backspace);
        settle();
        QTextCursor cursor = box->textCursor();
        cursor.setPosition(6);
        cursor.setPosition(11, QTextCursor::KeepAnchor);
        box->setTextCursor(cursor);
        settle();
        EXPECT_FALSE(bold->isChecked());
        click(bold);
        EXPECT_TRUE(boldAt(*box, 8));
        EXPECT_FALSE(boldAt(*box, 3));
        // The tool follows the look the box reports after the change, which can come a turn of the loop later.
        EXPECT_NE(waitFor<QAbstractButton>([&]() -> QAbstractButton* { return bold->isChecked() ? bold : nullptr; }),
                  nullptr);

        click(button(form, "&OK"));
        ASSERT_TRUE(waitUntilClosed("Record Will Be Added"));

        click(button(browse, "&Change"));
        form = waitForSubWindow("Record Will Be Changed");
        ASSERT_NE(form, nullptr);
        box = form->findChild<rt::qt::RichTextBox*>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->toPlainText(), "Hello world");
        EXPECT_TRUE(boldAt(*box, 8));
        EXPECT_FALSE(boldAt(*box, 3));
        click(button(form, "&Cancel"));
        EXPECT_TRUE(waitUntilClosed("Record Will Be Changed"));
        driven = true;
    });
    EXPECT_TRUE(driven);

    const rt::RichDocument document = rt::ReadRtf(storedBody(1));
    ASSERT_EQ(document.paragraphs.size(), 1u);
    ASSERT_EQ(document.paragraphs[0].runs.size(), 2u);
    EXPECT_EQ(document.paragraphs[0].runs[0].text, "Hello ");
    EXPECT_FALSE(document.paragraphs[0].runs[0].format.bold);
    EXPECT_EQ(document.paragraphs[0].runs[1].text, "world");
    EXPECT_TRUE(document.paragraphs[0].runs[1].format.bold);
}

TEST_F(ItemFormDesktopTest, printFromTheBrowse_showsThePreviewWithItsPages_andPrintsThemToAPdfFile)
{
    if (!testing_support::havePdfToText()) {
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }
    std::string body = testing_support::rtfSample("listtable.rtf");
    body.erase(body.find_last_of('}'));
    for (int line = 1; line <= 70; ++line) {
        body += "\\pard\\plain\\f0\\fs24 Line " + std::to_string(line) + " of the long body\\par\n";
    }
    seed({{"lists", "Printed from the desktop", "", body + "}"}});
    const QString pdf = QString::fromStdString((m_folder / "preview.pdf").string());
    testing_support::Watchdog watchdog("print preview on the desktop", std::chrono::seconds(90));
    bool printed = false;
    runProgram([&] {
        QMdiSubWindow* browse = subWindow("Browse KnowledgeBase Items");
        ASSERT_NE(browse, nullptr);
        click(button(browse, "&Print"));
        QWidget* preview = waitFor<QWidget>([] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (widget->objectName() == "printPreview" && widget->isVisible()) {
                    return widget;
                }
            }
            return static_cast<QWidget*>(nullptr);
        });
        ASSERT_NE(preview, nullptr);
        EXPECT_TRUE(preview->isMaximized());
        const QWidget* pages = preview->findChild<QWidget*>("previewPages");
        ASSERT_NE(pages, nullptr);
        // Two A4 pages one below the other.
        EXPECT_GT(pages->sizeHint().height(), static_cast<int>(2 * 11.69 * pages->logicalDpiY()));

        m_backend.printer().setOutputFormat(QPrinter::PdfFormat);
        m_backend.printer().setOutputFileName(pdf);
        auto* printAction = preview->findChild<QAction*>("print");
        ASSERT_NE(printAction, nullptr);
        printAction->trigger();
        auto* dialog = waitFor<QPrintDialog>([] { return qApp->findChild<QPrintDialog*>("previewPrint"); });
        if (dialog == nullptr) {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* found = qobject_cast<QPrintDialog*>(widget)) {
                    dialog = found;
                }
            }
        }
        ASSERT_NE(dialog, nullptr);
        dialog->accept();
        for (int tries = 0; tries < 2000 && preview->isVisible(); ++tries) {
            pump();
        }
        settle();
        printed = true;
    });
    ASSERT_TRUE(printed);
    const std::string text = testing_support::pdfText(pdf.toStdString());
    ASSERT_NE(text.find('\f'), std::string::npos) << "two pages:\n" << text;
    std::size_t previous = 0;
    for (const char* expected : {"Printed from the desktop", "Heading in Arial", "1. First numbered",
                                 "a. Lettered below it", "\u2022 Bulleted entry", "Line 70 of the long body"}) {
        const std::size_t at = text.find(expected, previous);
        EXPECT_NE(at, std::string::npos) << expected << " in order in:\n" << text;
        if (at != std::string::npos) {
            previous = at;
        }
    }
}

// Two browses: a form opened from the second one and cancelled gives the keyboard back to the second
// browse, on the control that had it, whatever sub-window the desktop would activate next.
TEST_F(ItemFormDesktopTest, formClosing_givesTheKeyboardBackToTheBrowseThatOpenedIt)
{
    testing_support::Watchdog watchdog("the focus after a form on the desktop", std::chrono::seconds(90));
    bool driven = false;
    runProgram([&] {
        QMdiSubWindow* first = subWindow("Browse KnowledgeBase Items");
        ASSERT_NE(first, nullptr);
        QMdiArea* area = first->mdiArea();
        ASSERT_NE(area, nullptr);
        QAction* browseItem = nullptr;
        for (QAction* action : area->window()->findChildren<QAction*>()) {
            if (action->text() == "Browse Knowledge Base") {
                browseItem = action;
            }
        }
        ASSERT_NE(browseItem, nullptr);
        browseItem->trigger();
        QMdiSubWindow* second = waitFor<QMdiSubWindow>([&]() -> QMdiSubWindow* {
            QMdiSubWindow* active = area->activeSubWindow();
            return active != nullptr && active != first && active->windowTitle() == "Browse KnowledgeBase Items"
                       ? active
                       : nullptr;
        });
        ASSERT_NE(second, nullptr);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        ASSERT_TRUE(second->isAncestorOf(focused));
        click(button(second, "&Insert"));
        QMdiSubWindow* form = waitForSubWindow("Record Will Be Added");
        ASSERT_NE(form, nullptr);
        click(button(form, "&Cancel"));
        ASSERT_TRUE(waitUntilClosed("Record Will Be Added"));
        for (int tries = 0; tries < 200 && QApplication::focusWidget() != focused; ++tries) {
            pump();
        }
        EXPECT_EQ(area->activeSubWindow(), second);
        EXPECT_EQ(QApplication::focusWidget(), focused);
        driven = true;
    });
    EXPECT_TRUE(driven);
}

TEST_F(ItemFormDesktopTest, aChoiceFromAToolsList_leavesTheKeyboardInTheBody_andTakesEffectTheFirstTime)
{
    testing_support::Watchdog watchdog("the body's tool lists on the desktop", std::chrono::seconds(90));
    bool driven = false;
    runProgram([&] {
        QMdiSubWindow* form = nullptr;
        rt::qt::RichTextBox* box = nullptr;
        ASSERT_NO_FATAL_FAILURE(openFormAndClickIntoItsBody("&Insert", "Record Will Be Added", form, box));
        typeKeys("Hello");

        chooseFromList(withTip<QComboBox>(form, "Bullets styles"), "Arabic numbers");
        EXPECT_TRUE(focusArrivesAt(box));
        typeKeys(" typed");
        EXPECT_EQ(box->toPlainText(), "Hello typed");
        const QTextList* list = box->document()->firstBlock().textList();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->format().style(), QTextListFormat::ListDecimal);

        QTextCursor cursor = box->textCursor();
        cursor.setPosition(0);
        cursor.setPosition(5, QTextCursor::KeepAnchor);
        box->setTextCursor(cursor);
        settle();
        chooseFromList(withTip<QComboBox>(form, "Highlight"), "Yellow");
        EXPECT_TRUE(focusArrivesAt(box));
        // With the caret alone, the choice is the look of what is typed next.
        cursor.setPosition(box->document()->characterCount() - 1);
        box->setTextCursor(cursor);
        settle();
        chooseFromList(withTip<QComboBox>(form, "Font color"), "Red");
        EXPECT_TRUE(focusArrivesAt(box));
        typeKeys("!");
        EXPECT_EQ(box->toPlainText(), "Hello typed!");
        const auto lookAt = [&](int position) {
            QTextCursor at(box->document());
            at.setPosition(position);
            return at.charFormat();
        };
        EXPECT_EQ(lookAt(3).background().color(), QColor(255, 255, 0));
        EXPECT_EQ(lookAt(12).foreground().color(), QColor(255, 0, 0));

        click(button(form, "&OK"));
        EXPECT_TRUE(waitUntilClosed("Record Will Be Added"));
        driven = true;
    });
    EXPECT_TRUE(driven);
    const rt::RichDocument document = rt::ReadRtf(storedBody(1));
    ASSERT_EQ(document.paragraphs.size(), 1u);
    EXPECT_EQ(document.paragraphs[0].bullet, rt::BulletStyle::Arabic);
    const std::vector<rt::RichRun>& runs = document.paragraphs[0].runs;
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "Hello");
    EXPECT_EQ(runs[0].format.highlight, (rt::RichColor{0xFF, 0xFF, 0}));
    EXPECT_EQ(runs[2].text, "!");
    EXPECT_EQ(runs[2].format.color, (rt::RichColor{0xFF, 0, 0}));
}

TEST_F(ItemFormDesktopTest, formattingKeysInTheBody_changeTheSelection_andTheToolsShowIt)
{
    seed({{"alpha", "A", "", "Hello world"}});
    testing_support::Watchdog watchdog("the body's keys on the desktop", std::chrono::seconds(90));
    bool driven = false;
    runProgram([&] {
        QMdiSubWindow* form = nullptr;
        rt::qt::RichTextBox* box = nullptr;
        ASSERT_NO_FATAL_FAILURE(openFormAndClickIntoItsBody("&Change", "Record Will Be Changed", form, box));
        QTextCursor cursor = box->textCursor();
        cursor.setPosition(6);
        cursor.setPosition(11, QTextCursor::KeepAnchor);
        box->setTextCursor(cursor);
        settle();
        QTest::keyClick(box, Qt::Key_B, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_E, Qt::ControlModifier);
        settle();
        EXPECT_TRUE(boldAt(*box, 8));
        EXPECT_FALSE(boldAt(*box, 3));
        EXPECT_EQ(box->document()->firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        auto* bold = withTip<QAbstractButton>(form, "Bold");
        auto* center = withTip<QAbstractButton>(form, "Center Alignment");
        ASSERT_NE(bold, nullptr);
        ASSERT_NE(center, nullptr);
        EXPECT_NE(waitFor<QAbstractButton>([&] { return bold->isChecked() && center->isChecked() ? bold : nullptr; }),
                  nullptr);
        EXPECT_EQ(QApplication::focusWidget(), box);
        click(button(form, "&OK"));
        EXPECT_TRUE(waitUntilClosed("Record Will Be Changed"));
        driven = true;
    });
    EXPECT_TRUE(driven);
    const rt::RichDocument document = rt::ReadRtf(storedBody(1));
    ASSERT_EQ(document.paragraphs.size(), 1u);
    EXPECT_EQ(document.paragraphs[0].alignment, rt::ParagraphAlignment::Center);
    ASSERT_EQ(document.paragraphs[0].runs.size(), 2u);
    EXPECT_TRUE(document.paragraphs[0].runs[1].format.bold);
}

// The find dialog opens where it leaves the body's selection in view, wholly on the screen and over the form;
// centred over the form it would cover the body's first lines in the middle.
TEST_F(ItemFormDesktopTest, findDialog_opensClearOfTheBodysSelection)
{
    std::string body;
    for (int line = 1; line <= 40; ++line) {
        body += "Line " + std::to_string(line) + " of the body, long enough to reach across the middle of the box\n";
    }
    seed({{"lines", "A long body", "", body}});
    testing_support::Watchdog watchdog("the find dialog's place on the desktop", std::chrono::seconds(90));
    bool driven = false;
    runProgram([&] {
        QMdiSubWindow* form = nullptr;
        rt::qt::RichTextBox* box = nullptr;
        ASSERT_NO_FATAL_FAILURE(openFormAndClickIntoItsBody("&Change", "Record Will Be Changed", form, box));
        const QTextBlock third = box->document()->findBlockByNumber(2);
        QTextCursor cursor(third);
        cursor.setPosition(third.position() + 30);
        cursor.setPosition(third.position() + 45, QTextCursor::KeepAnchor);
        box->setTextCursor(cursor);
        settle();
        const QRect selection = box->selectionOnScreen();
        ASSERT_FALSE(selection.isEmpty());
        click(withTip<QAbstractButton>(form, "Find"));
        QWidget* dialog = waitFor<QWidget>([] { return topWindow("Find"); });
        ASSERT_NE(dialog, nullptr);
        const QRect place = dialog->frameGeometry();
        EXPECT_FALSE(place.intersects(selection))
            << "the dialog at " << place.x() << ", " << place.y() << " size " << place.width() << " x "
            << place.height() << " covers the selection at " << selection.x() << ", " << selection.y() << " size "
            << selection.width() << " x " << selection.height();
        EXPECT_TRUE(dialog->screen()->availableGeometry().contains(place));
        EXPECT_TRUE(QRect(form->mapToGlobal(QPoint(0, 0)), form->size()).contains(place.center()));
        QTest::keyClick(dialog->focusWidget() != nullptr ? dialog->focusWidget() : dialog, Qt::Key_Escape);
        for (int tries = 0; tries < 2000 && topWindow("Find") != nullptr; ++tries) {
            pump();
        }
        settle();
        EXPECT_EQ(topWindow("Find"), nullptr);
        click(button(form, "&Cancel"));
        EXPECT_TRUE(waitUntilClosed("Record Will Be Changed"));
        driven = true;
    });
    EXPECT_TRUE(driven);
}

// A dialog of the body's tools opens with its first entry's text selected, so what the user types replaces it.
TEST_F(ItemFormDesktopTest, tabStopsAndParagraphDialogs_typeOverTheirFirstEntry)
{
    // A tab stop at 5 cm and no indents.
    seed({{"tabs", "Tabs", "", R"({\rtf1\ansi\pard\tx2835 Hello\par})"}});
    testing_support::Watchdog watchdog("the body's dialogs on the desktop", std::chrono::seconds(90));
    bool driven = false;
    runProgram([&] {
        QMdiSubWindow* form = nullptr;
        rt::qt::RichTextBox* box = nullptr;
        ASSERT_NO_FATAL_FAILURE(openFormAndClickIntoItsBody("&Change", "Record Will Be Changed", form, box));
        const struct {
            const char* tool;
            const char* caption;
            const char* shown;
            const char* typed;
        } dialogs[] = {{"Tab stops", "Tab Stops", "5", "3"}, {"Paragraph indents", "Paragraph", "0", "1.5"}};
        for (const auto& dialog : dialogs) {
            SCOPED_TRACE(dialog.caption);
            click(withTip<QAbstractButton>(form, dialog.tool));
            QWidget* window = waitFor<QWidget>([&] { return topWindow(dialog.caption); });
            ASSERT_NE(window, nullptr);
            auto* entry = waitFor<QLineEdit>([&] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); });
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->text(), dialog.shown);
            EXPECT_EQ(entry->selectedText(), dialog.shown);
            typeKeys(dialog.typed);
            EXPECT_EQ(entry->text(), dialog.typed);
            // A value typed after what the entry held would be refused or mean something else: leave it unused.
            QTest::keyClick(entry, entry->text() == dialog.typed ? Qt::Key_Return : Qt::Key_Escape);
            for (int tries = 0; tries < 2000 && topWindow(dialog.caption) != nullptr; ++tries) {
                pump();
            }
            settle();
            ASSERT_EQ(topWindow(dialog.caption), nullptr);
        }
        click(button(form, "&OK"));
        EXPECT_TRUE(waitUntilClosed("Record Will Be Changed"));
        driven = true;
    });
    EXPECT_TRUE(driven);
    const rt::RichDocument document = rt::ReadRtf(storedBody(1));
    ASSERT_EQ(document.paragraphs.size(), 1u);
    EXPECT_EQ(document.paragraphs[0].tabStops, std::vector<int>{1701}) << "3 cm";
    EXPECT_EQ(document.paragraphs[0].leftIndent, 850) << "1.5 cm";
}

} // namespace

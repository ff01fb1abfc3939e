// The Qt backend driven as a user drives it: typing, clicking, hovering and resizing real widgets, and the
// events and model the runtime ends up with.
#include "QtProgram.h"
#include "platform/qt/Cursors.h"
#include "platform/qt/ListBox.h"
#include "platform/report/Typesetter.h"
#include "platform/runtime/FixedText.h"
#include "platform/runtime/Help.h"
#include "platform/runtime/ListState.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Properties.h"
#include "platform/runtime/Queue.h"
#include "platform/runtime/Text.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QWheelEvent>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>

namespace {

using qt_testing::QtProgram;
using qt_testing::SeenEvent;
using testing::Contains;
using testing::ElementsAre;
using testing::Field;

enum Controls { NameEntry = 1, Ok = 2, Names = 3, Hot = 4, Tick = 5, Other = 6 };

constexpr rt::Rect NamesAt{100, 10, 120, 90};
constexpr rt::Rect HotAt{10, 100, 30, 20};

struct Row {
    rt::String<20> name;
    std::int32_t number;
};

struct Variables {
    rt::CString<21> name;
    std::int32_t tick = 0;
    std::unique_ptr<rt::Queue> rows;

    Variables()
    {
        rows = rt::NewQueue(rt::RecordLayout::Builder(sizeof(Row))
                                .field("NAME", rt::FieldType::String, offsetof(Row, name), sizeof(Row::name))
                                .field("NUMBER", rt::FieldType::Long, offsetof(Row, number), sizeof(Row::number))
                                .build());
        for (const char* text : {"alpha", "beta", "gamma", "delta"}) {
            rows->bufferAs<Row>().name = text;
            rows->bufferAs<Row>().number = static_cast<std::int32_t>(rows->QueueCount() + 1);
            rows->AppendQueueEntry();
        }
    }

    std::vector<rt::Binding> bindings()
    {
        return {rt::FieldRef(rt::FieldType::CString, std::as_writable_bytes(std::span(name.bytes))), rows.get(),
                rt::FieldRef(rt::FieldType::Long, std::as_writable_bytes(std::span(&tick, 1)))};
    }
};

rt::ControlDefinition control(int number, rt::ControlType type, rt::Rect at, std::string text = {})
{
    rt::ControlDefinition definition;
    definition.number = number;
    definition.type = type;
    definition.at = at;
    definition.text = std::move(text);
    return definition;
}

void defineWindow()
{
    rt::WindowDefinition window;
    window.resourceKey = "qt$test";
    window.name = "WINDOW";
    window.caption = "Backend";
    window.at = rt::Rect{20, 20, 300, 200};
    window.resizable = true;
    auto name = control(NameEntry, rt::ControlType::ENTRY, {10, 10, 60, 10});
    name.picture = "s20";
    name.bindsVariable = true;
    auto ok = control(Ok, rt::ControlType::BUTTON, {10, 40, 40, 14}, "OK");
    ok.isDefault = true;
    auto names = control(Names, rt::ControlType::LIST, NamesAt);
    names.format = "60L(2)|M~Name~@s20@#1#40R(2)|M~Number~@n5@#2#";
    names.bindsVariable = true;
    names.vscroll = true;
    auto hot = control(Hot, rt::ControlType::REGION, HotAt);
    hot.immediate = true;
    hot.cursor = "~hand2.cur";
    auto tick = control(Tick, rt::ControlType::CHECK, {10, 25, 60, 10}, "Tick");
    tick.bindsVariable = true;
    window.controls = {name, ok, names, hot, tick, control(Other, rt::ControlType::BUTTON, {10, 60, 40, 14}, "Other")};
    rt::AddWindowDefinition(window);
}

// The centre of a control given in dialog units, in client pixels.
QPoint centre(rt::Rect du)
{
    const rt::Rect px = rt::duToPixels(du);
    return {px.x + px.width / 2, px.y + px.height / 2};
}

enum FrameMenus {
    Bar = -1,
    FileMenu = -2,
    Hello = -3,
    PrintSetup = -4,
    EditMenu = -5,
    Paste = -6,
    Exit = -7,
    Cut = -8,
    Copy = -9
};

rt::ControlDefinition menu(int number, rt::ControlType type, int parent, std::string text, int action = 0,
                           std::string message = {})
{
    rt::ControlDefinition definition;
    definition.number = number;
    definition.type = type;
    definition.parent = parent;
    definition.text = std::move(text);
    definition.standardAction = action;
    definition.message = std::move(message);
    return definition;
}

void defineFrame()
{
    using rt::ControlType;
    rt::WindowDefinition frame;
    frame.resourceKey = "qt$frame";
    frame.name = "FRAME";
    frame.caption = "Frame";
    frame.at = rt::Rect{-1, -1, 400, 260};
    frame.resizable = true;
    frame.icon = "VORI.ICO";
    frame.statusZones = {{-1}, {80}};
    frame.menus = {
        menu(Bar, ControlType::MENU, 0, ""),
        menu(FileMenu, ControlType::MENU, Bar, "&File"),
        menu(Hello, ControlType::MenuItemKind, FileMenu, "Say &Hello", 0, "Says hello"),
        menu(PrintSetup, ControlType::MenuItemKind, FileMenu, "&Print Setup ...", rt::StandardAction::PrintSetup,
             "Setup printer"),
        menu(Exit, ControlType::MenuItemKind, FileMenu, "E&xit", rt::StandardAction::Close),
        menu(EditMenu, ControlType::MENU, Bar, "&Edit"),
        menu(Cut, ControlType::MenuItemKind, EditMenu, "Cu&t", rt::StandardAction::Cut),
        menu(Copy, ControlType::MenuItemKind, EditMenu, "&Copy", rt::StandardAction::Copy),
        menu(Paste, ControlType::MenuItemKind, EditMenu, "&Paste", rt::StandardAction::Paste),
    };
    rt::AddWindowDefinition(frame);
}

enum Choices {
    Colour = 1,
    Sheet = 2,
    FirstTab = 3,
    SecondTab = 4,
    OnFirst = 5,
    OnSecond = 6,
    Size = 7,
    Small = 8,
    Large = 9,
    Thermometer = 10
};

void defineChoices()
{
    using rt::ControlType;
    rt::WindowDefinition window;
    window.resourceKey = "qt$test";
    window.name = "CHOICES";
    window.caption = "Choices";
    window.at = rt::Rect{10, 10, 260, 140};
    auto colour = control(Colour, ControlType::DROPLIST, {10, 10, 60, 12});
    colour.from = "Red|Green|Blue";
    colour.bindsVariable = true;
    auto first = control(FirstTab, ControlType::TAB, {80, 10, 150, 100}, "&First");
    first.parent = Sheet;
    auto second = control(SecondTab, ControlType::TAB, {80, 10, 150, 100}, "&Second");
    second.parent = Sheet;
    auto onFirst = control(OnFirst, ControlType::STRING, {90, 40, 60, 10}, "On first");
    onFirst.parent = FirstTab;
    auto onSecond = control(OnSecond, ControlType::STRING, {90, 40, 60, 10}, "On second");
    onSecond.parent = SecondTab;
    auto size = control(Size, ControlType::OPTION, {10, 40, 60, 50}, "Size");
    size.bindsVariable = true;
    auto small = control(Small, ControlType::RADIO, {15, 52, 50, 10}, "Small");
    small.parent = Size;
    small.value = 1;
    auto large = control(Large, ControlType::RADIO, {15, 67, 50, 10}, "Large");
    large.parent = Size;
    large.value = 2;
    window.controls = {colour,  control(Sheet, ControlType::SHEET, {80, 10, 150, 100}),
                       first,   second,
                       onFirst, onSecond,
                       size,    small,
                       large,   control(Thermometer, ControlType::PROGRESS, {10, 100, 60, 8})};
    rt::AddWindowDefinition(window);
}

// The menu item with this text; its shortcut, after a tab, is not part of it.
QAction* menuAction(QWidget* top, const QString& text)
{
    for (QAction* action : top->findChildren<QAction*>()) {
        if (action->text().section(QLatin1Char('\t'), 0, 0) == text) {
            return action;
        }
    }
    return nullptr;
}

class QtBackendTest : public testing::Test {
protected:
    void SetUp() override { defineWindow(); }
    // Widgets, timers and text documents are Qt's objects of the GUI thread: no test leaves Qt saying that one
    // was used from another thread.
    void TearDown() override { EXPECT_EQ(threadWarnings.take(), "") << "Qt objects used off the GUI thread"; }

    QtProgram program(std::function<int(rt::Window&)> handler = {})
    {
        return QtProgram(QtProgram::oneWindow("qt$test", "WINDOW", variables.bindings(), std::move(handler)));
    }

    // The frame with the test window inside it, on a runtime thread of its own whose number goes to
    // `childThread`; `maximized` opens the window maximized.
    QtProgram frameWithChild(std::atomic<int>& childThread, bool maximized = false)
    {
        defineFrame();
        return QtProgram([this, &childThread, maximized](QtProgram& program) {
            auto frame = rt::NewApplicationFrame("qt$frame", "FRAME");
            program.runWindow(*frame, [&](rt::Window&) {
                if (rt::CurrentEvent() == EVENT::OpenWindow) {
                    childThread = rt::StartThread([&] {
                        auto child = rt::NewMdiChildWindow("qt$test", "WINDOW", variables.bindings());
                        child->maximized = maximized;
                        program.runWindow(*child);
                        rt::CloseWindowObject(child);
                    });
                }
                return Handler::CarryOn;
            });
            rt::CloseWindowObject(frame);
        });
    }

    Variables variables;
    qt_testing::ThreadWarnings threadWarnings;
};

TEST_F(QtBackendTest, typedEntryText_reachesItsVariableOnAccepted)
{
    std::string acceptedValue;
    QtProgram run(QtProgram::oneWindow("qt$test", "WINDOW", variables.bindings(), [&](rt::Window&) {
        if (rt::AcceptedControl() == NameEntry) {
            acceptedValue = variables.name.str();
        }
        return Handler::CarryOn;
    }));
    run.run([&] {
        auto* entry = run.control<QLineEdit>(NameEntry);
        ASSERT_NE(entry, nullptr);
        run.takeEvents();
        QTest::keyClicks(entry, "Ada");
        QTest::keyClick(entry, Qt::Key_Tab);
        run.settle();
        EXPECT_THAT(run.takeEvents(), ElementsAre(SeenEvent{EVENT::Accepted, NameEntry, 0, run.window()},
                                                  SeenEvent{EVENT::Selected, Ok, 0, run.window()}));
        EXPECT_EQ(entry->text(), "Ada");
    });
    EXPECT_EQ(acceptedValue, "Ada");
}

TEST_F(QtBackendTest, buttonPress_isAcceptedOnRelease_andEnterPressesTheDefaultButton)
{
    QtProgram run = program();
    run.run([&] {
        auto* other = run.control<QPushButton>(Other);
        ASSERT_NE(other, nullptr);
        run.takeEvents();
        QTest::mousePress(other, Qt::LeftButton);
        run.settle();
        EXPECT_TRUE(run.takeEvents().empty()) << "a press alone accepts nothing";
        EXPECT_TRUE(other->isDown());
        QTest::mouseRelease(other, Qt::LeftButton);
        run.settle();
        EXPECT_THAT(run.takeEvents(), ElementsAre(SeenEvent{EVENT::Accepted, Other, KEY::MouseLeft, run.window()}));
        EXPECT_FALSE(other->isDown());

        QTest::keyClicks(run.control(NameEntry), "Bo");
        QTest::keyClick(run.control(NameEntry), Qt::Key_Return);
        run.settle();
        EXPECT_THAT(run.takeEvents(), ElementsAre(SeenEvent{EVENT::Accepted, NameEntry, 0, run.window()},
                                                  SeenEvent{EVENT::Accepted, Ok, KEY::Enter, run.window()}));
    });
    EXPECT_EQ(variables.name.str(), "Bo");
}

TEST_F(QtBackendTest, consumedAlertKey_stopsTheButtonsPress)
{
    QtProgram run(QtProgram::oneWindow("qt$test", "WINDOW", variables.bindings(), [](rt::Window&) {
        return rt::CurrentEvent() == EVENT::PreAlert ? Handler::Consumed : Handler::CarryOn;
    }));
    run.run([&] {
        run.onWindowThread([] { rt::SetProperty(Other, PROP::Alrt, std::to_string(KEY::MouseLeft)); });
        run.takeEvents();
        QTest::mouseClick(run.control(Other), Qt::LeftButton);
        run.settle();
        EXPECT_THAT(run.takeEvents(), ElementsAre(SeenEvent{EVENT::PreAlert, Other, KEY::MouseLeft, run.window()},
                                                  SeenEvent{EVENT::AlertKey, Other, KEY::MouseLeft, run.window()}))
            << "the program stopped the press, so the button is not accepted";
        EXPECT_FALSE(run.control<QPushButton>(Other)->isDown());
    });
}

TEST_F(QtBackendTest, checkBoxClick_togglesItsVariableAndTheBoxFollowsTheModel)
{
    QtProgram run = program();
    run.run([&] {
        auto* tick = run.control<QCheckBox>(Tick);
        ASSERT_NE(tick, nullptr);
        run.takeEvents();
        QTest::mouseClick(tick, Qt::LeftButton);
        run.settle();
        EXPECT_THAT(run.takeEvents(), ElementsAre(SeenEvent{EVENT::Selected, Tick, 0, run.window()},
                                                  SeenEvent{EVENT::Accepted, Tick, KEY::MouseLeft, run.window()}));
        EXPECT_EQ(run.onWindowThread([&] { return variables.tick; }), 1);
        EXPECT_TRUE(tick->isChecked());
        EXPECT_TRUE(tick->hasFocus()) << "the widgets follow the runtime's focus";
    });
}

struct ListPoint {
    const char* where;
    QPoint at; // relative to the list's top-left corner, in pixels
    const char* row;
    const char* column;
    const char* zone;
};

TEST_F(QtBackendTest, listPress_reportsRowColumnAndZoneAtThePoint)
{
    const int header = rt::ListState::HeaderRowHeight;
    const int row = rt::ListState::DefaultRowHeight;
    const int firstColumn = rt::duToPixelsX(60);
    const ListPoint points[] = {
        {"second row, second column", {firstColumn + 10, header + row + 4}, "2", "2", "0"},
        {"fourth row, first column", {10, header + 3 * row + 4}, "4", "1", "0"},
        {"header of the second column", {firstColumn + 10, 4}, "0", "2", "0"},
        {"resize border of the first column", {firstColumn, 4}, "0", "1", "1"},
    };
    QtProgram run = program();
    run.run([&] {
        auto* list = run.control<rt::qt::ListBox>(Names);
        ASSERT_NE(list, nullptr);
        for (const auto& point : points) {
            QTest::mouseClick(list, Qt::LeftButton, {}, point.at);
            run.settle();
            const auto read = [&](int property) {
                return run.onWindowThread([property] { return rt::GetProperty(Names, property); });
            };
            EXPECT_EQ(read(PROP::PressRow), point.row) << point.where;
            EXPECT_EQ(read(PROP::PressColumn), point.column) << point.where;
            EXPECT_EQ(read(PROP::PressZone), point.zone) << point.where;
            EXPECT_EQ(read(PROP::ReleaseColumn), point.column) << point.where;
        }
        EXPECT_EQ(list->list().selectedRow, 4) << "the list shows the row the last press on a row selected";
    });
}

TEST_F(QtBackendTest, listClickOnARow_selectsAndAcceptsIt_andAHeaderPressDoesNot)
{
    QtProgram run = program();
    run.run([&] {
        auto* list = run.control<rt::qt::ListBox>(Names);
        ASSERT_NE(list, nullptr);
        run.takeEvents();
        QTest::mouseClick(list, Qt::LeftButton, {}, {10, rt::ListState::HeaderRowHeight + 4});
        run.settle();
        EXPECT_THAT(run.takeEvents(), ElementsAre(SeenEvent{EVENT::Selected, Names, 0, run.window()},
                                                  SeenEvent{EVENT::NewSelection, Names, KEY::MouseLeft, run.window()},
                                                  SeenEvent{EVENT::Accepted, Names, KEY::MouseLeft, run.window()}));
        EXPECT_EQ(run.onWindowThread([] { return rt::ListChoice(Names); }), 1);
        EXPECT_EQ(list->list().selectedRow, 1);
        EXPECT_TRUE(list->hasFocus());

        QTest::mouseClick(list, Qt::LeftButton, {}, {10, 4});
        run.settle();
        EXPECT_TRUE(run.takeEvents().empty()) << "a header press selects and accepts nothing";
        EXPECT_EQ(run.onWindowThread([] { return rt::GetProperty(Names, PROP::PressRow); }), "0");

        QTest::keyClick(list, Qt::Key_Down);
        run.settle();
        EXPECT_THAT(run.takeEvents(), ElementsAre(SeenEvent{EVENT::NewSelection, Names, KEY::Down, run.window()}));
        EXPECT_EQ(list->list().selectedRow, 2) << "list keys go to the runtime";

        // A double click as the window system reports it: press, release, double-click press, release.
        const QPoint third(10, rt::ListState::HeaderRowHeight + 2 * 16 + 4);
        QTest::mouseClick(list, Qt::LeftButton, {}, third);
        QTest::mouseDClick(list, Qt::LeftButton, {}, third);
        QTest::mouseRelease(list, Qt::LeftButton, {}, third);
        run.settle();
        EXPECT_THAT(run.takeEvents(), ElementsAre(SeenEvent{EVENT::NewSelection, Names, KEY::MouseLeft, run.window()},
                                                  SeenEvent{EVENT::Accepted, Names, KEY::MouseLeft, run.window()},
                                                  SeenEvent{EVENT::Accepted, Names, KEY::MouseLeft2, run.window()}))
            << "the second press of a double click is the double-click button";
    });
}

TEST_F(QtBackendTest, region_reportsTheMouseGoingInAndOut_underTheHandCursor)
{
    QtProgram run = program();
    run.run([&] {
        QWidget* region = run.control(Hot);
        ASSERT_NE(region, nullptr);
        EXPECT_EQ(region->cursor().shape(), Qt::BitmapCursor);
        EXPECT_EQ(region->cursor().hotSpot(), QPoint(rt::qt::HandHotSpotX, rt::qt::HandHotSpotY));
        EXPECT_EQ(run.control(Other)->cursor().shape(), Qt::ArrowCursor);
        run.takeEvents();
        QTest::mouseMove(run.client(), centre(HotAt));
        run.settle();
        QTest::mouseMove(run.client(), {2, 2});
        run.settle();
        const auto events = run.takeEvents();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.front(), (SeenEvent{EVENT::MouseIn, Hot, 0, run.window()}));
        EXPECT_EQ(events.back(), (SeenEvent{EVENT::MouseOut, Hot, 0, run.window()}));

        run.onWindowThread([] { rt::SetProperty(Hot, PROP::Cursor, ""); });
        EXPECT_EQ(region->cursor().shape(), Qt::ArrowCursor) << "an empty cursor name is the default pointer";
    });
}

TEST_F(QtBackendTest, resizingAndMovingTheWindow_reachTheModel)
{
    QtProgram run = program();
    run.run([&] {
        QWidget* top = run.top();
        const QSize client = run.client()->size();
        const auto model = [&] {
            return run.onWindowThread([] {
                const rt::Window* window = rt::CurrentWindow();
                return std::tuple{window->outer.x, window->outer.y, window->clientWidth(), window->clientHeight()};
            });
        };
        EXPECT_EQ(client, QSize(rt::duToPixelsX(300), rt::duToPixelsY(200))) << "the client area has the model's size";
        // The model's outer place lies its fixed frame metrics above and left of the client area, whatever
        // frame the window manager draws.
        const auto outerX = [&] { return top->geometry().x() - rt::FrameBorder; };
        const auto outerY = [&] { return top->geometry().y() - rt::FrameBorder - rt::CaptionHeight; };
        top->resize(top->size() + QSize(40, 30));
        run.settle();
        EXPECT_EQ(model(), std::tuple(outerX(), outerY(), client.width() + 40, client.height() + 30));
        top->move(top->pos() + QPoint(15, 25));
        run.settle();
        EXPECT_EQ(model(), std::tuple(outerX(), outerY(), client.width() + 40, client.height() + 30));
        EXPECT_EQ(run.client()->size(), client + QSize(40, 30)) << "the model's answer keeps the size";

        run.onWindowThread([] { rt::SetProperty(0, PROP::Width, std::to_string(rt::pixelsToDuX(500))); });
        EXPECT_EQ(run.client()->width(), rt::duToPixelsX(rt::pixelsToDuX(500))) << "the program resizes the window";
    });
}

TEST_F(QtBackendTest, propertyChanges_showOnTheWidgets)
{
    QtProgram run = program();
    run.run([&] {
        run.onWindowThread([&] {
            rt::SetProperty(Other, PROP::Text, "Later");
            rt::SetProperty(Tick, PROP::Hide, "1");
            rt::SetProperty(Other, PROP::FontStyle, std::to_string(FONT::Bold | FONT::Underline));
            rt::SetProperty(Other, PROP::FontColor, std::to_string(COLOR::Blue));
            rt::SetProperty(Ok, PROP::Disable, "1");
            rt::SetProperty(Other, PROP::Tip, "A tip");
            variables.name = "Set by the program";
            rt::RedisplayControls(NameEntry, NameEntry);
            rt::SetProperty(0, PROP::Text, "New caption");
            rt::FocusControl(Other);
        });
        EXPECT_TRUE(run.control(Other)->hasFocus()) << "the keyboard follows the program's focus";
        auto* other = run.control<QPushButton>(Other);
        EXPECT_EQ(other->text(), "Later");
        EXPECT_EQ(other->font().weight(), QFont::Bold);
        EXPECT_TRUE(other->font().underline());
        EXPECT_EQ(other->palette().color(QPalette::ButtonText), QColor(0, 0, 255));
        EXPECT_EQ(other->toolTip(), "A tip");
        EXPECT_FALSE(run.control(Tick)->isVisible());
        EXPECT_FALSE(run.control(Ok)->isEnabled());
        EXPECT_EQ(run.control<QLineEdit>(NameEntry)->text(), "Set by the program");
        EXPECT_EQ(run.top()->windowTitle(), "New caption");
    });
}

TEST_F(QtBackendTest, programChangingTheAcceptedValue_replacesWhatWasTyped)
{
    QtProgram run(QtProgram::oneWindow("qt$test", "WINDOW", variables.bindings(), [&](rt::Window&) {
        if (rt::AcceptedControl() == NameEntry) {
            variables.name = rt::UPPER(variables.name.str());
            rt::RedisplayControls(NameEntry, NameEntry);
        }
        return Handler::CarryOn;
    }));
    run.run([&] {
        auto* entry = run.control<QLineEdit>(NameEntry);
        QTest::keyClicks(entry, "ada");
        QTest::keyClick(entry, Qt::Key_Tab);
        run.settle();
        EXPECT_EQ(entry->text(), "ADA");
    });
}

TEST_F(QtBackendTest, messageBox_showsTheRequestAndAnswersTheChosenButton)
{
    std::atomic<int> answer = 0;
    QtProgram run(QtProgram::oneWindow("qt$test", "WINDOW", variables.bindings(), [&](rt::Window&) {
        if (rt::AcceptedControl() == Other) {
            answer = rt::ShowMessage("First line|Second line", "Question", rt::ICON::Question,
                                     rt::BUTTON::Yes | rt::BUTTON::No, rt::BUTTON::No);
        }
        return Handler::CarryOn;
    }));
    run.run([&] {
        QTest::mouseClick(run.control(Other), Qt::LeftButton);
        run.settle();
        auto* box = QtProgram::openDialog<QMessageBox>("message");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "First line\nSecond line");
        EXPECT_EQ(box->windowTitle(), "Question");
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
        EXPECT_EQ(answer, 0) << "the runtime thread waits for the answer";
        QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
        run.settle();
        EXPECT_EQ(answer, rt::BUTTON::Yes);
    });
}

TEST_F(QtBackendTest, frame_holdsItsMdiChild_menusStatusBarAndStandardActions)
{
    std::atomic<int> childThread = 0;
    QtProgram run = frameWithChild(childThread);
    run.run([&] {
        while (run.opened(1) == 0 || run.backend().windowWidget(run.opened(1)) == nullptr) {
            run.settle();
        }
        const rt::WindowId child = run.opened(1);
        auto* frame = qobject_cast<QMainWindow*>(run.top());
        ASSERT_NE(frame, nullptr);
        auto* sub = qobject_cast<QMdiSubWindow*>(run.backend().windowWidget(child));
        ASSERT_NE(sub, nullptr) << "the child opens as an MDI sub-window";
        EXPECT_EQ(sub->mdiArea(), run.client());
        EXPECT_EQ(sub->windowTitle(), "Backend");
        EXPECT_FALSE(sub->windowIcon().isNull()) << "a window naming no icon shows the program's";
        EXPECT_FALSE(frame->windowIcon().isNull());
        QStringList menus;
        for (QAction* action : frame->menuBar()->actions()) {
            menus << action->text();
        }
        EXPECT_EQ(menus, QStringList({"&File", "&Edit"}));

        const auto zones = frame->statusBar()->findChildren<QLabel*>();
        ASSERT_EQ(zones.size(), 2);
        EXPECT_EQ(zones[1]->width(), 80);
        QAction* hello = menuAction(frame, "Say &Hello");
        ASSERT_NE(hello, nullptr);
        hello->hover();
        EXPECT_EQ(zones[0]->text(), "Says hello") << "the item's message text while it is under the mouse";
        run.takeEvents();
        hello->trigger();
        run.settle();
        EXPECT_THAT(run.takeEvents(), Contains(SeenEvent{EVENT::Accepted, Hello, 0, run.window()}));
        EXPECT_EQ(zones[0]->text(), "");

        // The Edit menu's paste acts on the entry that has the keyboard, in the MDI child.
        auto* entry = run.control<QLineEdit>(NameEntry, child);
        ASSERT_NE(entry, nullptr);
        QApplication::clipboard()->setText("pasted");
        entry->setFocus();
        EXPECT_EQ(menuAction(frame, "&Paste")->text(), "&Paste\tCtrl+V") << "the item shows its key";
        menuAction(frame, "&Paste")->trigger();
        run.settle();
        EXPECT_EQ(entry->text(), "pasted");
        QTest::keyClick(entry, Qt::Key_Tab);
        run.settle();
        EXPECT_EQ(run.onWindowThread([&] { return variables.name.str(); }, childThread), "pasted");

        const QSize client = run.backend().clientWidget(child)->size();
        sub->resize(sub->size() + QSize(30, 20));
        run.settle();
        EXPECT_EQ(run.onWindowThread([] { return rt::CurrentWindow()->clientWidth(); }, childThread),
                  client.width() + 30);
        EXPECT_EQ(run.onWindowThread([] { return rt::CurrentWindow()->clientHeight(); }, childThread),
                  client.height() + 20);

        menuAction(frame, "&Print Setup ...")->trigger();
        run.settle();
        auto* printDialog = QtProgram::openDialog<QPrintDialog>("printerSetup");
        ASSERT_NE(printDialog, nullptr) << "the printer set-up of the standard action";
        EXPECT_EQ(printDialog->windowTitle(), "Print Setup");
        for (QAbstractButton* button : printDialog->findChildren<QAbstractButton*>()) {
            EXPECT_NE(button->text().remove('&'), "Print") << "the set-up prints nothing";
        }
        EXPECT_TRUE(run.backend().waitsForBackend(run.mainThread()));
        printDialog->reject();
        run.settle();
        EXPECT_FALSE(run.backend().waitsForBackend(run.mainThread()));
    });
    EXPECT_EQ(run.backend().windowWidget(run.opened(1)), nullptr) << "closing the frame closed its child";
}

// Alt+E opens the Edit menu by taking the keyboard into the menu bar; its items still act on the text selected
// in the entry that had the keyboard, as they do when the mouse chooses them.
TEST_F(QtBackendTest, editMenuChosenByKeys_cutsAndCopiesTheSelectionOfTheEntryThatHadTheKeyboard)
{
    std::atomic<int> childThread = 0;
    QtProgram run = frameWithChild(childThread);
    run.run([&] {
        while (run.opened(1) == 0 || run.backend().windowWidget(run.opened(1)) == nullptr) {
            run.settle();
        }
        auto* frame = qobject_cast<QMainWindow*>(run.top());
        ASSERT_NE(frame, nullptr);
        auto* entry = run.control<QLineEdit>(NameEntry, run.opened(1));
        ASSERT_NE(entry, nullptr);
        entry->setFocus();
        QTest::keyClicks(entry, "hello world");
        run.settle();
        const struct {
            char item;
            const char* left;
        } choices[] = {{'C', "hello world"}, {'T', " world"}};
        for (const auto& choice : choices) {
            SCOPED_TRACE(choice.item);
            QApplication::clipboard()->clear();
            entry->setSelection(0, 5);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
            run.settle();
            QWidget* menu = QApplication::activePopupWidget();
            ASSERT_NE(menu, nullptr) << "Alt+E opens the Edit menu";
            QTest::keyClick(menu, static_cast<Qt::Key>(choice.item));
            run.settle();
            EXPECT_EQ(QApplication::clipboard()->text(), "hello");
            EXPECT_EQ(entry->text(), choice.left);
            EXPECT_EQ(QApplication::focusWidget(), entry) << "the keyboard comes back to the entry";
        }
    });
}

// A child that opens maximized, as a place saved maximized brings it back: the model learns the size it
// shows at, and restoring gives the window its normal size, not the maximized one nor none at all.
TEST_F(QtBackendTest, mdiChildOpenedMaximized_hasItsShownSize_andRestoresToItsNormalSize)
{
    std::atomic<int> childThread = 0;
    QtProgram run = frameWithChild(childThread, true);
    run.run([&] {
        while (run.opened(1) == 0 || run.backend().windowWidget(run.opened(1)) == nullptr) {
            run.settle();
        }
        const rt::WindowId child = run.opened(1);
        auto* sub = qobject_cast<QMdiSubWindow*>(run.backend().windowWidget(child));
        ASSERT_NE(sub, nullptr);
        run.settle();
        const auto modelClient = [&] {
            return run.onWindowThread(
                [] {
                    const rt::Window* window = rt::CurrentWindow();
                    return std::tuple{window->maximized, window->clientWidth(), window->clientHeight()};
                },
                childThread);
        };
        const QSize shown = run.backend().clientWidget(child)->size();
        ASSERT_TRUE(sub->isMaximized());
        EXPECT_GT(shown.width(), rt::duToPixelsX(300)) << "the frame's area is larger than the child";
        EXPECT_EQ(modelClient(), std::tuple(true, shown.width(), shown.height()));

        sub->showNormal();
        run.settle();
        const QSize designed(rt::duToPixelsX(300), rt::duToPixelsY(200));
        EXPECT_EQ(run.backend().clientWidget(child)->size(), designed);
        EXPECT_EQ(modelClient(), std::tuple(false, designed.width(), designed.height()));
    });
}

// A report's bodies are set while a runtime thread makes the report; Qt's text layout starts timers, which a
// thread without Qt's event loop cannot run.
TEST_F(QtBackendTest, reportTypesetting_onARuntimeThread_usesQtOnTheGuiThread)
{
    QtProgram run = program();
    run.run([&] {
        const auto [lines, width] = run.onWindowThread([] {
            rt::RichDocument body;
            rt::RichParagraph paragraph;
            paragraph.runs.push_back({{}, "A paragraph long enough to wrap over several lines of the body."});
            body.paragraphs.assign(300, paragraph);
            const std::shared_ptr<const rt::Typesetter> typesetter = rt::CurrentBackend()->typesetter();
            rt::ReportFont font;
            font.name = "Arial";
            font.points = 10;
            return std::pair{typesetter->setBody(body, 3000).size(), typesetter->textWidth("Wide text", font)};
        });
        EXPECT_GT(lines, 300U) << "each paragraph wraps";
        EXPECT_GT(width, 0);
    });
}

TEST_F(QtBackendTest, closeButton_asksTheRuntime_whichClosesTheWindow)
{
    QtProgram run = program();
    run.run([&] {
        run.takeEvents();
        run.top()->close();
        run.settle();
        EXPECT_THAT(run.takeEvents(), ElementsAre(SeenEvent{EVENT::CloseWindow, 0, 0, run.window()}));
        EXPECT_EQ(run.backend().windowWidget(run.window()), nullptr);
    });
}

TEST_F(QtBackendTest, drawing_isPaintedUnderTheControls)
{
    QtProgram run = program();
    run.run([&] {
        run.onWindowThread([] {
            rt::SetPenColor(COLOR::Blue);
            rt::DrawBox(200, 150, 20, 10, COLOR::Yellow);
        });
        const QImage image = run.client()->grab().toImage();
        const rt::Rect box = rt::duToPixels({200, 150, 20, 10});
        EXPECT_EQ(image.pixelColor(box.x + box.width / 2, box.y + box.height / 2), QColor(255, 255, 0));
        EXPECT_EQ(image.pixelColor(box.x, box.y + box.height / 2), QColor(0, 0, 255));
    });
}

TEST_F(QtBackendTest, dropListTabsAndRadios_sendTheUsersChoices)
{
    defineChoices();
    rt::CString<11> colour;
    std::int32_t size = 0;
    std::vector<rt::Binding> bindings = {
        rt::FieldRef(rt::FieldType::CString, std::as_writable_bytes(std::span(colour.bytes))),
        rt::FieldRef(rt::FieldType::Long, std::as_writable_bytes(std::span(&size, 1)))};
    QtProgram run(QtProgram::oneWindow("qt$test", "CHOICES", bindings));
    run.run([&] {
        auto* combo = run.control<QComboBox>(Colour);
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->count(), 3);
        EXPECT_EQ(combo->itemText(2), "Blue");
        run.takeEvents();
        QTest::keyClick(combo, Qt::Key_Down);
        QTest::keyClick(combo, Qt::Key_Down);
        run.settle();
        EXPECT_EQ(combo->currentText(), "Green");
        EXPECT_EQ(run.onWindowThread([&] { return colour.str(); }), "Green");
        EXPECT_THAT(run.takeEvents(), Contains(SeenEvent{EVENT::Accepted, Colour, 0, run.window()}));

        QWidget* sheet = run.control(Sheet);
        auto* tabs = sheet->findChild<QTabBar*>();
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabs->count(), 2);
        EXPECT_EQ(tabs->tabText(1), "&Second");
        EXPECT_TRUE(run.control(OnFirst)->isVisible());
        EXPECT_FALSE(run.control(OnSecond)->isVisible());
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        run.settle();
        EXPECT_EQ(run.onWindowThread([] { return rt::GetProperty(Sheet, PROP::ChoiceFeq); }),
                  std::to_string(SecondTab));
        EXPECT_EQ(tabs->currentIndex(), 1);
        EXPECT_FALSE(run.control(OnFirst)->isVisible());
        EXPECT_TRUE(run.control(OnSecond)->isVisible());
        EXPECT_LT(sheet->y(), run.control(OnSecond)->y());

        QTest::mouseClick(run.control(Large), Qt::LeftButton);
        run.settle();
        EXPECT_EQ(run.onWindowThread([&] { return size; }), 2);
        EXPECT_TRUE(run.control<QRadioButton>(Large)->isChecked());
        EXPECT_FALSE(run.control<QRadioButton>(Small)->isChecked());

        run.onWindowThread([] { rt::SetProperty(Thermometer, PROP::Progress, "40"); });
        EXPECT_EQ(run.control<QProgressBar>(Thermometer)->value(), 40);
    });
}

TEST_F(QtBackendTest, fileChooser_answersTheChosenFile_orNothingWhenCancelled)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string file = (folder.path() + "/notes.txt").toStdString();
    std::ofstream(file) << "x";
    std::vector<std::string> answers;
    QtProgram run(QtProgram::oneWindow("qt$test", "WINDOW", variables.bindings(), [&](rt::Window& window) {
        if (rt::AcceptedControl() == Other) {
            rt::FileRequest request;
            request.owner = window.id();
            request.title = "Select File Name";
            request.filters = {{"All Files", "*.*"}};
            request.startFolder = folder.path().toStdString();
            answers.push_back(rt::CurrentBackend()->chooseFile(request));
        }
        return Handler::CarryOn;
    }));
    run.run([&] {
        for (bool choose : {true, false}) {
            QTest::mouseClick(run.control(Other), Qt::LeftButton);
            run.settle();
            auto* dialog = QtProgram::openDialog<QFileDialog>("fileChooser");
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), "Select File Name");
            EXPECT_EQ(dialog->nameFilters(), QStringList{"All Files (*)"});
            if (choose) {
                auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
                ASSERT_NE(name, nullptr);
                QTest::keyClicks(name, "notes.txt");
                QTest::keyClick(name, Qt::Key_Return);
            } else {
                dialog->reject();
            }
            run.settle();
        }
    });
    EXPECT_THAT(answers, ElementsAre(file, ""));
}

TEST_F(QtBackendTest, helpViewer_showsTheTopic_andSaysSoWhenTheTopicIsMissing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string file = (folder.path() + "/varida.hlp").toStdString();
    std::ofstream(file) << "[BrowseVarida]\nBrowsing the knowledge base\n\nThe list shows every item.\n";
    QtProgram run = program();
    run.run([&] {
        run.onWindowThread([&] { rt::ShowHelp(file, "browsevarida"); });
        QWidget* viewer = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == "help") {
                viewer = top;
            }
        }
        ASSERT_NE(viewer, nullptr);
        EXPECT_TRUE(viewer->isVisible());
        EXPECT_EQ(viewer->windowTitle(), "Help - Browsing the knowledge base");
        const auto* text = viewer->findChild<QTextBrowser*>();
        ASSERT_NE(text, nullptr);
        EXPECT_THAT(text->toPlainText().toStdString(), testing::HasSubstr("The list shows every item."));

        run.onWindowThread([&] { rt::ShowHelp(file, "UpdateVarida"); });
        auto* missing = QtProgram::openDialog<QMessageBox>("helpMessage");
        ASSERT_NE(missing, nullptr);
        EXPECT_THAT(missing->text().toStdString(), testing::HasSubstr("has no page for \"UpdateVarida\""));
        missing->accept();
        delete viewer;
    });
}

TEST_F(QtBackendTest, listScrolling_byWheelAndScrollBar_reachesTheModel)
{
    QtProgram run = program();
    run.run([&] {
        run.onWindowThread([&] {
            for (int n = 5; n <= 30; ++n) {
                variables.rows->bufferAs<Row>().name = "row " + std::to_string(n);
                variables.rows->bufferAs<Row>().number = n;
                variables.rows->AppendQueueEntry();
            }
            rt::RedisplayControls(Names, Names);
        });
        auto* list = run.control<rt::qt::ListBox>(Names);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->list().rowCount, 30);
        const QPoint inside(20, 60);
        QWheelEvent down(inside, list->mapToGlobal(inside), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(list, &down);
        run.settle();
        EXPECT_EQ(list->list().firstRow, 4) << "one notch scrolls three rows";
        ASSERT_FALSE(list->list().rows.empty());
        EXPECT_EQ(list->list().rows.front().front(), "delta");

        auto* bar = list->findChild<QScrollBar*>();
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_TRUE(list->rect().adjusted(1, 1, -1, -1).contains(bar->geometry())) << "inside the list's border";
        bar->setValue(10);
        run.settle();
        EXPECT_EQ(list->list().firstRow, 10);
        EXPECT_EQ(list->list().rows.front().front(), "row 10");

        QTest::mouseMove(list, {rt::duToPixelsX(60) + 10, rt::ListState::HeaderRowHeight + 2 * 16 + 4});
        run.settle();
        EXPECT_EQ(run.onWindowThread([] { return rt::GetProperty(Names, PROP::HoverRow); }), "12");
        EXPECT_EQ(run.onWindowThread([] { return rt::GetProperty(Names, PROP::HoverColumn); }), "2");
    });
}

// A list that holds a page of a longer list: the wheel, the arrows and the trough ask for the rows beyond
// the page, and the dropped thumb for a place in the whole list, which its thumb shows.
TEST_F(QtBackendTest, listHoldingAPage_scrollsBeyondItAndItsThumbShowsThePlaceInTheWholeList)
{
    QtProgram run = program();
    run.run([&] {
        run.onWindowThread([&] {
            for (int n = 5; n <= 30; ++n) {
                variables.rows->bufferAs<Row>().name = "row " + std::to_string(n);
                variables.rows->bufferAs<Row>().number = n;
                variables.rows->AppendQueueEntry();
            }
            rt::CurrentWindow()->control(Names)->list->setThumbSpan(200, 600);
            rt::RedisplayControls(Names, Names);
        });
        auto* list = run.control<rt::qt::ListBox>(Names);
        auto* bar = list->findChild<QScrollBar*>();
        ASSERT_NE(bar, nullptr);
        ASSERT_EQ(list->list().rowCount, 30);
        EXPECT_EQ(bar->value(), 200) << "at its first row the thumb is where the model puts it";
        const int lastTop = 30 - list->visibleRows() + 1;
        // The model's rows scrolled to their end: the thumb is at the span's end.
        run.onWindowThread([&] {
            rt::Control& names = *rt::CurrentWindow()->control(Names);
            names.list->scrollTo(names, lastTop);
            rt::RedisplayControls(Names, Names);
        });
        run.settle();
        ASSERT_EQ(list->list().firstRow, lastTop);
        EXPECT_EQ(bar->value(), 600);

        struct Move {
            const char* what;
            std::function<void()> act;
            int rowsBeyond;
        };
        const QPoint inside(20, 60);
        QWheelEvent down(inside, list->mapToGlobal(inside), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        const Move moves[] = {
            {"a notch of the wheel", [&] { QApplication::sendEvent(list, &down); }, 3},
            {"the down arrow", [&] { bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); }, 1},
            {"a click in the trough", [&] { bar->triggerAction(QAbstractSlider::SliderPageStepAdd); },
             list->visibleRows()},
        };
        for (const Move& move : moves) {
            move.act();
            run.settle();
            const int beyond =
                run.onWindowThread([] { return rt::CurrentWindow()->control(Names)->list->takeOverscroll(); });
            EXPECT_EQ(beyond, move.rowsBeyond) << move.what;
            EXPECT_THAT(run.takeEvents(), testing::Contains(SeenEvent{EVENT::ScrollDown, Names, 0, run.window()}))
                << move.what;
            EXPECT_EQ(bar->value(), 600) << move.what << ": the thumb waits for the model";
        }

        // A drag moves the thumb alone; the drop asks for the rows at its place.
        bar->setSliderDown(true);
        bar->setSliderPosition(450);
        run.settle();
        EXPECT_TRUE(run.takeEvents().empty()) << "no rows are read while the thumb is held";
        bar->setSliderDown(false);
        run.settle();
        EXPECT_THAT(run.takeEvents(), testing::Contains(SeenEvent{EVENT::ScrollDrag, Names, 0, run.window()}));
        EXPECT_EQ(run.onWindowThread([] { return rt::CurrentWindow()->control(Names)->list->takeDroppedShare(); }),
                  450);

        // Pressed and let go where it stands, the thumb asks for no rows.
        bar->setSliderDown(true);
        bar->setSliderDown(false);
        run.settle();
        EXPECT_THAT(run.takeEvents(),
                    testing::Not(testing::Contains(SeenEvent{EVENT::ScrollDrag, Names, 0, run.window()})));
    });
}

TEST_F(QtBackendTest, windowUnderANestedOne_takesNoInputUntilItRunsAgain)
{
    rt::WindowId nested = 0;
    QtProgram run(QtProgram::oneWindow("qt$test", "WINDOW", variables.bindings(), [&](rt::Window&) {
        if (rt::AcceptedControl() == Other) {
            defineChoices();
            auto form = rt::NewWindow("qt$test", "CHOICES");
            nested = form->id();
            rt::OpenWindowObject(*form);
            while (form->nextEvent()) {
            }
            rt::CloseWindowObject(form);
        }
        return Handler::CarryOn;
    }));
    run.run([&] {
        QTest::mouseClick(run.control(Other), Qt::LeftButton);
        run.settle();
        ASSERT_NE(nested, 0u);
        run.takeEvents();
        QTest::mouseClick(run.control(Tick), Qt::LeftButton);
        QTest::keyClicks(run.control(NameEntry), "x");
        run.settle();
        EXPECT_TRUE(run.takeEvents().empty());
        EXPECT_EQ(run.control<QLineEdit>(NameEntry)->text(), "") << "typing into the waiting window is held back";
        EXPECT_FALSE(run.control<QCheckBox>(Tick)->isChecked());

        run.backend().windowWidget(nested)->close();
        run.settle();
        EXPECT_EQ(run.backend().windowWidget(nested), nullptr);
        QTest::mouseClick(run.control(Tick), Qt::LeftButton);
        run.settle();
        EXPECT_TRUE(run.control<QCheckBox>(Tick)->isChecked()) << "the window takes input again";
    });
}

TEST_F(QtBackendTest, controlWithTheFocus_showsTheFocusMarker)
{
    enum { Entry = 1, Tools = 2, Bold = 3, Print = 4, Find = 5, Ok = 6, Tick = 7, Choice = 8, Pick = 9 };
    rt::WindowDefinition window;
    window.resourceKey = "qt$tools";
    window.name = "TOOLS";
    window.caption = "Tools";
    window.at = rt::Rect{20, 20, 200, 100};
    auto entry = control(Entry, rt::ControlType::ENTRY, {10, 30, 60, 10});
    entry.picture = "s20";
    // Tools with pictures in the window, as the rich-text tools, and a button on the toolbar.
    auto bold = control(Bold, rt::ControlType::CHECK, {80, 30, 16, 14});
    bold.icon = "VORI.ICO";
    auto find = control(Find, rt::ControlType::BUTTON, {100, 30, 16, 14});
    find.icon = "VORI.ICO";
    auto print = control(Print, rt::ControlType::BUTTON, {20, 2, 14, 12}, "P");
    print.parent = Tools;
    // Plain controls, as a dialog's; the default button must show the focus over its default look.
    auto ok = control(Ok, rt::ControlType::BUTTON, {10, 60, 45, 14}, "&OK");
    ok.isDefault = true;
    auto tick = control(Tick, rt::ControlType::CHECK, {60, 60, 50, 10}, "&Tick");
    auto choice = control(Choice, rt::ControlType::RADIO, {120, 60, 50, 10}, "&Choice");
    auto pick = control(Pick, rt::ControlType::DROPLIST, {120, 75, 50, 12});
    pick.from = "Red|Green";
    window.controls = {
        control(Tools, rt::ControlType::TOOLBAR, {0, 0, 200, 16}), bold, print, entry, find, ok, tick, choice, pick};
    rt::AddWindowDefinition(window);

    QtProgram run(QtProgram::oneWindow("qt$tools", "TOOLS"));
    run.run([&] {
        for (const int number : {Bold, Find, Print, Ok, Tick, Choice, Pick}) {
            run.onWindowThread([] { rt::FocusControl(Entry); });
            run.settle();
            QWidget* button = run.control(number);
            ASSERT_NE(button, nullptr);
            ASSERT_FALSE(button->hasFocus());
            const QImage unfocused = button->grab().toImage();
            run.onWindowThread([number] { rt::FocusControl(number); });
            run.settle();
            EXPECT_TRUE(button->hasFocus()) << number;
            EXPECT_NE(button->grab().toImage(), unfocused) << "no focus marker on control " << number;
        }
    });
}

TEST_F(QtBackendTest, listWithTheFocus_marksItsSelectedRow)
{
    QtProgram run = program();
    run.run([&] {
        auto* list = run.control<rt::qt::ListBox>(Names);
        ASSERT_NE(list, nullptr);
        run.onWindowThread([] { rt::FocusControl(Names, 2); });
        run.settle();
        ASSERT_TRUE(list->hasFocus());
        ASSERT_EQ(list->list().selectedRow, 2);
        const QImage focused = list->grab().toImage();
        run.onWindowThread([] { rt::FocusControl(NameEntry); });
        run.settle();
        ASSERT_FALSE(list->hasFocus());
        EXPECT_EQ(list->list().selectedRow, 2);
        EXPECT_NE(list->grab().toImage(), focused) << "the selected row shows no focus marker";
    });
}

TEST_F(QtBackendTest, windowOfItsOwn_offersTheCaptionBoxesItsDefinitionGives)
{
    struct Case {
        const char* name;
        bool maximizeBox;
        bool dialog;
    };
    for (const Case& shape : {Case{"DIALOG", false, true}, Case{"MAXIMIZABLE", true, false}}) {
        rt::WindowDefinition window;
        window.resourceKey = "qt$shapes";
        window.name = shape.name;
        window.caption = shape.name;
        window.at = rt::Rect{20, 20, 120, 60};
        window.maximizeBox = shape.maximizeBox;
        window.resizable = shape.maximizeBox;
        window.controls = {control(1, rt::ControlType::BUTTON, {10, 10, 40, 14}, "OK")};
        rt::AddWindowDefinition(window);
        QtProgram run(QtProgram::oneWindow("qt$shapes", shape.name));
        run.run([&] {
            const Qt::WindowFlags flags = run.top()->windowFlags();
            EXPECT_EQ(run.top()->windowType(), shape.dialog ? Qt::Dialog : Qt::Window) << shape.name;
            EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint)) << shape.name;
            EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint)) << shape.name;
            EXPECT_EQ(flags.testFlag(Qt::WindowMinimizeButtonHint), !shape.dialog) << shape.name;
            EXPECT_EQ(flags.testFlag(Qt::WindowMaximizeButtonHint), !shape.dialog) << shape.name;
        });
    }
}

#ifndef NDEBUG
TEST(QtBackendDeathTest, widgetAccessFromAnotherThread_isCaught)
{
    EXPECT_DEATH(
        {
            rt::QtBackend backend;
            std::thread([&backend] { backend.windowWidget(1); }).join();
        },
        "GUI thread");
}
#endif

} // namespace

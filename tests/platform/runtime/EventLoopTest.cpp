// The event loop as a user drives it: focus, typing, the default button, alert keys, the accept-all
// pass, timers, immediate regions, list presses and closing.
#include "platform/runtime/Backend.h"
#include "platform/runtime/FixedText.h"
#include "platform/runtime/ListState.h"
#include "platform/runtime/Properties.h"
#include "platform/runtime/Queue.h"
#include "platform/runtime/Text.h"
#include "tests/support/RuntimeHarness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing_support::RuntimeHarness;
using testing_support::SeenEvent;

enum Controls { NameEntry = 1, Tick = 2, Ok = 3, Other = 4, Names = 5, Hot = 6, Amount = 7 };

struct Row {
    rt::String<20> name;
    std::int32_t number;
};

struct Variables {
    rt::CString<21> name;
    std::int32_t tick = 0;
    std::int32_t amount = 0;
    std::unique_ptr<rt::Queue> rows;

    Variables()
    {
        rows = rt::NewQueue(rt::RecordLayout::Builder(sizeof(Row))
                                .field("NAME", rt::FieldType::String, offsetof(Row, name), sizeof(Row::name))
                                .field("NUMBER", rt::FieldType::Long, offsetof(Row, number), sizeof(Row::number))
                                .build());
        for (const char* text : {"alpha", "beta", "gamma"}) {
            rows->bufferAs<Row>().name = text;
            rows->bufferAs<Row>().number = static_cast<std::int32_t>(rows->QueueCount() + 1);
            rows->AppendQueueEntry();
        }
    }

    std::vector<rt::Binding> bindings()
    {
        return {rt::FieldRef(rt::FieldType::CString, std::as_writable_bytes(std::span(name.bytes))),
                rt::FieldRef(rt::FieldType::Long, std::as_writable_bytes(std::span(&tick, 1))), rows.get(),
                rt::FieldRef(rt::FieldType::Long, std::as_writable_bytes(std::span(&amount, 1)))};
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
    window.resourceKey = "test$events";
    window.name = "WINDOW";
    window.caption = "Events";
    window.at = rt::Rect{-1, -1, 300, 200};
    auto name = control(NameEntry, rt::ControlType::ENTRY, {10, 10, 60, 10});
    name.picture = "s20";
    name.bindsVariable = true;
    auto tick = control(Tick, rt::ControlType::CHECK, {10, 25, 60, 10}, "&Tick");
    tick.bindsVariable = true;
    auto ok = control(Ok, rt::ControlType::BUTTON, {10, 40, 40, 14}, "&OK");
    ok.isDefault = true;
    auto names = control(Names, rt::ControlType::LIST, {100, 10, 120, 90});
    names.format = "60L(2)|M~Name~@s20@#1#40R(2)|M~Number~@n5@#2#";
    names.bindsVariable = true;
    auto hot = control(Hot, rt::ControlType::REGION, {10, 100, 30, 20});
    hot.immediate = true;
    auto amount = control(Amount, rt::ControlType::ENTRY, {10, 130, 40, 10});
    amount.picture = "n5";
    amount.bindsVariable = true;
    // A sheet declared after the controls it surrounds must not take their clicks.
    auto sheet = control(9, rt::ControlType::SHEET, {0, 0, 250, 180});
    window.controls = {name,  tick, ok,     control(Other, rt::ControlType::BUTTON, {10, 60, 40, 14}, "Other"),
                       names, hot,  amount, sheet};
    rt::AddWindowDefinition(window);
}

// The centre of a control given in dialog units, in client pixels.
std::pair<int, int> centre(rt::Rect du)
{
    const rt::Rect px = rt::duToPixels(du);
    return {px.x + px.width / 2, px.y + px.height / 2};
}

rt::MouseInput mouse(rt::MouseInput::Kind kind, std::pair<int, int> at, int keyCode = 0)
{
    return rt::MouseInput{kind, keyCode, at.first, at.second};
}

void click(RuntimeHarness& harness, std::pair<int, int> at, int keyCode = KEY::MouseLeft)
{
    harness.send(mouse(rt::MouseInput::Kind::Move, at));
    harness.send(mouse(rt::MouseInput::Kind::Press, at, keyCode));
    harness.send(mouse(rt::MouseInput::Kind::Release, at, keyCode));
}

class EventLoopTest : public testing::Test {
protected:
    void SetUp() override { defineWindow(); }
    Variables variables;
};

TEST_F(EventLoopTest, typingThenTab_acceptsTheEntryThenSelectsTheNextControl)
{
    RuntimeHarness harness("test$events", "WINDOW", variables.bindings());
    EXPECT_THAT(harness.takeEvents(), ElementsAre(SeenEvent{EVENT::OpenWindow, 0, 0}));

    harness.send(rt::TextInput{NameEntry, "Ada"});
    harness.send(rt::KeyInput{KEY::Tab});
    EXPECT_THAT(harness.takeEvents(),
                ElementsAre(SeenEvent{EVENT::Accepted, NameEntry, 0}, SeenEvent{EVENT::Selected, Tick, 0}));
    EXPECT_EQ(harness.onWindowThread([&] { return variables.name.str(); }), "Ada");

    harness.send(rt::KeyInput{KEY::Tab | KEY::Shift});
    EXPECT_THAT(harness.takeEvents(), ElementsAre(SeenEvent{EVENT::Selected, NameEntry, 0}))
        << "an unchanged control is not accepted again";
}

TEST_F(EventLoopTest, enterAcceptsTheEditedEntryThenPressesTheDefaultButton)
{
    RuntimeHarness harness("test$events", "WINDOW", variables.bindings());
    harness.takeEvents();
    harness.send(rt::TextInput{NameEntry, "Grace"});
    harness.send(rt::KeyInput{KEY::Enter});
    EXPECT_THAT(harness.takeEvents(),
                ElementsAre(SeenEvent{EVENT::Accepted, NameEntry, 0}, SeenEvent{EVENT::Accepted, Ok, KEY::Enter}));
}

TEST_F(EventLoopTest, altAndTheLetterACaptionMarks_actsLikeAClickOnIt)
{
    RuntimeHarness harness("test$events", "WINDOW", variables.bindings());
    harness.takeEvents();
    harness.send(rt::TextInput{NameEntry, "Ada"});
    harness.send(rt::KeyInput{KEY::Alt | KEY::letter('O')});
    harness.send(rt::KeyInput{KEY::Alt | KEY::letter('T')});
    harness.send(rt::KeyInput{KEY::Alt | KEY::letter('Z')});
    harness.send(rt::KeyInput{KEY::Ctrl | KEY::letter('O')});
    EXPECT_THAT(harness.takeEvents(), ElementsAre(SeenEvent{EVENT::Accepted, NameEntry, 0},
                                                  SeenEvent{EVENT::Accepted, Ok, KEY::Alt | KEY::letter('O')},
                                                  SeenEvent{EVENT::Accepted, Tick, KEY::Alt | KEY::letter('T')}));
    EXPECT_EQ(variables.name.view(), "Ada");
    EXPECT_EQ(variables.tick, 1);
}

TEST_F(EventLoopTest, numberPictureRefusesLettersAndKeepsTheFocus)
{
    RuntimeHarness harness("test$events", "WINDOW", variables.bindings());
    harness.onWindowThread([] { rt::FocusControl(Amount); });
    harness.takeEvents();
    harness.send(rt::TextInput{Amount, "12x"});
    harness.send(rt::KeyInput{KEY::Tab});
    EXPECT_THAT(harness.takeEvents(), IsEmpty());
    ASSERT_EQ(harness.backend.messages().size(), 1u);
    EXPECT_EQ(harness.backend.messages()[0].text, "\"12x\" is not a number.");
    EXPECT_EQ(harness.onWindowThread([] { return rt::CurrentWindow()->focus(); }), Amount);
    EXPECT_EQ(variables.amount, 0);
}

TEST_F(EventLoopTest, textLongerThanTheFieldIsRefusedNotCut)
{
    RuntimeHarness harness("test$events", "WINDOW", variables.bindings());
    harness.takeEvents();
    harness.send(rt::TextInput{NameEntry, std::string(25, 'x')});
    harness.send(rt::KeyInput{KEY::Tab});
    EXPECT_THAT(harness.takeEvents(), IsEmpty());
    ASSERT_EQ(harness.backend.messages().size(), 1u);
    EXPECT_NE(harness.backend.messages()[0].text.find("at most 20 bytes"), std::string::npos);
    EXPECT_EQ(harness.onWindowThread([] { return rt::CurrentWindow()->focus(); }), NameEntry);
    EXPECT_EQ(variables.name.str(), "") << "nothing was stored";

    harness.send(rt::TextInput{NameEntry, std::string(20, 'y') + "   "});
    harness.send(rt::KeyInput{KEY::Tab});
    EXPECT_EQ(harness.onWindowThread([&] { return variables.name.str(); }), std::string(20, 'y'))
        << "trailing blanks do not count";
}

TEST_F(EventLoopTest, clickingAButtonAcceptsIt_andACheckBoxTakesTheFocusAndToggles)
{
    RuntimeHarness harness("test$events", "WINDOW", variables.bindings());
    harness.takeEvents();
    click(harness, centre({10, 60, 40, 14}));
    EXPECT_THAT(harness.takeEvents(), ElementsAre(SeenEvent{EVENT::Accepted, Other, KEY::MouseLeft}));
    click(harness, centre({10, 25, 60, 10}));
    EXPECT_THAT(harness.takeEvents(),
                ElementsAre(SeenEvent{EVENT::Selected, Tick, 0}, SeenEvent{EVENT::Accepted, Tick, KEY::MouseLeft}));
    EXPECT_EQ(harness.onWindowThread([&] { return variables.tick; }), 1);
}

TEST_F(EventLoopTest, alertKeyRaisesPreAlertThenAlertKeyThenTheNormalAction)
{
    RuntimeHarness harness("test$events", "WINDOW", variables.bindings());
    harness.onWindowThread([] { rt::SetProperty(Other, PROP::Alrt, std::to_string(KEY::MouseLeft)); });
    harness.takeEvents();
    click(harness, centre({10, 60, 40, 14}));
    EXPECT_THAT(harness.takeEvents(), ElementsAre(SeenEvent{EVENT::PreAlert, Other, KEY::MouseLeft},
                                                  SeenEvent{EVENT::AlertKey, Other, KEY::MouseLeft},
                                                  SeenEvent{EVENT::Accepted, Other, KEY::MouseLeft}));
}

TEST_F(EventLoopTest, consumedPreAlertStopsTheNormalAction)
{
    RuntimeHarness harness("test$events", "WINDOW", variables.bindings(), [](rt::Window&) {
        return rt::CurrentEvent() == EVENT::PreAlert ? Handler::Consumed : Handler::CarryOn;
    });
    harness.onWindowThread([] { rt::SetProperty(Names, PROP::Alrt, std::nullopt, "1"); });
    harness.takeEvents();
    const rt::Rect list = rt::duToPixels({100, 10, 120, 90});
    const std::pair<int, int> secondRow{list.x + 10,
                                        list.y + rt::ListState::HeaderRowHeight + rt::ListState::DefaultRowHeight + 4};
    click(harness, secondRow);
    EXPECT_THAT(harness.takeEvents(), ElementsAre(SeenEvent{EVENT::PreAlert, Names, KEY::MouseLeft},
                                                  SeenEvent{EVENT::AlertKey, Names, KEY::MouseLeft}));
    EXPECT_EQ(harness.onWindowThread([] { return rt::ListChoice(Names); }), 0) << "the press selected no row";
    EXPECT_EQ(harness.onWindowThread([] { return rt::GetProperty(Names, PROP::PressRow); }), "2")
        << "the list still records the press";
}

TEST_F(EventLoopTest, listRecordsPressHoverAndRelease)
{
    RuntimeHarness harness("test$events", "WINDOW", variables.bindings());
    harness.takeEvents();
    const rt::Rect list = rt::duToPixels({100, 10, 120, 90});
    const int header = rt::ListState::HeaderRowHeight;
    const int row = rt::ListState::DefaultRowHeight;
    const int secondColumn = list.x + rt::duToPixelsX(60) + 10;
    harness.send(mouse(rt::MouseInput::Kind::Move, {secondColumn, list.y + header + 2 * row + 4}));
    auto read = [&](int property) {
        return harness.onWindowThread([property] { return rt::GetProperty(Names, property); });
    };
    EXPECT_EQ(read(PROP::HoverRow), "3");
    EXPECT_EQ(read(PROP::HoverColumn), "2");
    EXPECT_EQ(read(PROP::HoverZone), "0");

    click(harness, {list.x + 10, list.y + 4});
    EXPECT_EQ(read(PROP::PressRow), "0") << "a press on the header";
    EXPECT_EQ(read(PROP::PressColumn), "1");
    EXPECT_THAT(harness.takeEvents(), ElementsAre(SeenEvent{EVENT::Selected, Names, 0}));

    click(harness, {secondColumn, list.y + header + 4});
    EXPECT_EQ(read(PROP::PressRow), "1");
    EXPECT_EQ(read(PROP::ReleaseColumn), "2");
    EXPECT_THAT(harness.takeEvents(), ElementsAre(SeenEvent{EVENT::NewSelection, Names, KEY::MouseLeft},
                                                  SeenEvent{EVENT::Accepted, Names, KEY::MouseLeft}));
    EXPECT_EQ(harness.onWindowThread([] { return rt::ListChoice(Names); }), 1);

    harness.send(mouse(rt::MouseInput::Kind::DoubleClick, {secondColumn, list.y + header + row + 4}, KEY::MouseLeft));
    harness.send(mouse(rt::MouseInput::Kind::Release, {secondColumn, list.y + header + row + 4}, KEY::MouseLeft));
    EXPECT_THAT(harness.takeEvents(), ElementsAre(SeenEvent{EVENT::NewSelection, Names, KEY::MouseLeft2},
                                                  SeenEvent{EVENT::Accepted, Names, KEY::MouseLeft2}));
}

TEST_F(EventLoopTest, immediateRegionReportsTheMouse)
{
    RuntimeHarness harness("test$events", "WINDOW", variables.bindings());
    harness.takeEvents();
    const auto inside = centre({10, 100, 30, 20});
    harness.send(mouse(rt::MouseInput::Kind::Move, inside));
    harness.send(mouse(rt::MouseInput::Kind::Move, {inside.first + 2, inside.second}));
    harness.send(mouse(rt::MouseInput::Kind::Press, inside, KEY::MouseLeft));
    harness.send(mouse(rt::MouseInput::Kind::Release, inside, KEY::MouseLeft));
    harness.send(mouse(rt::MouseInput::Kind::Move, {1, 1}));
    EXPECT_THAT(harness.takeEvents(),
                ElementsAre(SeenEvent{EVENT::MouseIn, Hot, 0}, SeenEvent{EVENT::MouseMove, Hot, 0},
                            SeenEvent{EVENT::MouseMove, Hot, 0}, SeenEvent{EVENT::MouseUp, Hot, KEY::MouseLeft},
                            SeenEvent{EVENT::MouseOut, Hot, 0}));
}

// A handler that takes every left press on the list the way a header sorter does: it selects a pressed row
// itself, and shows the region over the pressed header.
int sorterLikeHandler(rt::Window&)
{
    if (rt::CurrentEvent() == EVENT::PreAlert) {
        return Handler::Consumed;
    }
    if (rt::CurrentEvent() == EVENT::AlertKey && rt::EventControl() == Names) {
        const std::string row = rt::GetProperty(Names, PROP::PressRow);
        if (row == "0") {
            rt::SetControlPosition(Hot, 100, 10, 60, 10);
            rt::SetProperty(Hot, PROP::Hide, "0");
        } else {
            rt::SetProperty(Names, PROP::Selected, row);
        }
        return Handler::Consumed;
    }
    if (rt::CurrentEvent() == EVENT::MouseUp && rt::EventControl() == Hot) {
        rt::SetProperty(Hot, PROP::Hide, "1");
    }
    return Handler::CarryOn;
}

TEST_F(EventLoopTest, consumedPressOnARowTheHandlerSelected_stillClicksThatRow)
{
    RuntimeHarness harness("test$events", "WINDOW", variables.bindings(), sorterLikeHandler);
    harness.onWindowThread([] {
        rt::SetProperty(Names, PROP::Alrt, std::nullopt, "1");
        rt::SetProperty(Hot, PROP::Hide, "1");
    });
    harness.takeEvents();
    const rt::Rect list = rt::duToPixels({100, 10, 120, 90});
    const auto rowAt = [&](int row) {
        return std::pair<int, int>{list.x + 10, list.y + rt::ListState::HeaderRowHeight +
                                                    (row - 1) * rt::ListState::DefaultRowHeight + 4};
    };
    const SeenEvent preAlert{EVENT::PreAlert, Names, KEY::MouseLeft};
    const SeenEvent alertKey{EVENT::AlertKey, Names, KEY::MouseLeft};

    click(harness, rowAt(2));
    EXPECT_THAT(harness.takeEvents(), ElementsAre(preAlert, alertKey, SeenEvent{EVENT::Selected, Names, 0},
                                                  SeenEvent{EVENT::Accepted, Names, KEY::MouseLeft}))
        << "the list takes the focus as a click gives it";
    EXPECT_EQ(harness.onWindowThread([] { return rt::ListChoice(Names); }), 2);

    harness.send(mouse(rt::MouseInput::Kind::Press, rowAt(3), KEY::MouseLeft));
    harness.send(mouse(rt::MouseInput::Kind::Move, rowAt(1)));
    harness.send(mouse(rt::MouseInput::Kind::Release, rowAt(1), KEY::MouseLeft));
    EXPECT_THAT(harness.takeEvents(), ElementsAre(preAlert, alertKey)) << "released on another row: no click";

    click(harness, {list.x + 10, list.y + 4});
    EXPECT_THAT(harness.takeEvents(), ElementsAre(preAlert, alertKey, SeenEvent{EVENT::MouseIn, Hot, 0},
                                                  SeenEvent{EVENT::MouseUp, Hot, KEY::MouseLeft}))
        << "a press on the header clicks no row";
}

TEST_F(EventLoopTest, regionShownUnderTheHeldButtonTakesItsRelease_wherever_itHappens)
{
    RuntimeHarness harness("test$events", "WINDOW", variables.bindings(), sorterLikeHandler);
    harness.onWindowThread([] {
        rt::SetProperty(Names, PROP::Alrt, std::nullopt, "1");
        rt::SetProperty(Hot, PROP::Hide, "1");
    });
    harness.takeEvents();
    const rt::Rect list = rt::duToPixels({100, 10, 120, 90});
    const std::pair<int, int> header{list.x + 10, list.y + 4};
    const SeenEvent preAlert{EVENT::PreAlert, Names, KEY::MouseLeft};
    const SeenEvent alertKey{EVENT::AlertKey, Names, KEY::MouseLeft};

    // Dragged straight off before the mouse was seen over the region: it still learns of both.
    harness.send(mouse(rt::MouseInput::Kind::Move, header));
    harness.send(mouse(rt::MouseInput::Kind::Press, header, KEY::MouseLeft));
    harness.send(mouse(rt::MouseInput::Kind::Move, {1, 1}));
    harness.send(mouse(rt::MouseInput::Kind::Release, {1, 1}, KEY::MouseLeft));
    EXPECT_THAT(harness.takeEvents(),
                ElementsAre(preAlert, alertKey, SeenEvent{EVENT::MouseIn, Hot, 0}, SeenEvent{EVENT::MouseOut, Hot, 0},
                            SeenEvent{EVENT::MouseUp, Hot, KEY::MouseLeft}));

    // Once released, the region takes no further release away from it.
    const std::pair<int, int> nowhere = centre({280, 190, 2, 2});
    harness.send(mouse(rt::MouseInput::Kind::Press, nowhere, KEY::MouseLeft));
    harness.send(mouse(rt::MouseInput::Kind::Release, nowhere, KEY::MouseLeft));
    EXPECT_THAT(harness.takeEvents(), IsEmpty());
}

TEST_F(EventLoopTest, acceptAllPassAcceptsEveryValueControlThenCompletes)
{
    std::vector<std::string> acceptAllDuring;
    RuntimeHarness harness("test$events", "WINDOW", variables.bindings(), [&](rt::Window&) {
        acceptAllDuring.push_back(rt::GetProperty(0, PROP::AcceptAll));
        return Handler::CarryOn;
    });
    harness.takeEvents();
    acceptAllDuring.clear();
    harness.send(rt::TextInput{NameEntry, "Lin"});
    harness.onWindowThread([] { rt::FocusControl(); });
    EXPECT_THAT(harness.takeEvents(),
                ElementsAre(SeenEvent{EVENT::Accepted, NameEntry, 0}, SeenEvent{EVENT::Accepted, Tick, 0},
                            SeenEvent{EVENT::Accepted, Amount, 0}, SeenEvent{EVENT::Completed, 0, 0}));
    EXPECT_THAT(acceptAllDuring, ElementsAre("1", "1", "1", ""));
    EXPECT_EQ(variables.name.str(), "Lin");
}

TEST_F(EventLoopTest, acceptAllPassStopsAtARefusedValue)
{
    RuntimeHarness harness("test$events", "WINDOW", variables.bindings());
    harness.takeEvents();
    harness.send(rt::TextInput{Amount, "many"});
    harness.onWindowThread([] { rt::FocusControl(); });
    EXPECT_THAT(harness.takeEvents(),
                ElementsAre(SeenEvent{EVENT::Accepted, NameEntry, 0}, SeenEvent{EVENT::Accepted, Tick, 0}));
    EXPECT_EQ(harness.backend.messages().size(), 1u);
    EXPECT_EQ(harness.onWindowThread([] { return rt::GetProperty(0, PROP::AcceptAll); }), "");
}

TEST_F(EventLoopTest, selectingAControlDuringThePassEndsIt)
{
    RuntimeHarness harness("test$events", "WINDOW", variables.bindings(), [](rt::Window&) {
        if (rt::AcceptedControl() == Tick) {
            rt::FocusControl(NameEntry);
        }
        return Handler::CarryOn;
    });
    harness.takeEvents();
    harness.onWindowThread([] { rt::FocusControl(); });
    EXPECT_THAT(harness.takeEvents(),
                ElementsAre(SeenEvent{EVENT::Accepted, NameEntry, 0}, SeenEvent{EVENT::Accepted, Tick, 0},
                            SeenEvent{EVENT::Selected, NameEntry, 0}));
}

TEST_F(EventLoopTest, timerTicksUntilStopped)
{
    RuntimeHarness harness("test$events", "WINDOW", variables.bindings());
    harness.takeEvents();
    harness.onWindowThread([] { rt::SetProperty(0, PROP::Timer, "1"); });
    int ticks = 0;
    for (int wait = 0; wait < 500 && ticks < 3; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        for (const auto& seen : harness.takeEvents()) {
            EXPECT_EQ(seen.event, EVENT::Timer);
            ++ticks;
        }
    }
    EXPECT_GE(ticks, 3);
    harness.onWindowThread([] { rt::SetProperty(0, PROP::Timer, "0"); });
    harness.takeEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_THAT(harness.takeEvents(), IsEmpty());
}

TEST_F(EventLoopTest, propertiesOfAControlThatDoesNotExistReadEmpty)
{
    RuntimeHarness harness("test$events", "WINDOW", variables.bindings());
    for (int property : {PROP::Text, PROP::Type, PROP::Hide, PROP::FontColor, PROP::Width}) {
        EXPECT_EQ(harness.onWindowThread([property] { return rt::GetProperty(99, property); }), "") << property;
    }
    harness.onWindowThread([] { rt::SetProperty(99, PROP::Text, "ignored"); });
}

TEST_F(EventLoopTest, closingTheWindowAsksItsHandlerWhichMayKeepItOpen)
{
    bool keep = true;
    RuntimeHarness harness("test$events", "WINDOW", variables.bindings(), [&](rt::Window& window) {
        if (rt::CurrentEvent() == EVENT::CloseWindow && keep) {
            keep = false;
            window.keepOpen();
        }
        return Handler::CarryOn;
    });
    harness.takeEvents();
    harness.send(rt::CloseInput{});
    EXPECT_THAT(harness.takeEvents(), ElementsAre(SeenEvent{EVENT::CloseWindow, 0, 0}));
    EXPECT_NE(harness.backend.window(harness.window()), nullptr) << "the window is still open";
}

TEST_F(EventLoopTest, drawingIsKeptInPixelsUntilErased)
{
    RuntimeHarness harness("test$events", "WINDOW", variables.bindings());
    auto drawn = harness.onWindowThread([] {
        const int previous = rt::GetPenColor();
        rt::SetPenColor(COLOR::Blue);
        rt::DrawBox(8, 8, 64, 12, COLOR::Yellow);
        rt::SetProperty(0, PROP::FontColor, std::to_string(COLOR::Gray));
        rt::DrawTextItem(2, 8, "\xC2\xBB");
        rt::SetPenColor(previous);
        return rt::CurrentWindow()->drawing;
    });
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].kind, rt::DrawItem::Kind::Box);
    EXPECT_EQ(drawn[0].at, rt::duToPixels({8, 8, 64, 12}));
    EXPECT_EQ(drawn[0].penColor, COLOR::Blue);
    EXPECT_EQ(drawn[0].fillColor, COLOR::Yellow);
    EXPECT_EQ(drawn[1].text, "\xC2\xBB");
    EXPECT_EQ(drawn[1].fontColor, COLOR::Gray);
    EXPECT_EQ(harness.backend.window(harness.window())->drawing.size(), 2u) << "the backend sees the drawing";
    EXPECT_TRUE(harness.onWindowThread([] {
        rt::EraseDrawing();
        return rt::CurrentWindow()->drawing.empty();
    }));
}

TEST_F(EventLoopTest, resizingAnImmediateWindowReportsSized)
{
    RuntimeHarness harness("test$events", "WINDOW", variables.bindings());
    harness.onWindowThread([] { rt::SetProperty(0, PROP::Imm, "1"); });
    harness.takeEvents();
    rt::Rect outer = harness.backend.window(harness.window())->outer;
    outer.width += 40;
    harness.send(rt::PlaceInput{outer, false, false});
    EXPECT_THAT(harness.takeEvents(), ElementsAre(SeenEvent{EVENT::Sized, 0, 0}));
    EXPECT_EQ(harness.backend.window(harness.window())->outer.width, outer.width);
    harness.send(rt::PlaceInput{{outer.x + 5, outer.y, outer.width, outer.height}, false, false});
    EXPECT_THAT(harness.takeEvents(), IsEmpty()) << "a move is no size change";
}

} // namespace

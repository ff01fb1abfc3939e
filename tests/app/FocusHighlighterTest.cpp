// The mark of the focused control: bold on yellow, the box and the marker, moved with the focus.
#include "app/FocusHighlighter.h"

#include "platform/runtime/Properties.h"
#include "tests/support/RuntimeHarness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing_support::RuntimeHarness;

enum { EntryA = 1, EntryB = 2, Button = 3, Drop = 4, Plain = 5, HiddenEntry = 6, Tick = 7, DisabledEntry = 8 };

void defineWindow()
{
    auto control = [](int number, rt::ControlType type, rt::Rect at) {
        rt::ControlDefinition definition;
        definition.number = number;
        definition.type = type;
        definition.at = at;
        return definition;
    };
    rt::WindowDefinition window;
    window.resourceKey = "test$highlight";
    window.name = "WINDOW";
    window.at = rt::Rect{-1, -1, 200, 120};
    auto drop = control(Drop, rt::ControlType::DROPLIST, {20, 60, 60, 12});
    drop.from = "one|two";
    auto hidden = control(HiddenEntry, rt::ControlType::ENTRY, {20, 100, 60, 10});
    hidden.hidden = true;
    auto disabled = control(DisabledEntry, rt::ControlType::ENTRY, {100, 100, 60, 10});
    disabled.disabled = true;
    window.controls = {control(EntryA, rt::ControlType::ENTRY, {20, 10, 60, 10}),
                       control(EntryB, rt::ControlType::ENTRY, {20, 25, 60, 10}),
                       control(Button, rt::ControlType::BUTTON, {20, 40, 40, 14}),
                       drop,
                       control(Plain, rt::ControlType::LIST, {100, 10, 80, 60}),
                       hidden,
                       control(Tick, rt::ControlType::CHECK, {20, 80, 60, 10}),
                       disabled};
    rt::AddWindowDefinition(window);
}

class FocusHighlighterTest : public testing::Test {
protected:
    void SetUp() override { defineWindow(); }

    std::unique_ptr<RuntimeHarness> start()
    {
        return std::make_unique<RuntimeHarness>("test$highlight", "WINDOW", std::vector<rt::Binding>{},
                                                [this](rt::Window&) {
                                                    if (rt::CurrentEvent() == EVENT::Selected) {
                                                        highlighter.OnSelected();
                                                    }
                                                    return Handler::CarryOn;
                                                });
    }

    static std::string read(RuntimeHarness& harness, int control, int property)
    {
        return harness.onWindowThread([=] { return rt::GetProperty(control, property); });
    }
    static std::vector<rt::DrawItem> drawing(RuntimeHarness& harness)
    {
        return harness.onWindowThread([] { return rt::CurrentWindow()->drawing; });
    }
    static void focus(RuntimeHarness& harness, int control)
    {
        harness.onWindowThread([=] { rt::FocusControl(control); });
    }

    app::FocusHighlighter highlighter;
};

TEST_F(FocusHighlighterTest, markMovesFromEntryToEntry)
{
    auto harness = start();
    focus(*harness, EntryA);
    EXPECT_EQ(read(*harness, EntryA, PROP::FontStyle), "700");
    EXPECT_EQ(read(*harness, EntryA, PROP::Background), std::to_string(0xFFFF));
    auto drawn = drawing(*harness);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].at, rt::duToPixels({18, 8, 64, 14})) << "two units larger on every side";
    EXPECT_EQ(drawn[0].penColor, 0);
    EXPECT_EQ(drawn[0].fillColor, 0xFFFF);
    EXPECT_EQ(drawn[1].text, "\xC2\xBB");
    EXPECT_EQ(drawn[1].at.x, rt::duToPixelsX(12));
    EXPECT_EQ(drawn[1].fontColor, 0x808080);
    EXPECT_EQ(read(*harness, 0, PROP::FontColor), "0") << "the window's colour is put back";

    focus(*harness, EntryB);
    EXPECT_EQ(read(*harness, EntryA, PROP::FontStyle), "400");
    EXPECT_EQ(read(*harness, EntryA, PROP::Background), "-1");
    EXPECT_EQ(read(*harness, EntryB, PROP::FontStyle), "700");
    EXPECT_EQ(drawing(*harness).size(), 2u) << "the old drawing is erased before the new one";
    EXPECT_EQ(highlighter.HighlightedControl, EntryB);
}

TEST_F(FocusHighlighterTest, markFollowsItsControlWhenTheWindowLaysItOutAgain_butStaysGoneWhenTheFocusLeftIt)
{
    auto harness = start();
    focus(*harness, EntryA);
    harness->onWindowThread([this] {
        rt::SetControlPosition(EntryA, 20, 10, 160, 10);
        highlighter.FollowControl();
    });
    auto drawn = drawing(*harness);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].at, rt::duToPixels({18, 8, 164, 14}));
    EXPECT_EQ(drawn[1].text, "\xC2\xBB");

    focus(*harness, Button);
    harness->onWindowThread([this] {
        rt::SetControlPosition(EntryA, 20, 10, 100, 10);
        highlighter.FollowControl();
    });
    EXPECT_TRUE(drawing(*harness).empty());
}

TEST_F(FocusHighlighterTest, buttonAndPlainListAreNotMarked_butThePreviousMarkGoes)
{
    auto harness = start();
    focus(*harness, EntryA);
    focus(*harness, Button);
    EXPECT_EQ(read(*harness, EntryA, PROP::FontStyle), "400");
    EXPECT_TRUE(drawing(*harness).empty());
    EXPECT_EQ(highlighter.HighlightedControl, EntryA) << "still names the last marked control";
    focus(*harness, Plain);
    EXPECT_TRUE(drawing(*harness).empty());
}

TEST_F(FocusHighlighterTest, dropListGetsBoxAndMarkerButKeepsItsLook)
{
    auto harness = start();
    focus(*harness, Drop);
    EXPECT_EQ(read(*harness, Drop, PROP::FontStyle), "400");
    EXPECT_EQ(drawing(*harness).size(), 2u);
    EXPECT_EQ(highlighter.HighlightedControl, Drop);
}

TEST_F(FocusHighlighterTest, checkBoxTurnsBoldOnYellow)
{
    auto harness = start();
    focus(*harness, Tick);
    EXPECT_EQ(read(*harness, Tick, PROP::FontStyle), "700");
    EXPECT_EQ(read(*harness, Tick, PROP::Background), std::to_string(0xFFFF));
    EXPECT_EQ(drawing(*harness).size(), 2u);
}

TEST_F(FocusHighlighterTest, hiddenOrDisabledControlLeavesNothingMarked)
{
    for (int unmarkable : {HiddenEntry, DisabledEntry}) {
        auto harness = start();
        focus(*harness, EntryA);
        focus(*harness, unmarkable);
        EXPECT_EQ(highlighter.HighlightedControl, 0) << unmarkable;
        EXPECT_TRUE(drawing(*harness).empty());
        EXPECT_EQ(read(*harness, EntryA, PROP::FontStyle), "400");
        EXPECT_EQ(read(*harness, unmarkable, PROP::FontStyle), "400");
    }
}

} // namespace

// The rich-text editor object: its tools follow the selection the backend reports, and using a tool sends
// the backend the matching command; the tab-stop and paragraph dialogs check what the user types.
#include "platform/classlib/RtfControl.h"

#include "platform/runtime/Snapshot.h"
#include "platform/runtime/WindowDefinition.h"
#include "tests/support/RuntimeHarness.h"

#include <gtest/gtest.h>

namespace {

using rt::ControlType;
using testing_support::RuntimeHarness;

enum Controls {
    Text = 1,
    Cut = 2,
    Bold = 3,
    Alignment = 4,
    AlignLeft = 5,
    AlignCenter = 6,
    FontName = 7,
    FontSize = 8,
    FontColor = 9,
    Bullets = 10,
    BulletStyle = 11,
    Tabs = 12,
    Para = 13,
    Charset = 14,
};

rt::ControlDefinition control(int number, ControlType type, rt::Rect at, std::string from = {}, std::string format = {})
{
    rt::ControlDefinition definition;
    definition.number = number;
    definition.type = type;
    definition.at = at;
    definition.from = std::move(from);
    definition.format = std::move(format);
    return definition;
}

void addEditorWindow()
{
    rt::WindowDefinition window;
    window.resourceKey = "rtfcontrol$test";
    window.name = "EDITOR";
    window.caption = "Editor";
    window.at = rt::Rect{0, 0, 300, 200};
    rt::ControlDefinition text = control(Text, ControlType::TEXT, {4, 40, 280, 150});
    text.richText = true;
    rt::ControlDefinition left = control(AlignLeft, ControlType::RADIO, {60, 4, 16, 14});
    left.parent = Alignment;
    left.value = 1;
    rt::ControlDefinition center = control(AlignCenter, ControlType::RADIO, {76, 4, 16, 14});
    center.parent = Alignment;
    center.value = 3;
    window.controls = {
        text,
        control(Cut, ControlType::BUTTON, {4, 4, 16, 14}),
        control(Bold, ControlType::CHECK, {22, 4, 16, 14}),
        control(Alignment, ControlType::OPTION, {58, 2, 40, 18}),
        left,
        center,
        control(FontName, ControlType::DROPLIST, {100, 4, 60, 12}, {}, "20L(2)I@S32@"),
        control(FontSize, ControlType::DROPLIST, {162, 4, 30, 12}, "8|12|14", "20R(2)@N2@"),
        control(FontColor, ControlType::DROPLIST, {194, 4, 16, 14}, "Black|1|Red|10|Automatic|0", "20L(2)J@S10@"),
        control(Bullets, ControlType::CHECK, {212, 4, 16, 14}),
        control(BulletStyle, ControlType::DROPLIST, {230, 4, 16, 14}, "Bullets|#1|Arabic numbers|#2"),
        control(Tabs, ControlType::BUTTON, {4, 22, 16, 14}),
        control(Para, ControlType::BUTTON, {22, 22, 16, 14}),
        control(Charset, ControlType::DROPLIST, {40, 22, 60, 12}, {}, "20L(2)@S32@?"),
    };
    rt::AddWindowDefinition(std::move(window));
}

class RtfControlTest : public ::testing::Test {
protected:
    RtfControlTest()
    {
        addEditorWindow();
        m_harness = std::make_unique<RuntimeHarness>("rtfcontrol$test", "EDITOR", std::vector<rt::Binding>{},
                                                     [this](rt::Window& window) {
                                                         m_window = &window;
                                                         return m_editor.TakeEvent();
                                                     });
        harness().backend.fonts = {"Courier New", "Odd|Name", "DejaVu Sans"};
        const std::pair<int, int> tools[] = {
            {cl::RtfTool::ButtonCut, Cut},       {cl::RtfTool::Bold, Bold},
            {cl::RtfTool::Alignment, Alignment}, {cl::RtfTool::FontName, FontName},
            {cl::RtfTool::FontSize, FontSize},   {cl::RtfTool::FontColor, FontColor},
            {cl::RtfTool::Bullets, Bullets},     {cl::RtfTool::BulletStyle, BulletStyle},
            {cl::RtfTool::ButtonTabs, Tabs},     {cl::RtfTool::ButtonPara, Para},
            {cl::RtfTool::FontScript, Charset},
        };
        harness().onWindowThread([this, tools] {
            for (const auto& [tool, number] : tools) {
                cl::RtfMapToolControl(m_editor, tool, number);
            }
            m_editor.Init(*m_window, Text);
        });
    }

    RuntimeHarness& harness() { return *m_harness; }

    const rt::ControlSnapshot& shown(int number)
    {
        m_snapshot = harness().backend.window(harness().window());
        for (const auto& control : m_snapshot->controls) {
            if (control.number == number) {
                return control;
            }
        }
        throw std::runtime_error("no control " + std::to_string(number));
    }

    // The window's thread is busy with a dialog until it closes; input to the dialog goes to its window.
    std::shared_ptr<const rt::WindowSnapshot> waitForWindow(const std::string& caption)
    {
        for (int tries = 0; tries < 500; ++tries) {
            if (auto found = harness().backend.windowCaptioned(caption)) {
                return found;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return nullptr;
    }

    cl::RtfControl m_editor;
    rt::Window* m_window = nullptr;
    std::unique_ptr<RuntimeHarness> m_harness;
    std::shared_ptr<const rt::WindowSnapshot> m_snapshot;
};

TEST_F(RtfControlTest, init_fillsTheFontAndCharsetLists_andGivesTheColourEntriesTheirIcons)
{
    EXPECT_EQ(shown(FontName).entries, (std::vector<std::string>{"Courier New", "DejaVu Sans"}));
    const std::vector<std::string> charsets = shown(Charset).entries;
    ASSERT_GE(charsets.size(), 4u);
    EXPECT_EQ(charsets[0], "Western");
    EXPECT_EQ(charsets[2], "Cyrillic");
    EXPECT_EQ(shown(FontColor).entryIcons, (std::vector<std::string>{"color:#000000", "color:#FF0000", ""}));
}

TEST_F(RtfControlTest, toolsFollowTheReportedSelection)
{
    rt::RichSelection selection;
    selection.start = 2;
    selection.end = 5;
    selection.bold = true;
    selection.alignment = rt::RICHALIGN::Center;
    selection.fontName = "dejavu sans";
    selection.sizePoints = 14;
    selection.color = 0xFF0000;
    selection.bullet = rt::RICHBULLET::Arabic;
    selection.charset = 204;
    harness().send(rt::RichSelectionInput{Text, selection});

    EXPECT_EQ(shown(Bold).checked, 1);
    EXPECT_EQ(shown(Alignment).value, rt::RICHALIGN::Center);
    EXPECT_EQ(shown(FontName).value, 2);
    EXPECT_EQ(shown(FontSize).value, 3);
    EXPECT_EQ(shown(FontColor).value, 2);
    EXPECT_EQ(shown(Bullets).checked, 1);
    EXPECT_EQ(shown(BulletStyle).value, 2);
    EXPECT_EQ(shown(Charset).value, 3);
    EXPECT_FALSE(shown(Cut).disabled);

    // A caret without a selection in plain text: nothing to cut, nothing chosen that the text does not have;
    // a face the desktop lacks is listed and shown by the name the body keeps.
    rt::RichSelection caret;
    caret.start = caret.end = 4;
    caret.fontName = "Unknown Font";
    caret.sizePoints = 10.5;
    harness().send(rt::RichSelectionInput{Text, caret});
    EXPECT_EQ(shown(Bold).checked, 0);
    EXPECT_EQ(shown(Alignment).value, rt::RICHALIGN::Left);
    EXPECT_EQ(shown(FontName).entries, (std::vector<std::string>{"Courier New", "DejaVu Sans", "Unknown Font"}));
    EXPECT_EQ(shown(FontName).value, 3);
    EXPECT_EQ(shown(FontSize).value, 0);
    EXPECT_EQ(shown(FontColor).value, 3); // Automatic
    EXPECT_EQ(shown(Bullets).checked, 0);
    EXPECT_TRUE(shown(Cut).disabled);
}

TEST_F(RtfControlTest, usingAToolSendsItsCommandForTheTextBox_andTheTextBoxGetsTheFocusBack)
{
    rt::RichSelection selection;
    selection.start = 0;
    selection.end = 3;
    harness().send(rt::RichSelectionInput{Text, selection});
    harness().backend.takeRichCommands();

    struct Case {
        const char* name;
        rt::InputMessage input;
        rt::RichAction action;
        int number;
        int color;
        double size;
        std::string text;
    };
    const Case cases[] = {
        {"bold on", rt::ActivateInput{Bold, 1}, rt::RichAction::Bold, 1, -1, 0, ""},
        {"bold off", rt::ActivateInput{Bold, 0}, rt::RichAction::Bold, 0, -1, 0, ""},
        {"centre", rt::ActivateInput{AlignCenter, 0}, rt::RichAction::Alignment, rt::RICHALIGN::Center, -1, 0, ""},
        {"font", rt::ActivateInput{FontName, 1}, rt::RichAction::FontName, 0, -1, 0, "Courier New"},
        {"size", rt::ActivateInput{FontSize, 3}, rt::RichAction::FontSize, 0, -1, 14, ""},
        {"red", rt::ActivateInput{FontColor, 2}, rt::RichAction::FontColor, 0, 0xFF0000, 0, ""},
        {"automatic", rt::ActivateInput{FontColor, 3}, rt::RichAction::FontColor, 0, -1, 0, ""},
        {"style", rt::ActivateInput{BulletStyle, 2}, rt::RichAction::Bullet, rt::RICHBULLET::Arabic, -1, 0, ""},
        {"bullets on keep the style", rt::ActivateInput{Bullets, 1}, rt::RichAction::Bullet, rt::RICHBULLET::Arabic, -1,
         0, ""},
        {"bullets off", rt::ActivateInput{Bullets, 0}, rt::RichAction::Bullet, rt::RICHBULLET::None, -1, 0, ""},
        {"charset", rt::ActivateInput{Charset, 3}, rt::RichAction::Charset, 204, -1, 0, ""},
        {"cut", rt::ActivateInput{Cut, 0}, rt::RichAction::Cut, 0, -1, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        harness().send(c.input);
        const auto calls = harness().backend.takeRichCommands();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].control, Text);
        EXPECT_EQ(calls[0].command.action, c.action);
        EXPECT_EQ(calls[0].command.number, c.number);
        EXPECT_EQ(calls[0].command.color, c.color);
        EXPECT_EQ(calls[0].command.size, c.size);
        EXPECT_EQ(calls[0].command.text, c.text);
        EXPECT_EQ(harness().backend.window(harness().window())->focus, Text);
    }
}

TEST_F(RtfControlTest, acceptAllPass_usesNoTool)
{
    harness().backend.takeRichCommands();
    harness().onWindowThread([this] { m_window->acceptAll(); });
    EXPECT_TRUE(harness().backend.takeRichCommands().empty());
    EXPECT_NE(harness().takeEvents().size(), 0u);
}

TEST_F(RtfControlTest, tabStopsDialog_refusesWhatIsNotAPosition_andSendsTheStopsInTwips)
{
    rt::RichSelection selection;
    selection.tabStops = {1440};
    harness().send(rt::RichSelectionInput{Text, selection});
    harness().backend.takeRichCommands();
    rt::SendInput(harness().window(), rt::ActivateInput{Tabs, 0});
    auto dialog = waitForWindow("Tab Stops");
    ASSERT_TRUE(dialog);
    const auto entry = std::find_if(dialog->controls.begin(), dialog->controls.end(),
                                    [](const rt::ControlSnapshot& c) { return c.type == ControlType::ENTRY; });
    ASSERT_NE(entry, dialog->controls.end());
    EXPECT_EQ(entry->screenText, "2.54");

    rt::SendInput(dialog->id, rt::TextInput{entry->number, "5 2,5 x"});
    rt::SendInput(dialog->id, rt::ActivateInput{4, 0});
    harness().settle();
    ASSERT_EQ(harness().backend.messages().size(), 1u);
    EXPECT_NE(harness().backend.messages()[0].text.find("\"x\" is not a position in centimetres"), std::string::npos);
    EXPECT_TRUE(harness().backend.windowCaptioned("Tab Stops"));
    EXPECT_TRUE(harness().backend.takeRichCommands().empty());

    rt::SendInput(dialog->id, rt::TextInput{entry->number, "5 2,5 5"});
    rt::SendInput(dialog->id, rt::ActivateInput{4, 0});
    harness().settle();
    EXPECT_FALSE(harness().backend.windowCaptioned("Tab Stops"));
    const auto calls = harness().backend.takeRichCommands();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].command.action, rt::RichAction::TabStops);
    EXPECT_EQ(calls[0].command.tabStops, (std::vector<int>{1417, 2835}));
}

TEST_F(RtfControlTest, paragraphDialog_keepsTheFirstLineRightOfTheMargin_andCancelSendsNothing)
{
    rt::SendInput(harness().window(), rt::ActivateInput{Para, 0});
    auto dialog = waitForWindow("Paragraph");
    ASSERT_TRUE(dialog);
    rt::SendInput(dialog->id, rt::TextInput{2, "1"});
    rt::SendInput(dialog->id, rt::FocusInput{6});
    rt::SendInput(dialog->id, rt::TextInput{6, "-2"});
    rt::SendInput(dialog->id, rt::ActivateInput{7, 0});
    harness().settle();
    ASSERT_EQ(harness().backend.messages().size(), 1u);
    EXPECT_NE(harness().backend.messages()[0].text.find("first line"), std::string::npos);

    rt::SendInput(dialog->id, rt::TextInput{6, "-0.5"});
    rt::SendInput(dialog->id, rt::ActivateInput{7, 0});
    harness().settle();
    auto calls = harness().backend.takeRichCommands();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].command.action, rt::RichAction::Indents);
    EXPECT_EQ(calls[0].command.leftIndent, 567);
    EXPECT_EQ(calls[0].command.firstLineIndent, -283);
    EXPECT_EQ(calls[0].command.rightIndent, 0);

    rt::SendInput(harness().window(), rt::ActivateInput{Para, 0});
    dialog = waitForWindow("Paragraph");
    ASSERT_TRUE(dialog);
    rt::SendInput(dialog->id, rt::ActivateInput{8, 0});
    harness().settle();
    EXPECT_TRUE(harness().backend.takeRichCommands().empty());
}

TEST(CentimetresTest, positionsReadAndShownInCentimetres)
{
    struct Row {
        const char* text;
        std::optional<int> twips;
    };
    const Row rows[] = {
        {"1", 567},
        {"2.54", 1440},
        {"2,54", 1440},
        {" 0 ", 0},
        {"-1.5", -850},
        {"50", 28346},
        {"50.1", std::nullopt},
        {"", std::nullopt},
        {"1cm", std::nullopt},
        {"1e3", std::nullopt},
        {".", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(cl::TwipsFromCentimetres(row.text), row.twips);
    }
    EXPECT_EQ(cl::CentimetresText(1440), "2.54");
    EXPECT_EQ(cl::CentimetresText(567), "1");
    EXPECT_EQ(cl::CentimetresText(0), "0");
    EXPECT_EQ(cl::CentimetresText(-850), "-1.5");
}

} // namespace

// The Qt backend's rich-text box in a running window: the program's commands from its thread, the body and
// selection the runtime receives, bodies the program shows, and the colour icons of drop lists.
#include "QtProgram.h"
#include "platform/qt/RichTextBox.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"
#include "platform/runtime/FixedText.h"
#include "platform/runtime/Properties.h"
#include "platform/runtime/Text.h"

#include <QComboBox>
#include <QGlyphRun>
#include <QRawFont>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using qt_testing::QtProgram;
using qt_testing::SeenEvent;
using testing::Contains;

enum Controls { Body = 1, Colours = 2 };

struct Variables {
    rt::CString<4001> body;

    std::vector<rt::Binding> bindings()
    {
        return {rt::FieldRef(rt::FieldType::CString, std::as_writable_bytes(std::span(body.bytes)))};
    }
};

rt::RichDocument plainDocument(const std::string& text)
{
    rt::RichDocument document;
    document.paragraphs.push_back({});
    document.paragraphs.back().runs.push_back({rt::RichCharFormat{}, text});
    return document;
}

void defineWindow()
{
    rt::WindowDefinition window;
    window.resourceKey = "qt$rich";
    window.name = "RICH";
    window.caption = "Rich";
    window.at = rt::Rect{20, 20, 300, 160};
    rt::ControlDefinition body;
    body.number = Body;
    body.type = rt::ControlType::TEXT;
    body.at = {10, 10, 200, 100};
    body.richText = true;
    body.bindsVariable = true;
    rt::ControlDefinition colours;
    colours.number = Colours;
    colours.type = rt::ControlType::DROPLIST;
    colours.at = {220, 10, 40, 12};
    colours.from = "Red|10|Lime|11";
    colours.format = "20L(2)J@S10@";
    window.controls = {body, colours};
    rt::AddWindowDefinition(window);
}

rt::RichCommand command(rt::RichAction action, int number = 0)
{
    rt::RichCommand made;
    made.action = action;
    made.number = number;
    return made;
}

class QtBackendRichTextTest : public testing::Test {
protected:
    void SetUp() override
    {
        defineWindow();
        variables.body = rt::WriteRtf(plainDocument("Hello world"));
    }

    QtProgram program() { return QtProgram(QtProgram::oneWindow("qt$rich", "RICH", variables.bindings())); }

    Variables variables;
};

TEST_F(QtBackendRichTextTest, commandsFromTheWindowThread_editTheBox_andTheRuntimeGetsBodyAndLook)
{
    QtProgram run = program();
    run.run([&] {
        auto* box = run.control<rt::qt::RichTextBox>(Body);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->toPlainText(), "Hello world");
        run.takeEvents();

        const bool done = run.onWindowThread([] {
            rt::RichCommand select = command(rt::RichAction::Select);
            select.end = 5;
            return rt::RichTextCommand(*rt::CurrentWindow(), Body, select).done &&
                   rt::RichTextCommand(*rt::CurrentWindow(), Body, command(rt::RichAction::Bold, 1)).done;
        });
        EXPECT_TRUE(done);
        const auto [look, screen] = run.onWindowThread([] {
            return std::pair(rt::RichTextSelection(*rt::CurrentWindow(), Body),
                             rt::GetProperty(Body, PROP::ScreenText));
        });
        EXPECT_TRUE(look.bold);
        EXPECT_EQ(look.start, 0);
        EXPECT_EQ(look.end, 5);
        EXPECT_EQ(screen, box->rtf());
        const rt::RichDocument body = rt::ReadRtf(screen);
        ASSERT_EQ(body.paragraphs.size(), 1u);
        ASSERT_EQ(body.paragraphs.front().runs.size(), 2u);
        EXPECT_TRUE(body.paragraphs.front().runs.front().format.bold);
        EXPECT_EQ(body.paragraphs.front().runs.front().text, "Hello");
        EXPECT_THAT(run.takeEvents(), Contains(SeenEvent{EVENT::NewSelection, Body, 0, run.window()}));

        // The runtime's snapshot of the body the box reported did not load it again.
        EXPECT_EQ(box->textCursor().selectionStart(), 0);
        EXPECT_EQ(box->textCursor().selectionEnd(), 5);
        EXPECT_TRUE(box->document()->isUndoAvailable());

        EXPECT_FALSE(run.onWindowThread([&] {
            return run.backend().richTextCommand(run.window(), Colours, command(rt::RichAction::Bold, 1)).done;
        })) << "a drop list is no rich-text box";
    });
}

TEST_F(QtBackendRichTextTest, typing_reachesTheModel_andABodyFromTheProgramReplacesIt)
{
    QtProgram run = program();
    run.run([&] {
        auto* box = run.control<rt::qt::RichTextBox>(Body);
        ASSERT_NE(box, nullptr);
        QTextCursor caret = box->textCursor();
        caret.setPosition(5);
        box->setTextCursor(caret);
        QTest::keyClicks(box, ",");
        run.settle();
        EXPECT_EQ(rt::ReadableText(run.onWindowThread([] { return rt::GetProperty(Body, PROP::ScreenText); })),
                  "Hello, world");
        EXPECT_EQ(box->textCursor().position(), 6) << "the body the box reported is not loaded again";

        run.onWindowThread([&] {
            variables.body = rt::WriteRtf(plainDocument("Another body"));
            rt::RedisplayControls(Body, Body);
        });
        EXPECT_EQ(box->toPlainText(), "Another body");
        caret.setPosition(7);
        box->setTextCursor(caret);
        run.onWindowThread([] { rt::RedisplayControls(Body, Body); });
        EXPECT_EQ(box->textCursor().position(), 7) << "the same body again leaves the caret";
    });
}

// One entry a family, however many foundries make it: the font database names each foundry's
// "Family [Foundry]".
TEST_F(QtBackendRichTextTest, fontFamilies_areSortedOnce_withoutTheirFoundries)
{
    QtProgram run = program();
    run.run([&] {
        const std::vector<std::string> families = run.onWindowThread([] { return rt::FontFamilies(); });
        ASSERT_FALSE(families.empty());
        EXPECT_TRUE(std::is_sorted(families.begin(), families.end(), [](const std::string& a, const std::string& b) {
            return rt::collateTexts(a, b) < 0;
        }));
        EXPECT_EQ(std::adjacent_find(families.begin(), families.end()), families.end());
        for (const std::string& family : families) {
            EXPECT_EQ(family.find(" ["), std::string::npos) << family;
        }
    });
}

// Korean pasted into a body shows its letters: every glyph the box lays out for it is one its font has,
// none is the empty box of a missing letter.
TEST_F(QtBackendRichTextTest, hangulInTheBody_isDrawnWithGlyphsOfAFontThatHasThem)
{
    const QString korean = QStringLiteral("\ud55c\uad6d\uc5b4 \ubcf8\ubb38");
    variables.body = rt::WriteRtf(plainDocument(korean.toStdString()));
    QtProgram run = program();
    run.run([&] {
        auto* box = run.control<rt::qt::RichTextBox>(Body);
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->toPlainText(), korean);
        // The text laid out in the font the box shows it in, as painting it does.
        const QTextBlock block = box->document()->firstBlock();
        ASSERT_TRUE(block.begin().fragment().isValid());
        QTextLayout layout(korean, block.begin().fragment().charFormat().font(), box);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        ASSERT_FALSE(runs.isEmpty());
        qsizetype glyphs = 0;
        for (const QGlyphRun& glyphRun : runs) {
            const QRawFont font = glyphRun.rawFont();
            for (const quint32 index : glyphRun.glyphIndexes()) {
                EXPECT_NE(index, 0U) << "a missing letter in " << font.familyName().toStdString();
            }
            glyphs += glyphRun.glyphIndexes().size();
        }
        EXPECT_EQ(glyphs, korean.size());
        for (const QChar letter : korean) {
            if (letter == u' ') {
                continue;
            }
            const bool covered = std::any_of(runs.begin(), runs.end(), [&](const QGlyphRun& glyphRun) {
                return glyphRun.rawFont().supportsCharacter(letter);
            });
            EXPECT_TRUE(covered) << "U+" << std::hex << static_cast<unsigned>(letter.unicode());
        }
    });
}

QColor centreOf(const QIcon& icon)
{
    return icon.pixmap(16, 16).toImage().pixelColor(8, 8);
}

TEST_F(QtBackendRichTextTest, dropListEntries_showTheirColourIcons)
{
    QtProgram run = program();
    run.run([&] {
        run.onWindowThread([] {
            rt::SetProperty(Colours, PROP::IconList, 10, "color:#FF0000");
            rt::SetProperty(Colours, PROP::IconList, 11, "color:#00FF00");
        });
        auto* colours = run.control<QComboBox>(Colours);
        ASSERT_NE(colours, nullptr);
        ASSERT_EQ(colours->count(), 2);
        EXPECT_EQ(colours->itemText(0), "Red");
        EXPECT_EQ(centreOf(colours->itemIcon(0)), QColor(0xFF, 0x00, 0x00));
        EXPECT_EQ(centreOf(colours->itemIcon(1)), QColor(0x00, 0xFF, 0x00));
    });
}

} // namespace

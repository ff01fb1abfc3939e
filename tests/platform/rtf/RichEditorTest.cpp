// The rich-text editing model: character and paragraph formats over a selection, the typing format,
// clipboard fragments across paragraphs, find and replace, undo, and the RTF each edit leaves.
#include "platform/rtf/RichEditor.h"

#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rt::RichAction;
using rt::RichCommand;

// A compact picture of a document: paragraphs joined by "|", a paragraph's layout in braces before it when
// it differs from the default, runs of another look as [look:text].
std::string describe(const rt::RichDocument& document)
{
    const rt::RichCharFormat plain;
    std::string out;
    for (std::size_t i = 0; i < document.paragraphs.size(); ++i) {
        const rt::RichParagraph& p = document.paragraphs[i];
        out += i > 0 ? "|" : "";
        std::vector<std::string> layout;
        if (p.alignment != rt::ParagraphAlignment::Left) {
            static const char* names[] = {"left", "center", "right", "justify"};
            layout.emplace_back(names[static_cast<int>(p.alignment)]);
        }
        if (p.bullet != rt::BulletStyle::None) {
            layout.push_back("bullet=" + std::to_string(static_cast<int>(p.bullet)));
        }
        if (p.leftIndent != 0 || p.firstLineIndent != 0 || p.rightIndent != 0) {
            layout.push_back("indents=" + std::to_string(p.leftIndent) + "," + std::to_string(p.firstLineIndent) + "," +
                             std::to_string(p.rightIndent));
        }
        if (!p.tabStops.empty()) {
            std::string tabs = "tabs=";
            for (std::size_t t = 0; t < p.tabStops.size(); ++t) {
                tabs += (t > 0 ? "," : "") + std::to_string(p.tabStops[t]);
            }
            layout.push_back(tabs);
        }
        if (!layout.empty()) {
            out += "{";
            for (std::size_t k = 0; k < layout.size(); ++k) {
                out += (k > 0 ? " " : "") + layout[k];
            }
            out += "}";
        }
        for (const rt::RichRun& run : p.runs) {
            const rt::RichCharFormat& f = run.format;
            std::vector<std::string> look;
            const auto hex = [](const rt::RichColor& c) {
                char text[8];
                std::snprintf(text, sizeof text, "%02X%02X%02X", c.red, c.green, c.blue);
                return std::string(text);
            };
            if (f.bold) {
                look.emplace_back("b");
            }
            if (f.italic) {
                look.emplace_back("i");
            }
            if (f.underline) {
                look.emplace_back("u");
            }
            if (f.fontName != plain.fontName) {
                look.push_back("font=" + f.fontName);
            }
            if (f.sizePoints != plain.sizePoints) {
                char size[16];
                std::snprintf(size, sizeof size, "%g", f.sizePoints);
                look.push_back(std::string("size=") + size);
            }
            if (f.charset != plain.charset) {
                look.push_back("charset=" + std::to_string(f.charset));
            }
            if (f.color) {
                look.push_back("color=" + hex(*f.color));
            }
            if (f.highlight) {
                look.push_back("hl=" + hex(*f.highlight));
            }
            if (look.empty()) {
                out += run.text;
                continue;
            }
            out += "[";
            for (std::size_t k = 0; k < look.size(); ++k) {
                out += (k > 0 ? "," : "") + look[k];
            }
            out += ":" + run.text + "]";
        }
    }
    return out;
}

// An RTF body whose first font is the default one, so unformatted text describes as plain.
std::string rtf(const std::string& content)
{
    return "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}{\\colortbl;\\red255\\green0\\blue0;}" + content +
           "}";
}

RichCommand command(RichAction action, int number = 0)
{
    RichCommand c;
    c.action = action;
    c.number = number;
    c.color = number;
    return c;
}

RichCommand textCommand(RichAction action, std::string text, std::string replacement = {})
{
    RichCommand c = command(action);
    c.text = std::move(text);
    c.replacement = std::move(replacement);
    return c;
}

RichCommand sizeCommand(double size)
{
    RichCommand c = command(RichAction::FontSize);
    c.size = size;
    return c;
}

// Runs a command and checks that the RTF the box would now hold reads back as the same document.
rt::RichResult run(rt::RichEditor& editor, const RichCommand& c, std::string& clipboard)
{
    const rt::RichResult result = editor.execute(c, clipboard);
    EXPECT_EQ(rt::ReadRtf(editor.rtf()), editor.document()) << "after a command the RTF reads back as\n"
                                                            << describe(rt::ReadRtf(editor.rtf())) << "\nnot\n"
                                                            << describe(editor.document());
    return result;
}

rt::RichResult run(rt::RichEditor& editor, const RichCommand& c)
{
    std::string clipboard;
    return run(editor, c, clipboard);
}

void type(rt::RichEditor& editor, std::string_view text)
{
    editor.typeText(text);
    EXPECT_EQ(rt::ReadRtf(editor.rtf()), editor.document()) << "after typing";
}

TEST(RichEditor, load_readsRtfOrPlainTextAndCountsParagraphEndsAsOnePosition)
{
    struct Row {
        const char* body;
        const char* document;
        int length;
    };
    const Row rows[] = {
        {"", "", 0},
        {"One\r\nTwo", "One|Two", 7},
        {"Gr\xC3\xBC\xC3\x9F"
         "e\n\xCE\xA9",
         "Gr\xC3\xBC\xC3\x9F"
         "e|\xCE\xA9",
         7},
        {"{\\rtf1 a\\line b\\par c\\par}",
         "a\xE2\x80\xA8"
         "b|c",
         5},
    };
    for (const Row& row : rows) {
        rt::RichEditor editor;
        editor.load("before");
        editor.select(3, 3);
        editor.load(row.body);
        EXPECT_EQ(describe(editor.document()), row.document) << row.body;
        EXPECT_EQ(editor.length(), row.length) << row.body;
        EXPECT_EQ(editor.look().start, 0) << "a load puts the caret at the start";
        editor.select(-4, 100);
        EXPECT_EQ(editor.look().start, 0) << row.body;
        EXPECT_EQ(editor.look().end, row.length) << row.body;
    }
}

TEST(RichEditor, characterCommands_changeOnlyTheSelectedCharacters)
{
    struct Step {
        int start;
        int end;
        RichCommand command;
        bool done;
    };
    struct Row {
        const char* what;
        std::string body;
        std::vector<Step> steps;
        const char* document;
    };
    RichCommand courier = textCommand(RichAction::FontName, "  Courier New ");
    const Row rows[] = {
        {"bold word splits the run", "Hello world", {{6, 11, command(RichAction::Bold, 1), true}}, "Hello [b:world]"},
        {"equal neighbours merge",
         "Hello world",
         {{0, 3, command(RichAction::Bold, 1), true}, {3, 8, command(RichAction::Bold, 1), true}},
         "[b:Hello wo]rld"},
        {"bold off in the middle",
         rtf("\\b Hello world\\par"),
         {{2, 9, command(RichAction::Bold, 0), true}},
         "[b:He]llo wor[b:ld]"},
        {"across paragraphs", "One\nTwo", {{1, 6, command(RichAction::Italic, 1), true}}, "O[i:ne]|[i:Tw]o"},
        {"underline", "abc", {{0, 1, command(RichAction::Underline, 1), true}}, "[u:a]bc"},
        {"font name trimmed", "abc", {{1, 2, courier, true}}, "a[font=Courier New:b]c"},
        {"size to half points", "abc", {{0, 3, sizeCommand(13.3), true}}, "[size=13.5:abc]"},
        {"charset", "abc", {{2, 3, command(RichAction::Charset, 204), true}}, "ab[charset=204:c]"},
        {"colour and highlight",
         "abc",
         {{0, 2, command(RichAction::FontColor, 0xFF0000), true},
          {1, 3, command(RichAction::Highlight, 0xFFFF00), true}},
         "[color=FF0000:a][color=FF0000,hl=FFFF00:b][hl=FFFF00:c]"},
        {"automatic colour and no highlight",
         rtf("\\cf1\\highlight1 abc\\par"),
         {{0, 3, command(RichAction::FontColor, -1), true}, {0, 1, command(RichAction::Highlight, -1), true}},
         "a[hl=FF0000:bc]"},
        {"unchanged is not done", rtf("\\b abc\\par"), {{0, 3, command(RichAction::Bold, 1), false}}, "[b:abc]"},
        {"values out of range",
         "abc",
         {{0, 3, sizeCommand(0), false},
          {0, 3, command(RichAction::Charset, 256), false},
          {0, 3, command(RichAction::FontColor, 0x1000000), false},
          {0, 3, textCommand(RichAction::FontName, " \t "), false}},
         "abc"},
        {"paragraph ends alone change nothing", "ab\n\ncd", {{2, 4, command(RichAction::Bold, 1), false}}, "ab||cd"},
        {"code points, not bytes",
         "Gr\xC3\xBC\xC3\x9F"
         "e",
         {{2, 4, command(RichAction::Bold, 1), true}},
         "Gr[b:\xC3\xBC\xC3\x9F]e"},
    };
    for (const Row& row : rows) {
        rt::RichEditor editor;
        editor.load(row.body);
        for (const Step& step : row.steps) {
            editor.select(step.start, step.end);
            EXPECT_EQ(run(editor, step.command).done, step.done) << row.what;
        }
        EXPECT_EQ(describe(editor.document()), row.document) << row.what;
        const bool changed = describe(rt::ReadRtf(row.body)) != row.document;
        EXPECT_EQ(editor.look().canUndo, changed) << row.what << ": only a change is an undo step";
    }
}

TEST(RichEditor, look_showsTheFormatWhereTypingWouldTakeIt)
{
    rt::RichEditor editor;
    editor.load(rtf("\\pard\\qc Plain \\b Bold\\b0\\par\\pard\\par\\pard\\li720\\fi-360\\tx1440\\i Next\\par"));
    struct Row {
        int start;
        int end;
        bool bold;
        bool italic;
        int alignment;
    };
    const Row rows[] = {
        {0, 0, false, false, rt::RICHALIGN::Center},  // a paragraph's start: the character after
        {6, 6, false, false, rt::RICHALIGN::Center},  // after the blank
        {7, 7, true, false, rt::RICHALIGN::Center},   // after the B
        {6, 10, true, false, rt::RICHALIGN::Center},  // the first selected character
        {11, 11, true, false, rt::RICHALIGN::Left},   // an empty paragraph: the text before it
        {10, 12, true, false, rt::RICHALIGN::Center}, // paragraph ends alone: the caret at the start
        {12, 16, false, true, rt::RICHALIGN::Left},
    };
    for (const Row& row : rows) {
        editor.select(row.start, row.end);
        const rt::RichSelection look = editor.look();
        EXPECT_EQ(look.bold, row.bold) << row.start << ".." << row.end;
        EXPECT_EQ(look.italic, row.italic) << row.start << ".." << row.end;
        EXPECT_EQ(look.alignment, row.alignment) << row.start << ".." << row.end;
    }
    editor.select(16, 12);
    const rt::RichSelection look = editor.look();
    EXPECT_EQ(look.start, 12);
    EXPECT_EQ(look.end, 16);
    EXPECT_EQ(look.fontName, "Arial");
    EXPECT_EQ(look.sizePoints, 12);
    EXPECT_EQ(look.leftIndent, 720);
    EXPECT_EQ(look.firstLineIndent, -360);
    EXPECT_EQ(look.tabStops, std::vector<int>{1440});
    EXPECT_EQ(look.selectedText, "Next");
    editor.select(4, 13);
    EXPECT_EQ(editor.look().selectedText, "n Bold\n\nN");
}

TEST(RichEditor, characterCommandOnTheCaret_setsTheFormatTypingTakesUntilTheCaretMoves)
{
    rt::RichEditor editor;
    editor.load("Hello");
    editor.select(5, 5);
    EXPECT_TRUE(run(editor, command(RichAction::Bold, 1)).done);
    EXPECT_TRUE(run(editor, command(RichAction::FontColor, 0xFF0000)).done);
    EXPECT_EQ(describe(editor.document()), "Hello") << "the document is unchanged";
    EXPECT_FALSE(editor.look().canUndo);
    EXPECT_TRUE(editor.look().bold);
    EXPECT_EQ(editor.look().color, 0xFF0000);

    type(editor, " big\nworld");
    EXPECT_EQ(describe(editor.document()), "Hello[b,color=FF0000: big]|[b,color=FF0000:world]");
    EXPECT_TRUE(editor.look().bold) << "typing goes on in the same format";

    editor.select(0, 0);
    EXPECT_TRUE(run(editor, command(RichAction::Italic, 1)).done);
    editor.select(1, 1);
    type(editor, "x");
    EXPECT_EQ(describe(editor.document()), "Hxello[b,color=FF0000: big]|[b,color=FF0000:world]")
        << "moving the caret forgets the chosen format";
}

TEST(RichEditor, typing_replacesTheSelectionAndSplitsParagraphsWithTheirLayout)
{
    struct Row {
        const char* what;
        std::string body;
        int start;
        int end;
        const char* typed;
        const char* document;
        int caret;
    };
    const Row rows[] = {
        {"at the caret", "abc", 1, 1, "XY", "aXYbc", 3},
        {"over a selection, in its first character's format", rtf("a\\b bc\\b0 d\\par"), 1, 3, "x", "a[b:x]d", 2},
        {"new paragraphs keep the layout", rtf("\\pard\\qc{\\*\\pn\\pnlvlblt}ab\\par"), 1, 1, "1\r\n2\n",
         "{center bullet=1}a1|{center bullet=1}2|{center bullet=1}b", 5},
        {"over paragraph ends", "one\ntwo\nthree", 2, 9, "-", "on-hree", 3},
        {"control characters dropped, bad bytes replaced", "", 0, 0, "a\x01\tb\xFF", "a\tb\xEF\xBF\xBD", 4},
        {"nothing over a selection deletes it", "abcd", 1, 3, "", "ad", 1},
    };
    for (const Row& row : rows) {
        rt::RichEditor editor;
        editor.load(row.body);
        editor.select(row.start, row.end);
        type(editor, row.typed);
        EXPECT_EQ(describe(editor.document()), row.document) << row.what;
        EXPECT_EQ(editor.look().start, row.caret) << row.what;
        EXPECT_EQ(editor.look().end, row.caret) << row.what;
    }
}

TEST(RichEditor, paragraphCommands_actOnEveryParagraphTheSelectionTouches)
{
    RichCommand tabs = command(RichAction::TabStops);
    tabs.tabStops = {1440, 720, 720, -5, 0};
    RichCommand indents = command(RichAction::Indents);
    indents.leftIndent = 720;
    indents.firstLineIndent = -360;
    indents.rightIndent = 144;
    struct Row {
        const char* what;
        int start;
        int end;
        RichCommand command;
        bool done;
        const char* document;
    };
    const Row rows[] = {
        {"caret", 5, 5, command(RichAction::Alignment, rt::RICHALIGN::Center), true, "One|{center}Two|Three"},
        {"two paragraphs", 2, 5, command(RichAction::Alignment, rt::RICHALIGN::Right), true,
         "{right}One|{right}Two|Three"},
        {"ending at a paragraph's start", 0, 4, command(RichAction::Alignment, rt::RICHALIGN::Justify), true,
         "{justify}One|{justify}Two|Three"},
        {"bullets", 0, 13, command(RichAction::Bullet, rt::RICHBULLET::Arabic), true,
         "{bullet=2}One|{bullet=2}Two|{bullet=2}Three"},
        {"tab stops sorted, unique, positive", 8, 9, tabs, true, "One|Two|{tabs=720,1440}Three"},
        {"indents", 4, 13, indents, true, "One|{indents=720,-360,144}Two|{indents=720,-360,144}Three"},
        {"unknown alignment", 0, 0, command(RichAction::Alignment, 5), false, "One|Two|Three"},
        {"unknown bullet style", 0, 0, command(RichAction::Bullet, 7), false, "One|Two|Three"},
        {"already so", 0, 0, command(RichAction::Alignment, rt::RICHALIGN::Left), false, "One|Two|Three"},
    };
    for (const Row& row : rows) {
        rt::RichEditor editor;
        editor.load("One\nTwo\nThree");
        editor.select(row.start, row.end);
        EXPECT_EQ(run(editor, row.command).done, row.done) << row.what;
        EXPECT_EQ(describe(editor.document()), row.document) << row.what;
        EXPECT_EQ(editor.look().start, row.start) << row.what;
    }
}

TEST(RichEditor, cutAndPaste_splitAndJoinParagraphsAndRestoreWhatTheyTook)
{
    struct Row {
        const char* what;
        std::string body;
        int cutStart;
        int cutEnd;
        const char* afterCut;
        int pasteStart; // pasted over pasteStart..pasteEnd of the document left by the cut
        int pasteEnd;
        const char* afterPaste;
    };
    const Row rows[] = {
        {"within a paragraph", rtf("a\\b bc\\b0 d\\par"), 1, 3, "ad", 1, 1, "a[b:bc]d"},
        {"across paragraphs: the joined one keeps the last one's layout", rtf("\\pard\\qc Alpha\\par\\pard Beta\\par"),
         3, 8, "Alpta", 3, 3, "{center}Alpha|Beta"},
        {"a whole paragraph before another", rtf("\\pard\\qc Title\\par\\pard Body\\par"), 0, 6, "Body", 0, 0,
         "{center}Title|Body"},
        {"into the middle of another paragraph", rtf("\\pard\\qc ab\\par\\pard cd\\par\\pard\\qr ef\\par"), 1, 4,
         "ad|{right}ef", 4, 4, "ad|{center}eb|{right}cf"},
        {"over a selection", "one two", 0, 4, "two", 0, 3, "one "},
        {"everything", "one\ntwo", 0, 7, "", 0, 0, "one|two"},
    };
    for (const Row& row : rows) {
        rt::RichEditor editor;
        editor.load(row.body);
        const rt::RichDocument original = editor.document();
        std::string clipboard;
        editor.select(row.cutStart, row.cutEnd);
        EXPECT_TRUE(run(editor, command(RichAction::Cut), clipboard).done) << row.what;
        EXPECT_EQ(describe(editor.document()), row.afterCut) << row.what;
        EXPECT_EQ(editor.look().end, row.cutStart) << row.what;
        editor.select(row.pasteStart, row.pasteEnd);
        EXPECT_TRUE(run(editor, command(RichAction::Paste), clipboard).done) << row.what;
        EXPECT_EQ(describe(editor.document()), row.afterPaste) << row.what;
        EXPECT_EQ(editor.look().start, row.pasteStart + (row.cutEnd - row.cutStart)) << row.what;
        if (row.pasteStart == row.cutStart && row.pasteEnd == row.cutStart) {
            EXPECT_EQ(editor.document(), original) << row.what << ": the paste restores what the cut took";
        }
    }
}

TEST(RichEditor, copyAndPaste_keepTheSourceAndTakeThePlainClipboardInTheCaretFormat)
{
    rt::RichEditor editor;
    editor.load(rtf("\\b Bold\\b0  text\\par"));
    std::string clipboard = "unchanged";
    editor.select(2, 2);
    EXPECT_FALSE(run(editor, command(RichAction::Copy), clipboard).done);
    EXPECT_FALSE(run(editor, command(RichAction::Cut), clipboard).done);
    EXPECT_EQ(clipboard, "unchanged") << "an empty selection leaves the clipboard alone";

    editor.select(0, 4);
    EXPECT_TRUE(run(editor, command(RichAction::Copy), clipboard).done);
    EXPECT_EQ(rt::ReadableText(clipboard), "Bold");
    EXPECT_FALSE(editor.look().canUndo) << "copying changes nothing";
    editor.select(9, 9);
    EXPECT_TRUE(run(editor, command(RichAction::Paste), clipboard).done);
    EXPECT_EQ(describe(editor.document()), "[b:Bold] text[b:Bold]");

    std::string plain = "one\r\ntwo\n";
    editor.select(2, 2);
    EXPECT_TRUE(run(editor, command(RichAction::Paste), plain).done);
    EXPECT_EQ(describe(editor.document()), "[b:Boone]|[b:two]|[b:ld] text[b:Bold]");
    EXPECT_EQ(editor.look().start, 10);

    std::string empty;
    editor.select(3, 3);
    EXPECT_FALSE(run(editor, command(RichAction::Paste), empty).done);
}

TEST(RichEditor, find_searchesFromTheSelectionWithCaseWordsDirectionAndWrapping)
{
    // "The cat. Concat cat" is 0..19, its end 19; "CAT scatter" 20..31.
    const std::string body = "The cat. Concat cat\nCAT scatter";
    struct Row {
        const char* text;
        bool matchCase;
        bool wholeWord;
        bool backwards;
        int start;
        int end;
        int foundStart; // -1: not found, the selection stays
        int foundEnd;
    };
    const Row rows[] = {
        {"cat", false, false, false, 0, 0, 4, 7},
        {"cat", false, false, false, 4, 7, 12, 15},
        {"cat", false, true, false, 4, 7, 16, 19},
        {"cat", false, true, false, 16, 19, 20, 23},
        {"cat", true, true, false, 16, 19, 4, 7},   // wraps around
        {"cat", false, false, false, 26, 26, 4, 7}, // wraps around
        {"cat", false, false, true, 16, 19, 12, 15},
        {"cat", false, false, true, 0, 0, 25, 28}, // wraps around to the last
        {"cat", false, true, true, 20, 23, 16, 19},
        {"CAT", true, false, false, 0, 0, 20, 23},
        {"cAt", false, false, false, 0, 0, 4, 7},
        {"tCA", false, false, false, 0, 0, -1, -1}, // never across a paragraph end
        {"t\nC", false, false, false, 0, 0, -1, -1},
        {"dog", false, false, false, 2, 3, -1, -1},
        {"", false, false, false, 2, 3, -1, -1},
        {"scatter", false, true, false, 0, 0, 24, 31},
    };
    for (const Row& row : rows) {
        rt::RichEditor editor;
        editor.load(body);
        editor.select(row.start, row.end);
        RichCommand find = textCommand(RichAction::Find, row.text);
        find.matchCase = row.matchCase;
        find.wholeWord = row.wholeWord;
        find.backwards = row.backwards;
        const bool found = row.foundStart >= 0;
        const std::string what = std::string(row.text) + " from " + std::to_string(row.start) + ".." +
                                 std::to_string(row.end) + (row.backwards ? " backwards" : "");
        EXPECT_EQ(run(editor, find).done, found) << what;
        EXPECT_EQ(editor.look().start, found ? row.foundStart : row.start) << what;
        EXPECT_EQ(editor.look().end, found ? row.foundEnd : row.end) << what;
        EXPECT_FALSE(editor.look().canUndo) << what;
    }
}

TEST(RichEditor, find_ignoresTheCaseOfLettersBeyondAscii)
{
    struct Row {
        const char* text;
        const char* needle;
        int start; // -1: not found
    };
    const Row rows[] = {
        {"x \xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", 2}, // été / ÉTÉ
        {"Stra\xC3\x9F"
         "e \xC5\x81\xC3\xB3\x64\xC5\xBA",
         "\xC5\x82\xC3\x93\x44\xC5\xB9", 7},                                                 // Łódź / łÓDŹ
        {"\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", "\xD0\xBC\xD0\x9E\xD0\xA1", 0}, // Москва / мОС
        {"caf\xC3\xA9s", "cafe", -1},
    };
    for (const Row& row : rows) {
        rt::RichEditor editor;
        editor.load(row.text);
        const bool found = run(editor, textCommand(RichAction::Find, row.needle)).done;
        EXPECT_EQ(found, row.start >= 0) << row.text;
        if (found) {
            EXPECT_EQ(editor.look().start, row.start) << row.text;
        }
    }
}

TEST(RichEditor, replace_replacesAMatchingSelectionThenFindsTheNext)
{
    rt::RichEditor editor;
    editor.load(rtf("one \\b cat\\b0  two cat\\par"));
    RichCommand replace = textCommand(RichAction::Replace, "CAT", "dog");

    editor.select(0, 3);
    EXPECT_TRUE(run(editor, replace).done) << "a selection that is no match is only searched from";
    EXPECT_EQ(editor.look().start, 4);
    EXPECT_EQ(editor.look().end, 7);
    EXPECT_FALSE(editor.look().canUndo);

    EXPECT_TRUE(run(editor, replace).done);
    EXPECT_EQ(describe(editor.document()), "one [b:dog] two cat") << "the replacement takes the replaced look";
    EXPECT_EQ(editor.look().start, 12);
    EXPECT_EQ(editor.look().end, 15);

    EXPECT_TRUE(run(editor, replace).done);
    EXPECT_EQ(describe(editor.document()), "one [b:dog] two dog");
    EXPECT_EQ(editor.look().start, 15) << "no match is left: the caret stays after the replacement";
    EXPECT_EQ(editor.look().end, 15);
    EXPECT_FALSE(run(editor, replace).done);

    run(editor, command(RichAction::Undo));
    EXPECT_EQ(describe(editor.document()), "one [b:dog] two cat") << "each replacement is one undo step";
}

TEST(RichEditor, replaceAll_replacesEveryMatchAsOneStepAndCountsThem)
{
    struct Row {
        const char* what;
        const char* body;
        const char* text;
        const char* replacement;
        bool wholeWord;
        int count;
        const char* document;
    };
    const Row rows[] = {
        {"every match", "The cat. Concat cat\nCAT scatter", "cat", "dog", false, 5, "The dog. Condog dog|dog sdogter"},
        {"whole words", "The cat. Concat cat\nCAT scatter", "cat", "dog", true, 3, "The dog. Concat dog|dog scatter"},
        {"no overlaps", "aaaaa", "aa", "b", false, 2, "bba"},
        {"replacement holding the text", "cat cat", "cat", "cats", false, 2, "cats cats"},
        {"nothing", "abc", "x", "y", false, 0, "abc"},
        {"a replacement with a paragraph end", "a-b", "-", "\n", false, 1, "a|b"},
    };
    for (const Row& row : rows) {
        rt::RichEditor editor;
        editor.load(row.body);
        RichCommand all = textCommand(RichAction::ReplaceAll, row.text, row.replacement);
        all.wholeWord = row.wholeWord;
        const rt::RichResult result = run(editor, all);
        EXPECT_EQ(result.done, row.count > 0) << row.what;
        EXPECT_EQ(result.count, row.count) << row.what;
        EXPECT_EQ(describe(editor.document()), row.document) << row.what;
        if (row.count > 0) {
            EXPECT_TRUE(run(editor, command(RichAction::Undo)).done) << row.what;
            EXPECT_EQ(editor.readableText(), row.body) << row.what << ": one undo step";
            EXPECT_FALSE(editor.look().canUndo) << row.what;
        }
    }
}

TEST(RichEditor, replaceAll_keepsTheSelectionOnItsText)
{
    rt::RichEditor editor;
    editor.load("ab xx cd xx ef");
    editor.select(9, 14); // "xx ef"
    const rt::RichResult result = run(editor, textCommand(RichAction::ReplaceAll, "xx", "long"));
    EXPECT_EQ(result.count, 2);
    EXPECT_EQ(editor.readableText(), "ab long cd long ef");
    EXPECT_EQ(editor.look().selectedText, "long ef");
}

TEST(RichEditor, undoAndRedo_restoreDocumentAndSelectionStepByStep)
{
    rt::RichEditor editor;
    editor.load("Hello world");
    std::string clipboard;
    editor.select(0, 5);
    run(editor, command(RichAction::Bold, 1));
    editor.select(5, 11);
    run(editor, command(RichAction::Cut), clipboard);
    type(editor, "!");
    ASSERT_EQ(describe(editor.document()), "[b:Hello!]") << "typing after bold text goes on in bold";
    EXPECT_TRUE(editor.look().canUndo);
    EXPECT_FALSE(editor.look().canRedo);

    struct Row {
        RichAction action;
        const char* document;
        int start;
        int end;
    };
    const Row rows[] = {
        {RichAction::Undo, "[b:Hello]", 5, 5},   {RichAction::Undo, "[b:Hello] world", 5, 11},
        {RichAction::Redo, "[b:Hello]", 5, 5},   {RichAction::Undo, "[b:Hello] world", 5, 11},
        {RichAction::Undo, "Hello world", 0, 5},
    };
    for (const Row& row : rows) {
        EXPECT_TRUE(run(editor, command(row.action)).done);
        EXPECT_EQ(describe(editor.document()), row.document);
        EXPECT_EQ(editor.look().start, row.start) << row.document;
        EXPECT_EQ(editor.look().end, row.end) << row.document;
    }
    EXPECT_FALSE(editor.look().canUndo);
    EXPECT_FALSE(run(editor, command(RichAction::Undo)).done);
    EXPECT_TRUE(editor.look().canRedo);

    type(editor, "Hi");
    EXPECT_FALSE(editor.look().canRedo) << "a new change ends the redo history";
    EXPECT_FALSE(run(editor, command(RichAction::Redo)).done);
    EXPECT_EQ(describe(editor.document()), "Hi world");
}

TEST(RichEditor, revision_countsDocumentChangesOnly)
{
    rt::RichEditor editor;
    editor.load("abc");
    const auto loaded = editor.revision();
    editor.select(0, 2);
    run(editor, command(RichAction::Bold, 0));
    run(editor, textCommand(RichAction::Find, "c"));
    std::string clipboard;
    run(editor, command(RichAction::Copy), clipboard);
    EXPECT_EQ(editor.revision(), loaded);
    run(editor, command(RichAction::Bold, 1));
    run(editor, command(RichAction::Undo));
    EXPECT_EQ(editor.revision(), loaded + 2);
}

TEST(RichEditor, select_isACommandThatReportsAMove)
{
    rt::RichEditor editor;
    editor.load("abcdef");
    RichCommand select = command(RichAction::Select);
    select.start = 4;
    select.end = 1;
    EXPECT_TRUE(run(editor, select).done);
    EXPECT_EQ(editor.look().start, 1);
    EXPECT_EQ(editor.look().end, 4);
    EXPECT_EQ(editor.look().selectedText, "bcd");
    EXPECT_FALSE(run(editor, select).done);
}

} // namespace

// Reading scenario scripts: words, quoted texts, comments, "with" clauses, and mistakes named by line.
#include "platform/headless/ScenarioScript.h"

#include "platform/runtime/Events.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

TEST(ScenarioScript, commandsKeepTheirLinesAndArgumentsWithoutQuotesOrComments)
{
    const auto parsed = rt::ParseScenario("# a comment\n"
                                          "\n"
                                          "type ?NAME \"Ann \\\"A\\\" #1\"   # typed\n"
                                          "click-cell ?ITEMS 3 2 with Ctrl+Shift\r\n"
                                          "move-mouse 10 -2\n"
                                          "menu \"&File|&Print Setup ...\"");

    ASSERT_TRUE(parsed.ok()) << parsed.error;
    ASSERT_EQ(parsed.commands.size(), 4U);
    EXPECT_EQ(parsed.commands[0].line, 3);
    EXPECT_EQ(parsed.commands[0].source, "type ?NAME \"Ann \\\"A\\\" #1\"");
    EXPECT_THAT(parsed.commands[0].arguments, ElementsAre("?NAME", "Ann \"A\" #1"));
    EXPECT_EQ(parsed.commands[1].name, "click-cell");
    EXPECT_THAT(parsed.commands[1].arguments, ElementsAre("?ITEMS", "3", "2"));
    EXPECT_EQ(parsed.commands[1].mouseKey, KEY::MouseLeft | KEY::Ctrl | KEY::Shift);
    EXPECT_THAT(parsed.commands[2].arguments, ElementsAre("10", "-2"));
    EXPECT_THAT(parsed.commands[3].arguments, ElementsAre("&File|&Print Setup ..."));
}

TEST(ScenarioScript, mistakesAreReportedWithTheirLine)
{
    struct Row {
        const char* script;
        int line;
        const char* message;
    };
    const Row rows[] = {
        {"show\nclick", 2, "write click TEXT [with MODIFIERS]"},
        {"show\n\nfly ?X", 3, "there is no command \"fly\""},
        {"type ?NAME \"Ann", 1, "not closed"},
        {"click-cell ?ITEMS three 2", 1, "\"three\" is not a whole number"},
        {"click-cell ?ITEMS \"3\" 2", 1, "is not a whole number"},
        {"key \"Ctrl+Banana\"", 1, "there is no key"},
        {"answer \"Delete?\" Maybe", 1, "there is no button \"Maybe\""},
        {"expect-state ?OK pressed", 1, "there is no state \"pressed\""},
        {"click ?OK with Hyper", 1, "is no mouse button or modifiers"},
        {"type ?NAME \"a\" with Shift", 1, "write type TEXT TEXT"},
        {"move-mouse 1 2 3", 1, "or move-mouse X Y"},
        {"\"click\" ?OK", 1, "starts with a command"},
        {"select ?BODY 1", 1, "write select TEXT NUMBER NUMBER"},
        {"expect-rich ?BODY", 1, "write expect-rich TEXT LOOK"},
        {"expect-rich ?BODY heavy", 1, "there is no look \"heavy\""},
        {"expect-rich ?BODY bold size", 1, "size needs 1 value"},
        {"expect-rich ?BODY size big", 1, "\"big\" is no font size"},
        {"expect-rich ?BODY color red", 1, "write color \"#RRGGBB\" (in quotes) or color auto"},
        {"expect-rich ?BODY color #FF0000", 1, "write color \"#RRGGBB\" (in quotes)"},
        {"expect-rich ?BODY highlight auto", 1, "write highlight \"#RRGGBB\" (in quotes) or highlight none"},
        {"expect-rich ?BODY align middle", 1, "there is no alignment \"middle\""},
        {"expect-rich ?BODY bullet 7", 1, "\"7\" is no bullet (0 to 6)"},
        {"expect-rich ?BODY tabs \"720 x\"", 1, "\"x\" is not a whole number"},
        {"expect-rich ?BODY indents 1 2", 1, "indents needs 3 values"},
    };
    for (const auto& row : rows) {
        const auto parsed = rt::ParseScenario(row.script);
        EXPECT_FALSE(parsed.ok()) << row.script;
        EXPECT_EQ(parsed.errorLine, row.line) << row.script;
        EXPECT_THAT(parsed.error, HasSubstr("line " + std::to_string(row.line) + ": ")) << row.script;
        EXPECT_THAT(parsed.error, HasSubstr(row.message)) << row.script;
    }
}

TEST(ScenarioScript, richExpectationsReadTheLookInOneSpelling)
{
    const auto parsed =
        rt::ParseScenario("expect-rich ?BODY not-bold size 10.50 font \"Times New Roman\" color \"#ff00aa\" "
                          "highlight none tabs \"720, 1440\" selection 2 5 align center");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    const auto& words = parsed.commands[0].arguments;
    std::string error;
    const auto checks = rt::ParseRichExpectations({words.begin() + 1, words.end()}, error);
    ASSERT_TRUE(error.empty()) << error;
    std::vector<std::string> read;
    for (const auto& check : checks) {
        read.push_back(check.aspect + "=" + check.value);
    }
    EXPECT_THAT(read, ElementsAre("bold=not-bold", "size=10.5", "font=Times New Roman", "color=#FF00AA",
                                  "highlight=none", "tabs=720 1440", "selection=2 5", "align=center"));

    rt::RichSelection look;
    look.start = 2;
    look.end = 5;
    look.fontName = "Times New Roman";
    look.sizePoints = 10.5;
    look.color = 0xFF00AA;
    look.alignment = rt::RICHALIGN::Center;
    look.tabStops = {720, 1440};
    for (const auto& check : checks) {
        EXPECT_EQ(rt::RichAspectValue(look, check.aspect), check.value) << check.aspect;
    }
}

} // namespace

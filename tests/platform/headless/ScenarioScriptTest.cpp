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
    };
    for (const auto& row : rows) {
        const auto parsed = rt::ParseScenario(row.script);
        EXPECT_FALSE(parsed.ok()) << row.script;
        EXPECT_EQ(parsed.errorLine, row.line) << row.script;
        EXPECT_THAT(parsed.error, HasSubstr("line " + std::to_string(row.line) + ": ")) << row.script;
        EXPECT_THAT(parsed.error, HasSubstr(row.message)) << row.script;
    }
}

} // namespace

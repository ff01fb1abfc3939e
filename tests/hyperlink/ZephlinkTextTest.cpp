// The link class's text tools.
#include "hyperlink/Zephlink.h"

#include <gtest/gtest.h>

namespace {

using hyperlink::Zephlink;

TEST(ZephlinkTextTest, makeLink_wrapsAndAddsTheMissingPrefix)
{
    Zephlink link;
    struct Row {
        int mode;
        std::string url;
        std::string link;
    };
    const Row rows[] = {
        {0, "docs/a.htm", "<a href=\"http://docs/a.htm\">"},
        {1, "jo@x.org", "\"mailto:jo@x.org\""},
        {2, "mailto:jo@x.org", "mailto:jo@x.org"},
        {0, "\"http://x.org\"", "<a href=\"http://x.org\">"},
        {0, "<a href=\"x\">  ", "<a href=\"x\">"},
        {2, "HTTP://x.org", "http://HTTP://x.org"},
        {1, "MAILTO:jo@x.org ", "\"mailto:MAILTO:jo@x.org\""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(link.MakeLink(row.mode, row.url, "unused"), row.link) << row.url;
    }
}

TEST(ZephlinkTextTest, textBetween_theFirstTwoDelimiters)
{
    Zephlink link;
    const std::pair<std::string, std::string> rows[] = {
        {"a,bc,d", "bc"}, {"a,,b", ""}, {"abc", ""}, {"a,b,", "b"}, {",x", ""},
    };
    for (const auto& [text, between] : rows) {
        EXPECT_EQ(link.TextBetween(text, ","), between) << text;
    }
    EXPECT_EQ(link.TextBetween("x<>ab<>", "<>"), ">ab");
}

TEST(ZephlinkTextTest, mailAddress_needsAnAtSignAndNoFolder)
{
    EXPECT_TRUE(Zephlink::isMailAddress("jo@example.org"));
    EXPECT_TRUE(Zephlink::isMailAddress("@"));
    EXPECT_FALSE(Zephlink::isMailAddress("/home/jo@work/notes.txt"));
    EXPECT_FALSE(Zephlink::isMailAddress("C:\\jo@work\\notes.txt"));
    EXPECT_FALSE(Zephlink::isMailAddress("notes.txt"));
}

} // namespace

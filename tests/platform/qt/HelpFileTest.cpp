// Help topics out of the help file, and where the file is found.
#include "platform/qt/HelpFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace {

constexpr const char* Help = "Lines before the first topic are comments.\r\n"
                             "[BrowseVarida]\r\n"
                             "Browsing the knowledge base\r\n"
                             "\r\n"
                             "The list shows every item.\r\n"
                             "\\[not a topic]\r\n"
                             "\r\n"
                             "  [ UpdateVarida ]  \n"
                             "Changing an item\n"
                             "Type the subject.\n"
                             "[BrowseVarida]\n"
                             "A second topic of the same name is never shown.\n";

TEST(HelpFileTest, topic_hasItsTitleAndPageUpToTheNextTopic)
{
    const auto topic = rt::qt::FindHelpTopic(Help, "BrowseVarida");
    ASSERT_TRUE(topic);
    EXPECT_EQ(topic->title, "Browsing the knowledge base");
    EXPECT_EQ(topic->page, "The list shows every item.\n[not a topic]");
}

TEST(HelpFileTest, contexts_compareWithoutRegardToCaseOrBlanks)
{
    const auto topic = rt::qt::FindHelpTopic(Help, "updatevarida");
    ASSERT_TRUE(topic);
    EXPECT_EQ(topic->title, "Changing an item");
    EXPECT_EQ(topic->page, "Type the subject.");
}

TEST(HelpFileTest, missingOrEmptyContext_findsNothing)
{
    EXPECT_FALSE(rt::qt::FindHelpTopic(Help, "About"));
    EXPECT_FALSE(rt::qt::FindHelpTopic(Help, ""));
    EXPECT_FALSE(rt::qt::FindHelpTopic("", "BrowseVarida"));
    EXPECT_FALSE(rt::qt::FindHelpTopic(Help, "not a topic")) << "an escaped line starts no topic";
}

TEST(HelpFileTest, file_isFoundInTheFirstFolderThatHoldsIt_inAnyCase)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::filesystem::path base = folder.path().toStdString();
    std::filesystem::create_directories(base / "program");
    std::filesystem::create_directories(base / "data");
    std::ofstream(base / "data" / "Varida.HLP") << "[X]\n";
    const std::vector<std::filesystem::path> folders = {base / "program", base / "missing", base / "data"};

    EXPECT_EQ(rt::qt::LocateHelpFile("varida.hlp", folders), base / "data" / "Varida.HLP");
    EXPECT_EQ(rt::qt::LocateHelpFile((base / "data" / "Varida.HLP").string(), {}), base / "data" / "Varida.HLP");
    EXPECT_FALSE(rt::qt::LocateHelpFile("other.hlp", folders));
    EXPECT_FALSE(rt::qt::LocateHelpFile((base / "nowhere.hlp").string(), folders));
}

} // namespace

// File names as links: the browse's Item File Name column and the form's file-name entry open their file
// with the program a private desktop registers for it (its programs only record what they were asked to open).
#include "ProgramTest.h"
#include "platform/runtime/CommandLine.h"
#include "tests/support/XdgDesktop.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using app_testing::ProgramTest;

// Every test of the program shares the desktop: any test that opens a browse may make the first look-up.
[[maybe_unused]] testing::Environment* const desktopFirst =
    testing::AddGlobalTestEnvironment(new testing_support::XdgDesktopEnvironment);

class ItemLinksTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        desktop->clearLaunches();
    }

    std::string makeFile(const std::string& relative)
    {
        const fs::path path = desktop->root() / "f" / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "notes\n";
        return path.string();
    }

    testing_support::XdgDesktop* desktop = &testing_support::XdgDesktop::shared();
};

TEST_F(ItemLinksTest, formEntry_looksLikeALinkOnlyWhileAProgramIsRegistered)
{
    const std::string notes = makeFile("notes.txt");
    const std::string orphan = makeFile("scan.orphan");
    seed({{"one", "One", notes, ""}, {"two", "Two", orphan, ""}});
    expectPasses(R"(
window "Browse KnowledgeBase Items"
double-click-cell ?BROWSE:1 1 2
window "Record Will Be Changed"
expect-look ?ZOR:ITEMFILENAME cursor "~hand2.cur" color "#000000" underline
click ?CANCEL
window "Browse KnowledgeBase Items"
double-click-cell ?BROWSE:1 2 2
window "Record Will Be Changed"
expect-look ?ZOR:ITEMFILENAME cursor default not-underline
click ?ZOR:ITEMFILENAME
click ?ZOR:ITEMFILENAME
wait 100
click ?CANCEL
)");
    EXPECT_TRUE(desktop->launches().empty());
}

TEST_F(ItemLinksTest, formEntry_firstClickFocusesTheNextOpensTheFile)
{
    const std::string notes = makeFile("notes.txt");
    seed({{"one", "One", notes, ""}});
    const auto result = expectPasses(R"(
window "Browse KnowledgeBase Items"
double-click-cell ?BROWSE:1 1 2
window "Record Will Be Changed"
expect-state ?ZOR:KEYWORDS focused
click ?ZOR:ITEMFILENAME
expect-state ?ZOR:ITEMFILENAME focused
wait 100
click ?ZOR:ITEMFILENAME
expect-launch "notes.txt" "varida-text.desktop"
click ?CANCEL
)");
    EXPECT_EQ(desktop->waitForLaunches(1), std::vector<std::string>{"text-viewer " + notes});
    EXPECT_THAT(result.transcript, testing::HasSubstr("launched \"" + notes + "\" with \"varida-text.desktop\""));
}

TEST_F(ItemLinksTest, formEntry_mailAddressesAndPathsThroughAnAtFolder)
{
    const std::string atFolder = makeFile("jo@home/notes.txt");
    seed({{"one", "One", "jo@example.org", ""}, {"two", "Two", atFolder, ""}, {"three", "Three", "", ""}});
    expectPasses(R"(
window "Browse KnowledgeBase Items"
double-click-cell ?BROWSE:1 1 2
window "Record Will Be Changed"
click ?ZOR:ITEMFILENAME
click ?ZOR:ITEMFILENAME
expect-launch "mailto:jo@example.org" "varida-mail.desktop"
click ?CANCEL
window "Browse KnowledgeBase Items"
double-click-cell ?BROWSE:1 2 2
window "Record Will Be Changed"
click ?ZOR:ITEMFILENAME
click ?ZOR:ITEMFILENAME
expect-launch "jo@home/notes.txt" "varida-text.desktop"
click ?CANCEL
window "Browse KnowledgeBase Items"
double-click-cell ?BROWSE:1 3 2
window "Record Will Be Changed"
expect-look ?ZOR:ITEMFILENAME cursor default not-underline
click ?ZOR:ITEMFILENAME
click ?ZOR:ITEMFILENAME
click ?CANCEL
)");
    EXPECT_EQ(desktop->waitForLaunches(2).size(), 2u);
}

TEST_F(ItemLinksTest, formEntry_aNameChosenWithTheLookUpButtonIsCheckedAgain)
{
    const std::string notes = makeFile("notes.txt");
    seed({{"one", "One", makeFile("scan.orphan"), ""}});
    expectPasses(R"(
window "Browse KnowledgeBase Items"
double-click-cell ?BROWSE:1 1 2
window "Record Will Be Changed"
expect-look ?ZOR:ITEMFILENAME not-underline
choose-file ")" + notes +
                 R"("
click ?LOOKUPFILE
expect-text ?ZOR:ITEMFILENAME ")" +
                 notes + R"("
click ?ZOR:ITEMFILENAME
expect-look ?ZOR:ITEMFILENAME cursor "~hand2.cur" color "#000000"
click ?ZOR:ITEMFILENAME
expect-launch "notes.txt" "varida-text.desktop"
# The focus mark shows the focused entry in bold; the link's underline is back once the focus leaves.
click ?ZOR:SUBJECT
expect-look ?ZOR:ITEMFILENAME underline
answer "Changes will be lost!" Yes
click ?CANCEL
)");
}

TEST_F(ItemLinksTest, browseColumn_handOverFileNameCellsAndAClickOpensThatRowsFile)
{
    const std::string first = makeFile("first.txt");
    const std::string second = makeFile("second.txt");
    seed({{"alpha", "A", first, ""},
          {"beta", "B", second, ""},
          {"gamma", "C", makeFile("scan.orphan"), ""},
          {"delta", "D", "", ""}});
    // Over the column's header, its empty cell and below its last row the pointer is no hand.
    expectPasses(R"(
window "Browse KnowledgeBase Items"
move-mouse-cell ?BROWSE:1 2 3
wait 200
expect-look ?BROWSE:1 cursor "~hand2.cur"
move-mouse-cell ?BROWSE:1 2 2
wait 200
expect-look ?BROWSE:1 cursor default
move-mouse-cell ?BROWSE:1 1 3
wait 200
expect-look ?BROWSE:1 cursor "~hand2.cur"
move-over-header ?BROWSE:1 3
wait 200
expect-look ?BROWSE:1 cursor default
move-mouse-cell ?BROWSE:1 1 3
wait 200
expect-look ?BROWSE:1 cursor "~hand2.cur"
move-mouse-cell ?BROWSE:1 4 3
wait 200
expect-look ?BROWSE:1 cursor default
move-mouse-cell ?BROWSE:1 1 3
wait 200
expect-look ?BROWSE:1 cursor "~hand2.cur"
# Below the last row, in the Item File Name column.
move-mouse 450 220
wait 200
expect-look ?BROWSE:1 cursor default
click-cell ?BROWSE:1 2 2
wait 100
click-cell ?BROWSE:1 2 3
expect-launch "second.txt" "varida-text.desktop"
answer "Shell Execute Error:31" Ok
click-cell ?BROWSE:1 3 3
expect-message "There is no application associated with the given file name extension. File:|"
)");
    EXPECT_EQ(desktop->waitForLaunches(1), std::vector<std::string>{"text-viewer " + second});
}

TEST_F(ItemLinksTest, browseColumn_aDoubleClickOnAFileCellStartsItsProgramOnceAndOpensTheForm)
{
    const std::string notes = makeFile("notes.txt");
    seed({{"one", "One", notes, ""}});
    const auto result = expectPasses(R"(
window "Browse KnowledgeBase Items"
double-click-cell ?BROWSE:1 1 3
expect-launch "notes.txt" "varida-text.desktop"
window "Record Will Be Changed"
click ?CANCEL
)");
    const std::string launch = "launched \"" + notes + "\"";
    const std::size_t first = result.transcript.find(launch);
    ASSERT_NE(first, std::string::npos) << result.transcript;
    EXPECT_EQ(result.transcript.find(launch, first + 1), std::string::npos) << result.transcript;
    EXPECT_EQ(desktop->waitForLaunches(1), std::vector<std::string>{"text-viewer " + notes});
}

TEST_F(ItemLinksTest, browseColumn_keepsItsRowsInANarrowedAndScrolledList)
{
    std::vector<app_testing::Seed> items;
    for (int i = 1; i <= 60; ++i) {
        items.push_back(
            {i % 2 == 0 ? "even" : "odd", "S" + std::to_string(i), makeFile("n" + std::to_string(i) + ".txt"), ""});
    }
    seed(items);
    expectPasses(R"(
window "Browse KnowledgeBase Items"
key End
click-cell ?BROWSE:1 13 3
expect-launch "/n60.txt" "varida-text.desktop"
click-cell ?BROWSE:1 1 3
expect-launch "/n48.txt" "varida-text.desktop"
type ?LOC:SEARCHSTRING "even"
click ?BSSEARCH
click-cell ?BROWSE:1 1 1
key Home
expect-row ?BROWSE:1 3 "6 | S6 | )" +
                 makeFile("n6.txt") + R"( | even | "
click-cell ?BROWSE:1 3 3
expect-launch "/n6.txt" "varida-text.desktop"
)");
}

TEST_F(ItemLinksTest, formEntry_aClickOpensTheNameTypedIntoTheFocusedEntry)
{
    const std::string stored = makeFile("stored.txt");
    const std::string typed = makeFile("typed.txt");
    const std::string orphan = makeFile("typed.orphan");
    seed({{"one", "One", stored, ""}});
    const auto result = expectPasses(R"(
window "Browse KnowledgeBase Items"
double-click-cell ?BROWSE:1 1 2
window "Record Will Be Changed"
click ?ZOR:ITEMFILENAME
replace ?ZOR:ITEMFILENAME ")" + typed +
                                     R"("
wait 100
click ?ZOR:ITEMFILENAME
expect-launch "typed.txt" "varida-text.desktop"
expect-text ?ZOR:ITEMFILENAME ")" + typed +
                                     R"("
# A typed name that no program opens makes the entry no link: the click opens nothing.
replace ?ZOR:ITEMFILENAME ")" + orphan +
                                     R"("
click ?ZOR:ITEMFILENAME
expect-text ?ZOR:ITEMFILENAME ")" + orphan +
                                     R"("
expect-look ?ZOR:ITEMFILENAME cursor default
answer "Changes will be lost!" Yes
click ?CANCEL
expect-message "Changes will be lost!"
)");
    EXPECT_EQ(desktop->waitForLaunches(1), std::vector<std::string>{"text-viewer " + typed});
    EXPECT_THAT(result.transcript, testing::Not(testing::HasSubstr("stored.txt\" with")));
}

TEST_F(ItemLinksTest, formEntry_theHistoryKeyRecallsTheNameAndOpensNothing)
{
    const std::string first = makeFile("first.txt");
    const std::string second = makeFile("second.txt");
    seed({{"one", "One", first, ""}, {"two", "Two", second, ""}});
    const auto result = expectPasses(R"(
window "Browse KnowledgeBase Items"
double-click-cell ?BROWSE:1 1 2
window "Record Will Be Changed"
click ?OK
window "Browse KnowledgeBase Items"
double-click-cell ?BROWSE:1 2 2
window "Record Will Be Changed"
click ?ZOR:ITEMFILENAME
wait 100
key "Ctrl+H"
expect-text ?ZOR:ITEMFILENAME ")" + first +
                                     R"("
wait 200
answer "Changes will be lost!" Yes
click ?CANCEL
)");
    EXPECT_THAT(result.transcript, testing::Not(testing::HasSubstr("launched")));
    EXPECT_TRUE(desktop->launches().empty());
}

TEST_F(ItemLinksTest, formEntry_looksLikeItsLinkOnceTheFocusLeavesAfterANameWasTyped)
{
    const std::string notes = makeFile("notes.txt");
    const std::string orphan = makeFile("scan.orphan");
    seed({{"one", "One", orphan, ""}});
    expectPasses(R"(
window "Browse KnowledgeBase Items"
double-click-cell ?BROWSE:1 1 2
window "Record Will Be Changed"
expect-look ?ZOR:ITEMFILENAME not-underline cursor default
replace ?ZOR:ITEMFILENAME ")" +
                 notes +
                 R"("
click ?ZOR:SUBJECT
expect-look ?ZOR:ITEMFILENAME underline cursor "~hand2.cur" not-bold
replace ?ZOR:ITEMFILENAME ")" +
                 orphan +
                 R"("
click ?ZOR:SUBJECT
expect-look ?ZOR:ITEMFILENAME not-underline cursor default not-bold
click ?CANCEL
)");
}

TEST_F(ItemLinksTest, debugSwitch_writesTheLinkTraceToStandardError)
{
    seed({{"one", "One", makeFile("scan.orphan"), ""}});
    testing::internal::CaptureStderr();
    expectPasses(R"(
start "/ZLDebug /ZLdbgReg"
window "Browse KnowledgeBase Items"
double-click-cell ?BROWSE:1 1 2
window "Record Will Be Changed"
click ?CANCEL
)");
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_THAT(written, testing::HasSubstr("Zephlink: In AddItem: 1 URL:  Norm: 0 Brt: 16711680"));
    EXPECT_THAT(written, testing::HasSubstr("Zephlink: Tried(1): orphanfile\\shell\\open\\command\r\nReturned:2"));
    EXPECT_THAT(written, testing::HasSubstr("Zephlink: Failed Reg Check on: "));
    rt::setCommandLine(std::vector<std::string>{});
}

} // namespace

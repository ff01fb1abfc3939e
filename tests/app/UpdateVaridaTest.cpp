// The item form as a user drives it from the browse: insert, change, delete and cancel, the history key,
// the file look-up, the body limit and the window's place.
#include "ProgramTest.h"
#include "app/ItemFiles.h"
#include "app/Procedures.h"
#include "app/ProgramModule.h"
#include "app/WindowResources.h"
#include "platform/data/SqlConnection.h"
#include "platform/headless/ScenarioRunner.h"
#include "platform/rtf/RtfReader.h"
#include "platform/runtime/Process.h"
#include "platform/settings/ProfileValues.h"
#include "tests/support/RecordingBackend.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

namespace {

using app_testing::Seed;

struct StoredItem {
    std::string keywords;
    std::string subject;
    std::string fileName;
    std::string body;
};

constexpr const char* Browse = "Browse KnowledgeBase Items";

class UpdateVaridaTest : public app_testing::ProgramTest {
protected:
    // The item as the data file holds it; none when there is no item with that number.
    static std::optional<StoredItem> stored(int id)
    {
        std::optional<StoredItem> item;
        onProgramThread([&] {
            app::ItemRecord& record = app::ItemRecordBuffer();
            record.ID = id;
            if (app::Thread().ItemFileAccessRef->Fetch(app::ZOR::IDKEY) != 0) {
                return;
            }
            item = StoredItem{std::string(record.KEYWORDS.view()), std::string(record.SUBJECT.view()),
                              std::string(record.ITEMFILENAME.view()), std::string(app::ItemBody())};
        });
        return item;
    }
};

TEST_F(UpdateVaridaTest, insertCompleted_addsTheNextNumberAndShowsItSelectedInTheBrowse)
{
    seed({{"alpha", "A", "", ""}, {"beta", "B", "", ""}});
    expectPasses(R"(
window "Browse KnowledgeBase Items"
key Insert
window "Record Will Be Added"
expect-text ?ZOR:ID "3"
expect-state ?ZOR:KEYWORDS focused
type ?ZOR:KEYWORDS "gamma words"
type ?ZOR:SUBJECT "Gamma"
type ?ZOR:ITEM "the gamma body"
click ?OK
expect-no-window "Record Will Be Added"
window "Browse KnowledgeBase Items"
expect-rows ?BROWSE:1 3
expect-row ?BROWSE:1 3 "3 | Gamma |  | gamma words | the gamma body"
key Tab
key Tab
key Space
window "Record Will Be Changed"
expect-text ?ZOR:ID "3"
click ?CANCEL
)");
    const auto item = stored(3);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->subject, "Gamma");
    EXPECT_EQ(item->keywords.substr(0, 11), "gamma words");
    EXPECT_EQ(rt::ReadableText(item->body), "the gamma body");
}

TEST_F(UpdateVaridaTest, cancelledInsert_asksOnlyAfterAChangeAndRemovesThePrimedItem)
{
    seed({{"alpha", "A", "", ""}});
    expectPasses(R"(
window "Browse KnowledgeBase Items"
key Insert
window "Record Will Be Added"
click ?CANCEL
expect-no-window "Record Will Be Added"
window "Browse KnowledgeBase Items"
expect-rows ?BROWSE:1 1
key Insert
window "Record Will Be Added"
type ?ZOR:ITEM "a body"
answer "Changes will be lost!" No
click ?CANCEL
expect-message "Are you sure you want to cancel?"
expect-window "Record Will Be Added"
answer "Changes will be lost!" Yes
click ?CANCEL
expect-no-window "Record Will Be Added"
window "Browse KnowledgeBase Items"
expect-rows ?BROWSE:1 1
)");
    EXPECT_TRUE(stored(1));
    EXPECT_FALSE(stored(2)) << "the primed item was removed";
    EXPECT_FALSE(stored(3));
}

TEST_F(UpdateVaridaTest, changeCompleted_writesTheFormsValues)
{
    seed({{"alpha", "A", "/tmp/a.txt", "old body"}, {"beta", "B", "", ""}});
    expectPasses(R"(
window "Browse KnowledgeBase Items"
key Tab
key Tab
key Space
window "Record Will Be Changed"
expect-text ?ZOR:ID "1"
expect-text ?ZOR:SUBJECT "A"
expect-text ?ZOR:ITEM "old body"
replace ?ZOR:SUBJECT "Changed"
replace ?ZOR:ITEM "new body"
click ?OK
expect-no-window "Record Will Be Changed"
window "Browse KnowledgeBase Items"
expect-row ?BROWSE:1 1 "1 | Changed | /tmp/a.txt | alpha | new body"
)");
    const auto item = stored(1);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->subject, "Changed");
    EXPECT_EQ(rt::ReadableText(item->body), "new body");
}

TEST_F(UpdateVaridaTest, changeThatCannotBeWritten_triesAgainOnYes_staysOnCancel_closesOnNo)
{
    seed({{"alpha", "A", "", ""}});
    // Another program holds the file's write lock for the whole run.
    rt::SqlConnection foreign;
    constexpr int ReadWrite = 0x2;
    ASSERT_EQ(foreign.open((m_folder / "Varida.sqlite3").string(), ReadWrite), 0) << foreign.errorMessage();
    ASSERT_EQ(foreign.execute("BEGIN IMMEDIATE"), 0) << foreign.errorMessage();
    const auto result = expectPasses(R"(
window "Browse KnowledgeBase Items"
key Tab
key Tab
key Space
window "Record Will Be Changed"
replace ?ZOR:SUBJECT "Locked out"
answer "Varida" Ok
answer "Record Update Error" Yes
answer "Varida" Ok
answer "Record Update Error" Cancel
click ?OK
expect-window "Record Will Be Changed"
expect-state ?ZOR:KEYWORDS focused
answer "Varida" Ok
answer "Record Update Error" No
click ?OK
expect-no-window "Record Will Be Changed"
)");
    foreign.execute("ROLLBACK");
    foreign.close();
    const auto item = stored(1);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->subject, "A");
}

struct DeleteCase {
    const char* answer;
    bool deleted;
};

class UpdateVaridaDeleteTest : public UpdateVaridaTest, public testing::WithParamInterface<DeleteCase> {};

TEST_P(UpdateVaridaDeleteTest, deleteRequest_asksWithoutShowingTheForm)
{
    seed({{"alpha", "A", "", ""}, {"beta", "B", "", ""}});
    const std::string rows = GetParam().deleted ? "1" : "2";
    expectPasses(std::string(R"(
window "Browse KnowledgeBase Items"
key Down
answer "Confirm Delete" )") +
                 GetParam().answer + R"(
key Delete
expect-message "Are you sure you want to delete the highlighted record?"
expect-no-window "Record Will Be"
window "Browse KnowledgeBase Items"
expect-rows ?BROWSE:1 )" +
                 rows + "\n");
    EXPECT_EQ(stored(2).has_value(), !GetParam().deleted);
    EXPECT_TRUE(stored(1));
}

INSTANTIATE_TEST_SUITE_P(Answers, UpdateVaridaDeleteTest,
                         testing::Values(DeleteCase{"Yes", true}, DeleteCase{"No", false}),
                         [](const auto& row) { return std::string(row.param.answer); });

TEST_F(UpdateVaridaTest, historyKey_recallsTheLastCompletedFormOfTheThreadAndBlanksOnANewThread)
{
    seed({{"alpha", "A", "", ""}});
    expectPasses(R"(
window "Browse KnowledgeBase Items"
key Insert
window "Record Will Be Added"
click ?ZOR:KEYWORDS
key Ctrl+H
expect-text ?ZOR:KEYWORDS ""
type ?ZOR:KEYWORDS "remembered"
type ?ZOR:SUBJECT "Kept subject"
click ?OK
window "Browse KnowledgeBase Items"
key Insert
window "Record Will Be Added"
click ?ZOR:KEYWORDS
key Ctrl+H
expect-text ?ZOR:KEYWORDS "remembered"
expect-text ?ZOR:SUBJECT ""
click ?ZOR:SUBJECT
key Ctrl+H
expect-text ?ZOR:SUBJECT "Kept subject"
answer "Changes will be lost!" Yes
click ?CANCEL
window "Varida 1.0"
menu "File|Browse Knowledge Base"
window "Browse KnowledgeBase Items"
key Insert
window "Record Will Be Added"
click ?ZOR:KEYWORDS
key Ctrl+H
expect-text ?ZOR:KEYWORDS ""
click ?CANCEL
)");
}

TEST_F(UpdateVaridaTest, lookUpFile_takesAChosenPath_keepsTheNameWhenCancelled_refusesATooLongPath)
{
    seed({{"alpha", "A", "/tmp/old.txt", ""}});
    const std::string longPath = "/tmp/" + std::string(95, 'x') + ".txt"; // 104 bytes
    const std::string fits = "/tmp/" + std::string(90, 'y') + ".txt";     // 99 bytes
    const auto result = expectPasses(R"(
window "Browse KnowledgeBase Items"
key Tab
key Tab
key Space
window "Record Will Be Changed"
cancel-file
click ?LOOKUPFILE
expect-message "Select File Name"
expect-text ?ZOR:ITEMFILENAME "/tmp/old.txt"
choose-file ")" + longPath + R"("
answer "File Name Too Long" Ok
click ?LOOKUPFILE
expect-message "The file name is too long to be kept"
expect-text ?ZOR:ITEMFILENAME "/tmp/old.txt"
choose-file ")" + fits + R"("
click ?LOOKUPFILE
expect-text ?ZOR:ITEMFILENAME ")" + fits +
                                     R"("
click ?OK
expect-no-window "Record Will Be Changed"
)");
    const auto item = stored(1);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->fileName, fits);
}

TEST_F(UpdateVaridaTest, bodyTooLongForTheMemo_isRefusedWithAMessageAndTheFormStaysOpen)
{
    seed({{"alpha", "A", "", "short"}});
    const std::string tooLong(app::ItemMemoSize + 1, 'b');
    expectPasses(R"(
window "Browse KnowledgeBase Items"
key Tab
key Tab
key Space
window "Record Will Be Changed"
replace ?ZOR:ITEM ")" +
                 tooLong + R"("
answer "Item Text Too Long" Ok
click ?OK
expect-message "an item holds at most 64,000"
expect-window "Record Will Be Changed"
expect-state ?ZOR:ITEM focused
replace ?ZOR:ITEM "fits"
click ?OK
expect-no-window "Record Will Be Changed"
)");
    const auto item = stored(1);
    ASSERT_TRUE(item);
    // A body typed as plain text is kept as RTF like every other.
    EXPECT_TRUE(item->body.starts_with("{\\rtf"));
    EXPECT_EQ(rt::ReadableText(item->body), "fits");
}

TEST_F(UpdateVaridaTest, formKeepsItsPlaceUnderItsOwnSection_cannotShrinkBelowItsDesign_andShowsHelp)
{
    seed({{"alpha", "A", "", ""}});
    const auto result = expectPasses(R"(
window "Browse KnowledgeBase Items"
key Tab
key Tab
key Space
window "Record Will Be Changed"
resize-window "Record Will Be Changed" 100 100
move-window "Record Will Be Changed" 25 15
click ?HELP
click ?CANCEL
)");
    EXPECT_NE(result.transcript.find("help \"varida.hlp\" at \"UpdateVarida\""), std::string::npos)
        << result.transcript;
    EXPECT_EQ(rt::GETINI("UpdateVarida", "Maximize", "?", "varida.INI"), "No");
    EXPECT_EQ(rt::GETINI("UpdateVarida", "XPos", "?", "varida.INI"), "17") << "25 pixels in dialog units";
    EXPECT_EQ(rt::GETINI("UpdateVarida", "Width", "?", "varida.INI"), "500");
    EXPECT_EQ(rt::GETINI("UpdateVarida", "Height", "?", "varida.INI"), "327");
}

// The form's controls (pixels of the client area) at 1000 x 700, then dragged smaller to 900 x 650; the
// entries stretch, the body grows both ways, OK, Cancel and Help keep their distance from the bottom-right
// corner and the toolbar and the file name with its look-up button stay put.
constexpr const char* Grown = R"(
expect-place ?CURRENTTAB 5 5 976 610
expect-place ?ZOR:KEYWORDS 90 54 485 16
expect-place ?ZOR:SUBJECT 90 76 679 16
expect-place ?ZOR:ITEMFILENAME 90 99 317 16
expect-place ?LOOKUPFILE 411 96 18 20
expect-place ?ZOR:ITEM 89 203 874 384
expect-place ?RTFTOOLFIND 92 140 24 23
expect-place ?RTFTOOLFONTNAME 89 167 113 20
expect-place ?OK 751 635 74 23
expect-place ?CANCEL 829 635 74 23
expect-place ?HELP 910 635 74 23
)";
constexpr const char* Smaller = R"(
resize-window "Record Will Be Changed" 900 650
expect-place ?CURRENTTAB 5 5 876 560
expect-place ?ZOR:SUBJECT 90 76 579 16
expect-place ?ZOR:ITEM 89 203 774 334
expect-place ?OK 651 585 74 23
expect-place ?HELP 810 585 74 23
)";
// As small as it goes, the designed places.
constexpr const char* Designed = R"(
resize-window "Record Will Be Changed" 300 200
expect-place ?CURRENTTAB 5 5 734 471
expect-place ?ZOR:KEYWORDS 90 54 243 16
expect-place ?ZOR:SUBJECT 90 76 437 16
expect-place ?ZOR:ITEM 89 203 632 245
expect-place ?RTFTOOLFIND 92 140 24 23
expect-place ?OK 509 496 74 23
expect-place ?CANCEL 587 496 74 23
expect-place ?HELP 668 496 74 23
)";

TEST_F(UpdateVaridaTest, controlsFollowEverySizeOfTheOpenForm_andOfAFormReopenedAtItsSavedSize)
{
    seed({{"alpha", "A", "", ""}});
    const std::string open = R"(
window "Browse KnowledgeBase Items"
key Tab
key Tab
key Space
window "Record Will Be Changed"
)";
    expectPasses(open + "resize-window \"Record Will Be Changed\" 1000 700\n" + Grown + Smaller + Designed +
                 "resize-window \"Record Will Be Changed\" 1000 700\nclick ?CANCEL\n");
    // Opened again at the size it was left at, it is laid out for it, and follows a drag smaller.
    expectPasses(open + Grown + Designed + "click ?CANCEL\n");
}

} // namespace

// Nothing the user typed is lost on the roads that close a form: its close box with the focus still in the
// field, the frame's Exit, the focus that returns to the window that called the form, and fields the user
// left alone written back as they were read. Text longer than its field or a body longer than an item holds
// is asked about, not dropped, and holds back only the roads that use it.
#include "ProgramTest.h"
#include "platform/data/DataSql.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/SqlStatement.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

class TypedWorkTest : public app_testing::ProgramTest {
protected:
    struct Stored {
        std::string keywords;
        std::string subject;
        std::string body;
    };

    static std::optional<Stored> stored(int id)
    {
        std::optional<Stored> item;
        onProgramThread([&] {
            app::ItemRecordBuffer().ID = id;
            if (app::Thread().ItemFileAccessRef->Fetch(app::ZOR::IDKEY) != 0) {
                return;
            }
            const app::ItemRecord& record = app::ItemRecordBuffer();
            item = Stored{std::string(record.KEYWORDS.view()), std::string(record.SUBJECT.view()),
                          std::string(app::ItemBody())};
        });
        return item;
    }
};

// The close box with the focus still in the field just typed in: the pending text is taken first, so the
// question comes; No keeps the form with the text, Yes closes it without saving.
struct CloseBoxCase {
    const char* name;
    const char* open;    // the keys in the browse that open the form
    const char* caption; // the form's caption
    const char* field;   // where the text is typed
    const char* shown;   // what the field shows after No
};

class CloseBoxTest : public TypedWorkTest, public testing::WithParamInterface<CloseBoxCase> {};

TEST_P(CloseBoxTest, closeBoxWithTheFocusInTheField_asksFirst_noKeepsTheText_yesDropsIt)
{
    seed({{"alpha", "A", "", "old body"}});
    const CloseBoxCase& c = GetParam();
    const std::string caption = c.caption;
    expectPasses(std::string(R"(
window "Browse KnowledgeBase Items"
)") + c.open + R"(
window ")" + caption +
                 R"("
type )" + c.field +
                 R"( "typed words"
answer "Changes will be lost!" No
close-window ")" +
                 caption + R"("
expect-message "Are you sure you want to cancel?"
expect-window ")" +
                 caption + R"("
expect-text )" + c.field +
                 " \"" + c.shown + R"("
answer "Changes will be lost!" Yes
close-window ")" +
                 caption + R"("
expect-message "Are you sure you want to cancel?"
expect-no-window ")" +
                 caption + R"("
window "Browse KnowledgeBase Items"
expect-rows ?BROWSE:1 1
)");
    const auto item = stored(1);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->keywords.substr(0, 5), "alpha");
    EXPECT_EQ(rt::ReadableText(item->body), "old body");
    EXPECT_FALSE(stored(2)) << "the primed item of a cancelled insert is removed";
}

INSTANTIATE_TEST_SUITE_P(
    Forms, CloseBoxTest,
    testing::Values(CloseBoxCase{"insertEntry", "key Insert", "Record Will Be Added", "?ZOR:KEYWORDS", "typed words"},
                    CloseBoxCase{"insertBody", "key Insert", "Record Will Be Added", "?ZOR:ITEM", "typed words"},
                    CloseBoxCase{"changeEntry", "key Tab\nkey Tab\nkey Space", "Record Will Be Changed", "?ZOR:SUBJECT",
                                 "Atyped words"},
                    CloseBoxCase{"changeBody", "key Tab\nkey Tab\nkey Space", "Record Will Be Changed", "?ZOR:ITEM",
                                 "typed wordsold body"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(TypedWorkTest, closeBoxAfterNo_thenOk_savesTheTextTypedBeforeTheQuestion)
{
    seed({{"alpha", "A", "", "old body"}});
    expectPasses(R"(
window "Browse KnowledgeBase Items"
key Tab
key Tab
key Space
window "Record Will Be Changed"
replace ?ZOR:SUBJECT "Kept"
answer "Changes will be lost!" No
close-window "Record Will Be Changed"
click ?OK
expect-no-window "Record Will Be Changed"
)");
    const auto item = stored(1);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->subject, "Kept");
}

// The body changed, left, and then typed back as it was read: what is saved is the body the form shows.
TEST_F(TypedWorkTest, bodyTypedBackAsItWasRead_savesTheBodyAsRead)
{
    const std::string oldBody = rt::WriteRtf(rt::ReadRtf("old body"));
    seed({{"alpha", "A", "", oldBody}});
    expectPasses(R"(
window "Browse KnowledgeBase Items"
key Tab
key Tab
key Space
window "Record Will Be Changed"
replace ?ZOR:ITEM "new body"
replace ?ZOR:SUBJECT "B"
replace ?ZOR:ITEM "old body"
click ?OK
expect-no-window "Record Will Be Changed"
)");
    const auto item = stored(1);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->subject, "B");
    EXPECT_EQ(item->body, oldBody);
}

// The frame's Exit and its close box, with a changed form open: the form is asked through its own close road
// (taking the text still in its field); No keeps the form and the program, Yes closes the form, the browse,
// the frame and the program, and the primed item goes.
struct ExitCase {
    const char* name;
    const char* exit; // the frame's command that closes it
    const char* answer;
};

class ExitTest : public TypedWorkTest, public testing::WithParamInterface<ExitCase> {};

TEST_P(ExitTest, exitWithAChangedForm_asksTheForm_noKeepsTheProgramRunning)
{
    seed({{"alpha", "A", "", ""}});
    const ExitCase& c = GetParam();
    const bool kept = std::string(c.answer) == "No";
    std::string script = std::string(R"(
window "Browse KnowledgeBase Items"
key Insert
window "Record Will Be Added"
type ?ZOR:KEYWORDS "typed words"
answer "Changes will be lost!" )") +
                         c.answer + R"(
window "Varida 1.0"
)" + c.exit + R"(
expect-message "Are you sure you want to cancel?"
)";
    if (kept) {
        script += R"(
expect-window "Varida 1.0"
expect-window "Browse KnowledgeBase Items"
window "Record Will Be Added"
expect-text ?ZOR:KEYWORDS "typed words"
click ?OK
expect-no-window "Record Will Be Added"
)";
    } else {
        script += R"(
expect-no-window "Record Will Be Added"
expect-no-window "Browse KnowledgeBase Items"
expect-no-window "Varida 1.0"
)";
    }
    expectPasses(script);
    ASSERT_TRUE(stored(1));
    const auto added = stored(2);
    EXPECT_EQ(added.has_value(), kept);
    if (added) {
        EXPECT_EQ(added->keywords.substr(0, 11), "typed words");
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, ExitTest,
                         testing::Values(ExitCase{"menuExitNo", "menu \"File|Exit\"", "No"},
                                         ExitCase{"menuExitYes", "menu \"File|Exit\"", "Yes"},
                                         ExitCase{"closeBoxNo", "close-window \"Varida 1.0\"", "No"},
                                         ExitCase{"closeBoxYes", "close-window \"Varida 1.0\"", "Yes"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(TypedWorkTest, exitWithTwoBrowsesAndNoChanges_closesEverythingWithoutAQuestion)
{
    seed({{"alpha", "A", "", ""}});
    expectPasses(R"(
window "Varida 1.0"
menu "File|Browse Knowledge Base"
expect-window "Browse KnowledgeBase Items"
window ""
key Tab
key Tab
key Space
expect-window "Record Will Be Changed"
window "Varida 1.0"
menu "File|Exit"
expect-no-window "Varida 1.0"
)");
}

// Two browses: a form opened from the second one, whether it ends with OK or Cancel, gives the keys back to
// the second browse with the focus on the button that opened it; the next Delete deletes the second
// browse's item, not the first one's.
class CallerFocusTest : public TypedWorkTest, public testing::WithParamInterface<const char*> {};

TEST_P(CallerFocusTest, formOpenedFromTheSecondBrowse_givesTheKeysBackToIt)
{
    seed({{"alpha", "A", "", ""}, {"beta", "B", "", ""}, {"gamma", "C", "", ""}});
    expectPasses(std::string(R"(
window "Browse KnowledgeBase Items"
key Down
window "Varida 1.0"
menu "File|Browse Knowledge Base"
window ""
key Down
key Down
key Tab
key Tab
key Space
window "Record Will Be Changed"
expect-text ?ZOR:ID "3"
click )") + GetParam() +
                 R"(
expect-no-window "Record Will Be Changed"
window ""
expect-state ?CHANGE:2 focused
answer "Confirm Delete" Yes
key Shift+Tab
key Shift+Tab
expect-state ?BROWSE:1 focused
key Delete
expect-message "Are you sure you want to delete the highlighted record?"
)");
    EXPECT_TRUE(stored(1));
    EXPECT_TRUE(stored(2)) << "the first browse's item stays";
    EXPECT_FALSE(stored(3)) << "the second browse's item is deleted";
}

INSTANTIATE_TEST_SUITE_P(Buttons, CallerFocusTest, testing::Values("?OK", "?CANCEL"),
                         [](const auto& row) { return std::string(row.param).substr(1); });

// Another tool wrote bytes the form cannot show: zero bytes inside the texts and the body, blanks at the end of
// the keywords, a file name longer than its field. Saving a change to the subject alone leaves every other
// column byte for byte as it was.
TEST_F(TypedWorkTest, fieldsTheUserDidNotChange_areWrittenBackAsTheyWereRead)
{
    seed({{"alpha", "A", "", "body"}});
    const std::string columns = "hex(KEYWORDS), hex(ITEMFILENAME), hex(ITEM), hex(ITEMTEXT)";
    const auto readColumns = [&] {
        rt::SqlConnection connection;
        EXPECT_EQ(connection.open((m_folder / "Varida.sqlite3").string(), 0x2), 0) << connection.errorMessage();
        rt::SqlStatement statement(connection, "SELECT " + columns + " FROM Varida WHERE ID = 1");
        std::vector<std::string> values;
        if (statement.step() == rt::SqlStatement::Step::HasRow) {
            for (int i = 0; i < 4; ++i) {
                values.emplace_back(statement.textAt(i));
            }
        }
        return values;
    };
    {
        rt::SqlConnection foreign;
        ASSERT_EQ(foreign.open((m_folder / "Varida.sqlite3").string(), 0x2), 0) << foreign.errorMessage();
        // A tool that writes items needs the function that keeps the search index in step.
        ASSERT_TRUE(rt::datasql::registerSearchDocumentFunction(foreign, app::VaridaDeclaration()));
        const std::string longName = "/tmp/" + std::string(120, 'n');
        ASSERT_EQ(foreign.execute("UPDATE Varida SET KEYWORDS = CAST(X'6B6579006D6F72652020' AS TEXT), "
                                  "ITEMFILENAME = CAST(X'2F746D702F61002F62' AS TEXT) || '" +
                                  longName +
                                  "', ITEM = X'7B5C72746631206F6E650074776F7D0000', "
                                  "ITEMTEXT = CAST(X'6F6E65007477' AS TEXT) WHERE ID = 1"),
                  0)
            << foreign.errorMessage();
    }
    const std::vector<std::string> before = readColumns();
    ASSERT_EQ(before.size(), 4u);
    expectPasses(R"(
window "Browse KnowledgeBase Items"
key Tab
key Tab
key Space
window "Record Will Be Changed"
replace ?ZOR:SUBJECT "Only this"
click ?OK
expect-no-window "Record Will Be Changed"
)");
    const auto item = stored(1);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->subject, "Only this");
    EXPECT_EQ(readColumns(), before);
}

// A body longer than an item holds is still typed work: Cancel and the close box ask first, No keeps the form
// with the body, Yes drops it and, on an insert, only then removes the primed item.
struct LongBodyCase {
    const char* name;
    const char* open;    // the keys in the browse that open the form
    const char* caption; // the form's caption
    bool closeBox;       // the close box instead of Cancel
};

class LongBodyTest : public TypedWorkTest, public testing::WithParamInterface<LongBodyCase> {};

TEST_P(LongBodyTest, bodyTooLongForAnItem_isAChange_theQuestionComesFirst)
{
    seed({{"alpha", "A", "", "old body"}});
    const LongBodyCase& c = GetParam();
    const std::string caption = c.caption;
    const std::string road = c.closeBox ? "close-window \"" + caption + "\"" : "click ?CANCEL";
    const std::string body(72000, 'x');
    expectPasses("window \"Browse KnowledgeBase Items\"\n" + std::string(c.open) + "\nwindow \"" + caption +
                 "\"\nreplace ?ZOR:ITEM \"" + body + "\"\nanswer \"Changes will be lost!\" No\n" + road +
                 "\nexpect-message \"Are you sure you want to cancel?\"\nexpect-window \"" + caption +
                 "\"\nexpect-text ?ZOR:ITEM \"" + body + "\"\nanswer \"Changes will be lost!\" Yes\n" + road +
                 "\nexpect-message \"Are you sure you want to cancel?\"\nexpect-no-window \"" + caption + "\"\n");
    const auto item = stored(1);
    ASSERT_TRUE(item);
    EXPECT_EQ(rt::ReadableText(item->body), "old body");
    if (caption == "Record Will Be Added") {
        EXPECT_FALSE(stored(2)) << "the primed item of a cancelled insert is removed";
    } else {
        EXPECT_EQ(item->subject, "A") << "the cancelled change leaves the item as it was";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, LongBodyTest,
    testing::Values(LongBodyCase{"insertCancel", "key Insert", "Record Will Be Added", false},
                    LongBodyCase{"insertCloseBox", "key Insert", "Record Will Be Added", true},
                    LongBodyCase{"changeCancel", "key Tab\nkey Tab\nkey Space", "Record Will Be Changed", false},
                    LongBodyCase{"changeCloseBox", "key Tab\nkey Tab\nkey Space", "Record Will Be Changed", true}),
    [](const auto& row) { return std::string(row.param.name); });

// Text longer than its field holds shuts none of the roads that discard it: Cancel, the close box and Exit ask
// whether to lose it (No keeps it on the form, where OK still refuses it), and Yes lets the form go.
struct OverLimitCase {
    const char* name;
    const char* field;
    std::string text;
    const char* refusal; // what OK says of the text
    const char* road;    // the user's way out
    bool exits;          // the road ends the program
};

class OverLimitTest : public TypedWorkTest, public testing::WithParamInterface<OverLimitCase> {};

TEST_P(OverLimitTest, textOverItsFieldsLimit_blocksOnlyTheRoadsThatUseIt)
{
    seed({{"alpha", "A", "", ""}});
    const OverLimitCase& c = GetParam();
    const std::string field = c.field;
    expectPasses("window \"Browse KnowledgeBase Items\"\nkey Insert\nwindow \"Record Will Be Added\"\nreplace " +
                 field + " \"" + c.text + "\"\nanswer \"Changes will be lost!\" No\n" + c.road +
                 "\nexpect-message \"Are you sure you want to cancel?\"\nwindow \"Record Will Be Added\"\n"
                 "expect-text " +
                 field + " \"" + c.text + "\"\nanswer \"" + c.refusal + "\" Ok\nclick ?OK\nexpect-message \"" +
                 c.refusal + "\"\nexpect-window \"Record Will Be Added\"\nanswer \"Changes will be lost!\" Yes\n" +
                 c.road +
                 "\nexpect-message \"Are you sure you want to cancel?\"\nexpect-no-window \"Record Will Be Added\"\n" +
                 (c.exits ? "expect-no-window \"Varida 1.0\"\n" : "expect-window \"Browse KnowledgeBase Items\"\n"));
    ASSERT_TRUE(stored(1));
    EXPECT_FALSE(stored(2)) << "the primed item of a cancelled insert is removed";
}

std::string repeated(std::string_view piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

const std::string Japanese = repeated("\xE6\x97\xA5", 40); // 40 characters, 120 bytes
const char* const KeywordsRefusal = "This field holds at most 100 bytes";

INSTANTIATE_TEST_SUITE_P(
    Roads, OverLimitTest,
    testing::Values(OverLimitCase{"keywordsCancel", "?ZOR:KEYWORDS", Japanese, KeywordsRefusal, "click ?CANCEL", false},
                    OverLimitCase{"keywordsCloseBox", "?ZOR:KEYWORDS", Japanese, KeywordsRefusal,
                                  "close-window \"Record Will Be Added\"", false},
                    OverLimitCase{"keywordsExit", "?ZOR:KEYWORDS", Japanese, KeywordsRefusal,
                                  "window \"Varida 1.0\"\nmenu \"File|Exit\"", true},
                    OverLimitCase{"bodyCancel", "?ZOR:ITEM", std::string(64 * app::ItemMemoSize + 1, 'b'),
                                  "This field holds at most 4096000 bytes", "click ?CANCEL", false}),
    [](const auto& row) { return std::string(row.param.name); });

// A search text longer than the search field holds is refused by Search, and then neither stops the browse
// from closing nor the program from ending.
class OverLongSearchTest : public TypedWorkTest,
                           public testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(OverLongSearchTest, searchTextRefusedBySearch_doesNotHoldTheBrowseOrTheProgram)
{
    seed({{"alpha", "A", "", ""}});
    expectPasses(R"(
window "Browse KnowledgeBase Items"
type ?LOC:SEARCHSTRING ")" +
                 std::string(300, 'a') +
                 R"("
answer "This field holds at most 254 bytes" Ok
click ?BSSEARCH
expect-message "This field holds at most 254 bytes"
)" + GetParam().second +
                 R"(
expect-no-window "Browse KnowledgeBase Items"
expect-no-window "Varida 1.0"
)");
}

INSTANTIATE_TEST_SUITE_P(
    Roads, OverLongSearchTest,
    testing::Values(std::pair{"closeThenExit", "click ?CLOSE\nexpect-no-window \"Browse KnowledgeBase "
                                               "Items\"\nwindow \"Varida 1.0\"\nmenu \"File|Exit\""},
                    std::pair{"closeBoxThenExit", "close-window \"Browse KnowledgeBase Items\"\nexpect-no-window "
                                                  "\"Browse KnowledgeBase Items\"\nwindow \"Varida 1.0\"\nmenu "
                                                  "\"File|Exit\""},
                    std::pair{"exit", "window \"Varida 1.0\"\nmenu \"File|Exit\""}),
    [](const auto& row) { return std::string(row.param.first); });

} // namespace

// Tests of the text a file keeps beside its memo: derived on every add and change, read into its buffer,
// listed and ordered by views, never taken from the program's buffer, and filled in by a migration.
#include "DataTestFile.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/SqlStatement.h"
#include "platform/runtime/LastError.h"

#include <gmock/gmock.h>
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace data_test;
using rt::LastErrorCode;
using Ids = std::vector<std::int32_t>;
using Texts = std::map<std::int32_t, std::string>;

constexpr int textField = memoField + 1;

// Markup in angle brackets is not read: "<b>Pear</b> tart" reads "Pear tart".
std::string visibleText(std::string_view body)
{
    std::string text;
    bool inMarkup = false;
    for (const char c : body) {
        if (c == '<' || c == '>') {
            inMarkup = c == '<';
        } else if (!inMarkup) {
            text += c;
        }
    }
    return text;
}

const rt::FileDeclaration& fileWithText(std::size_t size = memoSize, rt::MemoTextFunction derive = visibleText,
                                        int version = 1, rt::SchemaMigration migration = {})
{
    static std::vector<std::unique_ptr<rt::FileDeclaration>> made;
    made.push_back(std::make_unique<rt::FileDeclaration>(rt::FileDeclaration::Builder("Varida", itemLayout())
                                                             .key("ZOR:IDKEY", {{idField}}, true, true)
                                                             .memo("ZOR:ITEM", size)
                                                             .memoText("ZOR:ITEMTEXT", std::move(derive))
                                                             .schemaVersion(version, std::move(migration))
                                                             .build()));
    return *made.back();
}

bool addTextColumn(rt::SchemaUpdate& update, int)
{
    return update.execute("ALTER TABLE \"Varida\" ADD COLUMN \"ITEMTEXT\" TEXT NOT NULL DEFAULT ''") &&
           update.execute("UPDATE \"Varida\" SET \"ITEMTEXT\" = varida_memo_text(\"ITEM\")");
}

class MemoTextTest : public ::testing::Test {
protected:
    void open(rt::DataFile& file)
    {
        file.setPath(path);
        ASSERT_TRUE(file.create()) << rt::PushErrorText();
        ASSERT_TRUE(file.open()) << rt::PushErrorText();
    }

    // What the table holds, read as a foreign tool would.
    Texts storedTexts() const
    {
        rt::SqlConnection foreign;
        EXPECT_EQ(foreign.open(path, SQLITE_OPEN_READONLY), SQLITE_OK);
        rt::SqlStatement rows(foreign, "SELECT ID, ITEMTEXT FROM Varida ORDER BY ID");
        EXPECT_TRUE(rows.ok()) << foreign.errorMessage();
        Texts texts;
        while (rows.step() == rt::SqlStatement::Step::HasRow) {
            texts[static_cast<std::int32_t>(rows.integerAt(0))] = std::string(rows.textAt(1));
        }
        return texts;
    }

    TemporaryFolder folder;
    std::string path = folder.file("Varida.sqlite3");
};

TEST_F(MemoTextTest, declaration_numbersTheTextAfterTheMemoAsATextColumn)
{
    const rt::FileDeclaration& declaration = fileWithText();
    EXPECT_EQ(declaration.fieldCount(), 6);
    EXPECT_EQ(declaration.memoTextField(), textField);
    EXPECT_EQ(declaration.fieldName(textField), "ZOR:ITEMTEXT");
    EXPECT_EQ(declaration.fieldNumber(" zor:itemtext "), textField);
    EXPECT_EQ(declaration.columnOf(textField).name, "ITEMTEXT");
    EXPECT_EQ(declaration.columnOf(textField).kind, rt::ColumnKind::Text);
    EXPECT_EQ(itemFile().memoTextField(), 0);

    rt::DataFile file(declaration);
    const rt::FieldRef text = file.field(textField);
    EXPECT_EQ(text.type(), rt::FieldType::CString);
    EXPECT_EQ(text.bytes().size(), memoSize);
}

TEST_F(MemoTextTest, addAndPut_deriveTheTextInTheSameWrite_neverFromItsBuffer)
{
    rt::DataFile file(fileWithText());
    open(file);
    fillItem(file, 1, "subject", "", "", "<b>Pear</b> tart");
    file.field(textField).setText("typed by the program");
    ASSERT_TRUE(file.add()) << rt::PushErrorText();
    EXPECT_EQ(storedTexts(), (Texts{{1, "Pear tart"}}));
    EXPECT_EQ(file.field(textField).text(), "Pear tart");

    setMemo(file, "<i>Apple</i> pie");
    file.field(textField).setText("typed again");
    ASSERT_TRUE(file.put()) << rt::PushErrorText();
    EXPECT_EQ(storedTexts(), (Texts{{1, "Apple pie"}}));
    EXPECT_EQ(file.field(textField).text(), "Apple pie");

    // A change of the other fields derives the same text again.
    itemOf(file).subject = "another subject";
    file.field(textField).setText("");
    ASSERT_TRUE(file.put());
    EXPECT_EQ(storedTexts(), (Texts{{1, "Apple pie"}}));

    // The text belongs to the write: rolled back with it.
    ASSERT_TRUE(file.begin(5));
    setMemo(file, "Plum");
    ASSERT_TRUE(file.put());
    ASSERT_TRUE(file.rollback());
    EXPECT_EQ(storedTexts(), (Texts{{1, "Apple pie"}}));

    fillItem(file, 0, "", "", "", "<h1>Fig</h1>");
    ASSERT_TRUE(file.addNumbered(idKey));
    EXPECT_EQ(storedTexts(), (Texts{{1, "Apple pie"}, {2, "Fig"}}));
}

TEST_F(MemoTextTest, read_fillsTheBufferAsACStringOfTheMemosSize_likeTheColumn)
{
    // A memo of 8 bytes keeps at most 7 bytes of text; the text here is the body twice.
    rt::DataFile file(fileWithText(8, [](std::string_view body) { return std::string(body) + std::string(body); }));
    open(file);
    struct Case {
        std::string body;
        std::string text;
    };
    const Case cases[] = {
        {"abcd", "abcdabc"},
        {"ab\xC3\xA9", "ab\xC3\xA9"
                       "ab"}, // not cut inside the second "é"
        {std::string("a\0b", 3), "a"},
        {"", ""},
        {"abc", "abcabc"},
    };
    Texts expected;
    for (std::int32_t id = 1; const Case& c : cases) {
        fillItem(file, id, "", "", "", c.body);
        ASSERT_TRUE(file.add()) << rt::PushErrorText();
        expected[id++] = c.text;
    }
    EXPECT_EQ(storedTexts(), expected);

    // Read after a longer text: the buffer holds the text, then zero bytes.
    for (std::int32_t id = 1; const Case& c : cases) {
        SCOPED_TRACE(id);
        const auto buffer = file.field(textField).bytes();
        std::fill(buffer.begin(), buffer.end(), std::byte{'x'});
        itemOf(file).id = id++;
        ASSERT_TRUE(file.get(idKey)) << rt::PushErrorText();
        std::string wanted = c.text;
        wanted.resize(8, '\0');
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data()), buffer.size()), wanted);
    }
}

TEST_F(MemoTextTest, view_listsAndOrdersByTheTextLikeAnyTextField)
{
    rt::DataFile file(fileWithText());
    open(file);
    // By body these would read 2, 1, 4, 3.
    const std::vector<std::pair<std::int32_t, std::string>> items = {
        {1, "<x>banana"}, {2, "<a>Apple"}, {3, "cherry<z>"}, {4, "apple"}};
    for (const auto& [id, body] : items) {
        fillItem(file, id, "", "", "", body);
        ASSERT_TRUE(file.add());
    }
    rt::View view(file, {idField, textField});
    ASSERT_TRUE(view.setOrder("+ZOR:ITEMTEXT")) << rt::PushErrorText();
    EXPECT_EQ(readIds(view, true), (Ids{2, 4, 1, 3}));
    ASSERT_TRUE(view.setOrder("-zor:itemtext"));
    EXPECT_EQ(readIds(view, true), (Ids{3, 1, 4, 2}));

    ASSERT_TRUE(view.setOrder("+ZOR:ITEMTEXT"));
    view.reset();
    ASSERT_TRUE(view.next());
    EXPECT_EQ(file.field(textField).text(), "Apple");
    const std::string position = view.position();
    EXPECT_EQ(readIds(view, true), (Ids{4, 1, 3}));
    ASSERT_TRUE(view.resetTo(position));
    EXPECT_EQ(readIds(view, true), (Ids{4, 1, 3}));

    file.field(textField).setText("banana");
    ASSERT_TRUE(view.limitToCurrentValue(textField));
    EXPECT_EQ(readIds(view, true), (Ids{1}));

    // A view without the text cannot order by it.
    rt::View bodies(file, {idField, memoField});
    EXPECT_FALSE(bodies.setOrder("+ZOR:ITEMTEXT"));
    EXPECT_EQ(LastErrorCode(), rt::InvalidOrderError);
}

// A view without the memo leaves the body out of its reads; the buffers still end up as a whole read leaves
// them for whoever asks for the body or writes the record back.
TEST_F(MemoTextTest, viewWithoutTheMemo_readsTheBodyWhenAskedFor_andAChangeWritesItBackAsStored)
{
    rt::DataFile file(fileWithText());
    open(file);
    const std::string bodies[] = {"<b>" + std::string(3000, 'L') + "</b> long", "<i>short</i> one",
                                  std::string("z<\0>x", 5)};
    for (std::int32_t id = 1; const std::string& body : bodies) {
        fillItem(file, id++, "subject", "", "", body);
        ASSERT_TRUE(file.add()) << rt::PushErrorText();
    }
    auto expectText = [&](std::string_view expected) {
        const auto bytes = file.memoText();
        EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(bytes.data()), expected.size()), expected);
        EXPECT_TRUE(std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(expected.size()), bytes.end(),
                                [](std::byte b) { return b == std::byte{0}; }));
    };
    // The program's own bytes stand in both buffers before the reads.
    std::fill(file.memo().begin(), file.memo().end(), std::byte{'?'});
    const auto text = file.field(textField).bytes();
    std::fill(text.begin(), text.end(), std::byte{'?'});

    rt::View view(file, {idField, subjectField, fileNameField, keywordsField, textField});
    ASSERT_TRUE(view.next());
    expectText(std::string(3000, 'L') + " long");
    ASSERT_TRUE(view.next());
    // A shorter text after a longer one: zero bytes behind it, as far as the longer one went and beyond.
    expectText("short one");
    EXPECT_EQ(memoBody(file), bodies[1]);

    // Written back without the body ever being asked for: it is stored as it was, zero byte and all.
    ASSERT_TRUE(view.next());
    itemOf(file).subject = "changed";
    ASSERT_TRUE(file.put()) << rt::PushErrorText();
    fillItem(file, 3, "");
    ASSERT_TRUE(file.get(idKey));
    EXPECT_EQ(memoBody(file), bodies[2]);
    EXPECT_EQ(itemOf(file).subject.str(), "changed");

    // A read that finds nothing more leaves the last record whole, its body still to be read.
    rt::View again(file, {idField, textField});
    EXPECT_EQ(readIds(again, true), (Ids{1, 2, 3}));
    ASSERT_FALSE(again.next());
    EXPECT_EQ(itemOf(file).id, 3);
    expectText("zx");
    EXPECT_EQ(memoBody(file), bodies[2]);

    // The body of a record removed by someone else meanwhile cannot be read: a change of it fails as a change
    // of any removed record does.
    again.reset();
    ASSERT_TRUE(again.next());
    {
        rt::DataFile other(fileWithText());
        other.setPath(path);
        ASSERT_TRUE(other.open());
        fillItem(other, 1, "");
        ASSERT_TRUE(other.get(idKey));
        ASSERT_TRUE(other.remove());
    }
    EXPECT_FALSE(file.put());
    EXPECT_EQ(LastErrorCode(), rt::EntryNotFoundError);
    EXPECT_EQ(memoBody(file), "");
}

TEST_F(MemoTextTest, version1File_isUpgradedWithTheTextOfEveryRecord)
{
    rt::DataFile older(itemFile());
    open(older);
    const Texts expected = {{1, "Pear tart"}, {2, ""}, {3, "plain text"}, {4, "caf\xC3\xA9"}};
    fillItem(older, 1, "", "", "", "<b>Pear</b> tart");
    ASSERT_TRUE(older.add());
    fillItem(older, 2, "", "", "", "");
    ASSERT_TRUE(older.add());
    fillItem(older, 3, "", "", "", "plain text");
    ASSERT_TRUE(older.add());
    fillItem(older, 4, "", "", "", "<p>caf\xC3\xA9</p>");
    ASSERT_TRUE(older.add());
    older.close();

    rt::DataFile later(fileWithText(memoSize, visibleText, 2, addTextColumn));
    later.setPath(path);
    ASSERT_TRUE(later.open()) << rt::PushErrorText();
    EXPECT_EQ(storedTexts(), expected);
    rt::View view(later);
    ASSERT_TRUE(view.setOrder("+ZOR:ITEMTEXT"));
    Texts read;
    while (view.next()) {
        read[itemOf(later).id] = later.field(textField).text();
    }
    EXPECT_EQ(read, expected);
    itemOf(later).id = 1;
    ASSERT_TRUE(later.get(idKey));
    EXPECT_EQ(memoBody(later), "<b>Pear</b> tart") << "the bodies stay as they were";

    EXPECT_FALSE(older.open()) << "a version 1 program cannot open it any more";
}

TEST_F(MemoTextTest, migrationWhoseTextCannotBeDerived_refusesTheOpenAndChangesNothing)
{
    rt::DataFile older(itemFile());
    open(older);
    fillItem(older, 1, "", "", "", "fine");
    ASSERT_TRUE(older.add());
    fillItem(older, 2, "", "", "", "<unreadable>");
    ASSERT_TRUE(older.add());
    older.close();

    auto derive = [](std::string_view body) {
        if (body == "<unreadable>") {
            throw std::runtime_error("the body cannot be read");
        }
        return visibleText(body);
    };
    rt::DataFile later(fileWithText(memoSize, derive, 2, addTextColumn));
    later.setPath(path);
    EXPECT_FALSE(later.open());
    EXPECT_EQ(LastErrorCode(), rt::DataFileError);
    EXPECT_THAT(rt::PushErrorText(), testing::HasSubstr("the body cannot be read"));
    ASSERT_TRUE(older.open()) << "the file is still at version 1: " << rt::PushErrorText();
}

TEST(MemoTextDeathTest, declarationMistakes_stopWithAMessage)
{
    struct Case {
        const char* what;
        void (*declare)();
        const char* message;
    };
    const Case cases[] = {
        {"no memo",
         [] {
             rt::FileDeclaration::Builder("Varida", itemLayout())
                 .key("ZOR:IDKEY", {{idField}}, true, true)
                 .memoText("ZOR:ITEMTEXT", visibleText)
                 .build();
         },
         "has no memo to be derived from"},
        {"two memo texts",
         [] {
             rt::FileDeclaration::Builder("Varida", itemLayout())
                 .memo("ZOR:ITEM", memoSize)
                 .memoText("ZOR:ITEMTEXT", visibleText)
                 .memoText("ZOR:OTHERTEXT", visibleText);
         },
         "already has the memo text"},
        {"no function", [] { rt::FileDeclaration::Builder("Varida", itemLayout()).memoText("ZOR:ITEMTEXT", {}); },
         "has no function to derive it"},
        {"the name of another field",
         [] {
             rt::FileDeclaration::Builder("Varida", itemLayout())
                 .key("ZOR:IDKEY", {{idField}}, true, true)
                 .memo("ZOR:ITEM", memoSize)
                 .memoText("TXT:SUBJECT", visibleText)
                 .build();
         },
         "would share one column"},
    };
    for (const Case& c : cases) {
        EXPECT_DEATH(c.declare(), c.message) << c.what;
    }
}

} // namespace

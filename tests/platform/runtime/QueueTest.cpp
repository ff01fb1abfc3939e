// Queues and record layouts: ordered inserts, sorts, look-ups, the current entry, errors and field access.
#include "platform/runtime/Queue.h"

#include "platform/runtime/FixedText.h"
#include "platform/runtime/LastError.h"
#include "platform/runtime/RecordLayout.h"
#include "platform/runtime/Text.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::string_literals;
using rt::FieldType;

struct Rect {
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
};

struct Item {
    std::int32_t control;
    rt::String<8> name;
    rt::CString<6> code;
    std::int16_t delta;
    std::uint8_t flag; // the tests use it to tell entries apart
    std::uint32_t big;
    Rect box;
    std::uintptr_t handle;
};

enum ItemField : int { CONTROL = 1, NAME, CODE, DELTA, FLAG, BIG, BOX, LEFT, TOP, RIGHT, BOTTOM, HANDLE };

const rt::RecordLayout& itemLayout()
{
    static const rt::RecordLayout layout =
        rt::RecordLayout::Builder(sizeof(Item))
            .field("CONTROL", FieldType::Long, offsetof(Item, control), sizeof(Item::control))
            .field("Name", FieldType::String, offsetof(Item, name), sizeof(Item::name))
            .field("PRE:Code", FieldType::CString, offsetof(Item, code), sizeof(Item::code))
            .field("DELTA", FieldType::Short, offsetof(Item, delta), sizeof(Item::delta))
            .field("FLAG", FieldType::Byte, offsetof(Item, flag), sizeof(Item::flag))
            .field("BIG", FieldType::ULong, offsetof(Item, big), sizeof(Item::big))
            .field("BOX", FieldType::Group, offsetof(Item, box), sizeof(Item::box))
            .field("LEFT", FieldType::Long, offsetof(Item, box.left), sizeof(Rect::left))
            .field("TOP", FieldType::Long, offsetof(Item, box.top), sizeof(Rect::top))
            .field("RIGHT", FieldType::Long, offsetof(Item, box.right), sizeof(Rect::right))
            .field("BOTTOM", FieldType::Long, offsetof(Item, box.bottom), sizeof(Rect::bottom))
            .field("HANDLE", FieldType::Reference, offsetof(Item, handle), sizeof(Item::handle))
            .build();
    return layout;
}

struct Row {
    std::uint8_t tag;
    std::int32_t control;
    std::string name;
    std::string code;
    std::int16_t delta;
    std::uint32_t big;
    std::uintptr_t handle;
};

constexpr std::uintptr_t highHandle = std::uintptr_t{1} << (8 * sizeof(std::uintptr_t) - 1);

// Mixed case, equal keys, negative numbers and unsigned values above the signed range.
const std::vector<Row> sample = {
    {1, 2, "beta", "b", -5, 1, 1},  {2, 1, "Alpha", "a ", 10, 4294967295u, std::numeric_limits<std::uintptr_t>::max()},
    {3, 2, "alpha", "", -20, 0, 0}, {4, 1, "BETA", "A", 0, 2147483648u, highHandle},
    {5, 2, "Beta", "a", -5, 7, 7},
};

class QueueTest : public ::testing::Test {
protected:
    std::unique_ptr<rt::Queue> queue = rt::NewQueue(itemLayout());

    Item& buffer() { return queue->bufferAs<Item>(); }
    std::string bufferBytes() const
    {
        const auto bytes = static_cast<const rt::Queue&>(*queue).buffer();
        return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
    }

    void fill(const Row& row)
    {
        queue->ClearQueueBuffer();
        Item& item = buffer();
        item.flag = row.tag;
        item.control = row.control;
        item.name = row.name;
        item.code = row.code;
        item.delta = row.delta;
        item.big = row.big;
        item.handle = row.handle;
    }

    void appendSample()
    {
        for (const Row& row : sample) {
            fill(row);
            queue->AppendQueueEntry();
        }
    }

    // The tags of all entries in queue order (reads every entry into the buffer).
    std::vector<int> tags()
    {
        std::vector<int> result;
        for (std::int64_t i = 1; i <= queue->QueueCount(); ++i) {
            EXPECT_TRUE(queue->GetQueueAt(i));
            result.push_back(buffer().flag);
        }
        return result;
    }
};

TEST_F(QueueTest, fieldsAreFoundByNameWithoutCaseAndByAddress)
{
    struct NameCase {
        std::string name;
        int number;
    };
    const NameCase names[] = {
        {"CONTROL", CONTROL}, {"name", NAME}, {"pre:code", CODE}, {"  Box  ", BOX},
        {"Bottom", BOTTOM},   {"PRE:", 0},    {"CODE", 0},        {"", 0},
    };
    for (const auto& c : names) {
        EXPECT_EQ(queue->FieldNumberOf(c.name), c.number) << '"' << c.name << '"';
    }

    Item& item = buffer();
    EXPECT_EQ(queue->FieldNumberOf(&item.code, sizeof item.code), CODE);
    EXPECT_EQ(queue->FieldNumberOf(&item.box, sizeof item.box), BOX) << "the group, not its first member";
    EXPECT_EQ(queue->FieldNumberOf(&item.box.left, sizeof item.box.left), LEFT);
    EXPECT_EQ(queue->FieldNumberOf(&item.box.top, sizeof item.box.top), TOP);
    EXPECT_EQ(queue->FieldNumberOf(&item.flag + 1, 1), 0) << "padding is no field";
    const std::byte elsewhere[sizeof(Item)] = {};
    EXPECT_EQ(queue->FieldNumberOf(elsewhere + offsetof(Item, code), sizeof item.code), 0) << "not in the buffer";

    EXPECT_EQ(queue->PushQueueFieldName(CODE), "PRE:Code") << "the name as declared";
    EXPECT_EQ(queue->PushQueueFieldName(HANDLE), "HANDLE");
    EXPECT_EQ(queue->PushQueueFieldName(HANDLE + 1), "");
    EXPECT_EQ(queue->PushQueueFieldName(0), "");
}

TEST_F(QueueTest, fieldReferenceReadsAndWritesEachType)
{
    struct FieldCase {
        int field;
        std::string written; // as text
        std::string text;    // read back
        std::int64_t integer;
    };
    const FieldCase cases[] = {
        {CONTROL, " -42 ", "-42", -42},
        {NAME, "abc", "abc     ", 0},
        {NAME, "123456789", "12345678", 12345678},
        {CODE, "abcdefgh", "abcde", 0},
        {CODE, "17", "17", 17},
        {DELTA, "70000", "4464", 4464}, // a store keeps the low 16 bits
        {FLAG, "-1", "255", 255},
        {BIG, "4294967295", "4294967295", 4294967295},
        {BOX, "xy", "xy              ", 0},
        {LEFT, "-7", "-7", -7},
        {HANDLE, "305419896", "305419896", 305419896},
        {CONTROL, "not a number", "0", 0},
    };
    for (const auto& c : cases) {
        const rt::FieldRef field = queue->QueueFieldReference(c.field);
        ASSERT_TRUE(field.valid());
        field.setText(c.written);
        EXPECT_EQ(field.text(), c.text) << "field " << c.field << " written " << c.written;
        EXPECT_EQ(field.integer(), c.integer) << "field " << c.field << " written " << c.written;
    }

    // Integers written into text fields become their decimal text, by the field's own rule.
    queue->QueueFieldReference(NAME).setInteger(-3);
    queue->QueueFieldReference(CODE).setInteger(1234567);
    EXPECT_EQ(buffer().name.view(), "-3      ");
    EXPECT_EQ(std::string(buffer().code.bytes, sizeof buffer().code.bytes), "12345\0"s);
}

TEST_F(QueueTest, fieldReferenceWritesLandInTheStructMembers)
{
    queue->QueueFieldReference(CONTROL).setInteger(-100000);
    queue->QueueFieldReference(DELTA).setInteger(-2);
    queue->QueueFieldReference(BIG).setInteger(3000000000);
    queue->QueueFieldReference(TOP).setInteger(11);
    queue->QueueFieldReference(BOTTOM).setInteger(-12);
    queue->QueueFieldReference(HANDLE).setInteger(static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(this)));

    const Item& item = buffer();
    EXPECT_EQ(item.control, -100000);
    EXPECT_EQ(item.delta, -2);
    EXPECT_EQ(item.big, 3000000000u);
    EXPECT_EQ(item.box.left, 0);
    EXPECT_EQ(item.box.top, 11);
    EXPECT_EQ(item.box.bottom, -12);
    EXPECT_EQ(item.handle, reinterpret_cast<std::uintptr_t>(this));
    EXPECT_EQ(queue->QueueFieldReference(BIG).text(), "3000000000");
}

TEST_F(QueueTest, fieldReferenceBeyondTheRecordIsNullAndReportsInvalidField)
{
    queue->QueueFieldReference(CONTROL).setInteger(5);
    for (const int number : {0, -1, HANDLE + 1}) {
        rt::clearLastError();
        const std::string before = bufferBytes();
        const rt::FieldRef field = queue->QueueFieldReference(number);
        EXPECT_FALSE(field.valid());
        EXPECT_EQ(rt::LastErrorCode(), rt::InvalidFieldError) << number;
        field.setText("99");
        field.setInteger(99);
        EXPECT_EQ(field.text(), "");
        EXPECT_EQ(field.integer(), 0);
        EXPECT_EQ(bufferBytes(), before);
    }
}

TEST_F(QueueTest, clearQueueBufferBlanksStringsAndZeroesEverythingElse)
{
    std::memset(queue->buffer().data(), 0x7F, queue->buffer().size());
    queue->ClearQueueBuffer();

    std::string expected(sizeof(Item), '\0');
    std::memset(expected.data() + offsetof(Item, name), ' ', sizeof(Item::name));
    EXPECT_EQ(bufferBytes(), expected) << "padding between fields is cleared too";
    EXPECT_EQ(queue->QueueFieldReference(CODE).text(), "");
    EXPECT_EQ(queue->QueueFieldReference(HANDLE).integer(), 0);
}

TEST_F(QueueTest, releaseQueueStorageEmptiesAndClearsButKeepsTheQueueUsable)
{
    appendSample();
    const std::byte* address = queue->buffer().data();
    rt::setLastError(rt::EntryNotFoundError);

    queue->ReleaseQueueStorage();

    EXPECT_EQ(queue->QueueCount(), 0);
    EXPECT_EQ(queue->QueuePosition(), 0);
    EXPECT_EQ(buffer().control, 0);
    EXPECT_EQ(buffer().name.view(), "        ");
    EXPECT_EQ(rt::LastErrorCode(), rt::NoError);
    EXPECT_EQ(queue->buffer().data(), address) << "controls bound to the buffer keep their address";
    EXPECT_FALSE(queue->PutQueueEntry());

    fill(sample[2]);
    queue->AppendQueueEntry();
    EXPECT_EQ(tags(), (std::vector<int>{3}));
}

TEST_F(QueueTest, addByFieldsInsertsInKeyOrderAfterEqualKeys)
{
    struct Insert {
        std::uint8_t tag;
        std::int32_t control;
        std::string name;
        std::int64_t position; // where the entry lands
    };
    const Insert inserts[] = {
        {1, 2, "a", 1}, {2, 1, "b", 1}, {3, 2, "a", 3}, // equal key: after the existing one
        {4, 1, "a", 1}, {5, 3, "", 5},  {6, 2, "A", 3}, // "A" sorts before "a" of the same control
        {7, 2, "a", 6},
    };
    for (const auto& c : inserts) {
        fill({c.tag, c.control, c.name, "", 0, 0, 0});
        ASSERT_TRUE(queue->AddQueueByFields({CONTROL, NAME}));
        EXPECT_EQ(queue->QueuePosition(), c.position) << "tag " << int(c.tag);
        EXPECT_EQ(rt::LastErrorCode(), rt::NoError);
    }
    EXPECT_EQ(tags(), (std::vector<int>{4, 2, 6, 1, 3, 7, 5}));
}

TEST_F(QueueTest, addByOrderFollowsDescendingTerms)
{
    const std::pair<std::uint8_t, std::int32_t> inserts[] = {{1, 1}, {2, 3}, {3, 1}, {4, 2}, {5, 3}};
    for (const auto& [tag, control] : inserts) {
        fill({tag, control, "", "", 0, 0, 0});
        ASSERT_TRUE(queue->AddQueueByOrder(" -control "));
    }
    EXPECT_EQ(tags(), (std::vector<int>{2, 5, 4, 1, 3}));
}

TEST_F(QueueTest, sortByOrderUsesTheOneCollation)
{
    struct SortCase {
        std::string order;
        std::vector<int> tags;
    };
    const SortCase cases[] = {
        {"+Name", {2, 3, 4, 5, 1}},  // case folded first, then upper case before lower case
        {"NAME", {2, 3, 4, 5, 1}},   // "+" is the default, names ignore case
        {"DELTA", {3, 1, 5, 4, 2}},  // negative numbers by value; equal -5 keep their order
        {"-delta", {2, 4, 1, 5, 3}}, // descending, equal keys still in their order
        {"  -control , +name" + std::string(10240, ' '), {3, 5, 1, 2, 4}},
        {"+PRE:Code", {3, 4, 2, 5, 1}}, // CSTRING "a " equals "a": blank-padded
        {"+BIG", {3, 1, 5, 4, 2}},      // unsigned beyond the signed range
        {"+HANDLE", {3, 1, 5, 4, 2}},   // references as unsigned
        {"", {1, 2, 3, 4, 5}},
        {std::string(10240, ' '), {1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        queue->EmptyQueue();
        appendSample();
        rt::setLastError(rt::EntryNotFoundError);
        ASSERT_TRUE(queue->SortQueueByOrder(c.order)) << c.order;
        EXPECT_EQ(rt::LastErrorCode(), rt::NoError);
        EXPECT_EQ(tags(), c.tags) << '"' << rt::CLIP(c.order) << '"';
    }
}

TEST_F(QueueTest, sortsAreStableAcrossSuccessiveSorts)
{
    appendSample();
    ASSERT_TRUE(queue->SortQueueByOrder("+Name"));
    ASSERT_TRUE(queue->SortQueueByOrder("+DELTA"));
    EXPECT_EQ(tags(), (std::vector<int>{3, 5, 1, 4, 2})) << "Beta before beta, as the name sort left them";

    ASSERT_TRUE(queue->SortQueueByFields({CONTROL, NAME}));
    EXPECT_EQ(tags(), (std::vector<int>{2, 4, 3, 5, 1}));

    // Enough entries that a sort could not get by with insertion sort alone.
    queue->EmptyQueue();
    std::vector<int> expected[3];
    for (std::uint8_t tag = 1; tag <= 60; ++tag) {
        const std::int32_t control = (tag * 7) % 3;
        fill({tag, control, "", "", 0, 0, 0});
        queue->AppendQueueEntry();
        expected[control].push_back(tag);
    }
    ASSERT_TRUE(queue->SortQueueByFields({CONTROL}));
    std::vector<int> all = expected[0];
    all.insert(all.end(), expected[1].begin(), expected[1].end());
    all.insert(all.end(), expected[2].begin(), expected[2].end());
    EXPECT_EQ(tags(), all);
}

TEST_F(QueueTest, sortKeepsTheCurrentEntryAsItMoves)
{
    appendSample();
    ASSERT_TRUE(queue->GetQueueAt(1)); // tag 1, "beta"
    ASSERT_TRUE(queue->SortQueueByOrder("+Name"));
    EXPECT_EQ(queue->QueuePosition(), 5);

    buffer().delta = 99;
    ASSERT_TRUE(queue->PutQueueEntry());
    ASSERT_TRUE(queue->GetQueueAt(5));
    EXPECT_EQ(buffer().flag, 1);
    EXPECT_EQ(buffer().delta, 99);
}

TEST_F(QueueTest, lookUpsFindTheFirstEqualEntry)
{
    appendSample();
    struct LookUp {
        const char* what;
        Row probe;
        std::function<bool(rt::Queue&)> find;
        int tag;
    };
    const LookUp cases[] = {
        {"by control", {0, 2, "", "", 0, 0, 0}, [](rt::Queue& q) { return q.GetQueueByFields({CONTROL}); }, 1},
        {"by exact name", {0, 0, "alpha", "", 0, 0, 0}, [](rt::Queue& q) { return q.GetQueueByFields({NAME}); }, 3},
        {"CSTRING blank-padded", {0, 0, "", "a", 0, 0, 0}, [](rt::Queue& q) { return q.GetQueueByFields({CODE}); }, 2},
        {"two keys",
         {0, 2, "Beta", "", 0, 0, 0},
         [](rt::Queue& q) {
             return q.GetQueueByFields({CONTROL, NAME});
         },
         5},
        {"order sign ignored",
         {0, 2, "Beta", "", 0, 0, 0},
         [](rt::Queue& q) { return q.GetQueueByOrder("-name, +CONTROL" + std::string(1000, ' ')); },
         5},
        {"unsigned value",
         {0, 0, "", "", 0, 4294967295u, 0},
         [](rt::Queue& q) { return q.GetQueueByFields({BIG}); },
         2},
    };
    for (const auto& c : cases) {
        fill(c.probe);
        rt::setLastError(rt::EntryNotFoundError);
        ASSERT_TRUE(c.find(*queue)) << c.what;
        EXPECT_EQ(rt::LastErrorCode(), rt::NoError) << c.what;
        EXPECT_EQ(buffer().flag, c.tag) << c.what;
        EXPECT_EQ(queue->QueuePosition(), c.tag) << c.what; // the sample is appended in tag order
    }
}

TEST_F(QueueTest, failedLookUpsLeaveBufferAndCurrentEntryUnchanged)
{
    appendSample();
    struct Miss {
        const char* what;
        std::int32_t control; // of the probe in the buffer, whose name is "ALPHA"
        std::function<bool(rt::Queue&)> find;
    };
    const Miss cases[] = {
        {"position 0", 2, [](rt::Queue& q) { return q.GetQueueAt(0); }},
        {"negative position", 2, [](rt::Queue& q) { return q.GetQueueAt(-1); }},
        {"beyond the count", 2, [](rt::Queue& q) { return q.GetQueueAt(6); }},
        {"by fields", 9, [](rt::Queue& q) { return q.GetQueueByFields({CONTROL}); }},
        {"by fields, case differs", 2,
         [](rt::Queue& q) {
             return q.GetQueueByFields({CONTROL, NAME});
         }},
        {"by order", 2, [](rt::Queue& q) { return q.GetQueueByOrder("+Name"); }},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(queue->GetQueueAt(4));
        fill({42, c.control, "ALPHA", "zz", 3, 3, 3});
        const std::string before = bufferBytes();

        EXPECT_FALSE(c.find(*queue)) << c.what;
        EXPECT_EQ(rt::LastErrorCode(), rt::EntryNotFoundError) << c.what;
        EXPECT_EQ(rt::PushErrorText().rfind("Entry not found", 0), 0u) << rt::PushErrorText();
        EXPECT_EQ(bufferBytes(), before) << c.what;
        EXPECT_EQ(queue->QueuePosition(), 4) << c.what;
    }
    EXPECT_EQ(tags(), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(QueueTest, putAndDeleteWithoutAnEntryReadChangeNothing)
{
    struct NoEntry {
        const char* what;
        std::function<void()> prepare;
        std::vector<int> left;
    };
    const NoEntry cases[] = {
        {"a new queue", [] {}, {}},
        {"after EmptyQueue", [this] { appendSample(), queue->EmptyQueue(); }, {}},
        {"after a delete", [this] { appendSample(), queue->GetQueueAt(2), queue->DeleteQueueEntry(); }, {1, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        queue = rt::NewQueue(itemLayout());
        c.prepare();
        fill({77, 7, "x", "", 0, 0, 0});

        EXPECT_FALSE(queue->PutQueueEntry()) << c.what;
        EXPECT_EQ(rt::LastErrorCode(), rt::NoCurrentEntryError) << c.what;
        EXPECT_FALSE(queue->DeleteQueueEntry()) << c.what;
        EXPECT_EQ(rt::LastErrorCode(), rt::NoCurrentEntryError) << c.what;
        EXPECT_EQ(queue->QueuePosition(), 0) << c.what;
        EXPECT_EQ(tags(), c.left) << c.what;
    }
}

TEST_F(QueueTest, putWritesBackAndDeleteRemovesTheEntryRead)
{
    appendSample();
    ASSERT_TRUE(queue->GetQueueAt(2));
    buffer().name = "changed";
    ASSERT_TRUE(queue->PutQueueEntry());
    EXPECT_EQ(queue->QueuePosition(), 2);

    ASSERT_TRUE(queue->GetQueueAt(4));
    ASSERT_TRUE(queue->DeleteQueueEntry());
    EXPECT_EQ(queue->QueueCount(), 4);
    EXPECT_EQ(tags(), (std::vector<int>{1, 2, 3, 5}));
    ASSERT_TRUE(queue->GetQueueAt(2));
    EXPECT_EQ(buffer().name.view(), "changed ");
}

TEST_F(QueueTest, invalidOrderTextsAreRefusedAndChangeNothing)
{
    struct BadOrder {
        std::string order;
        std::string named; // what the error text must name
    };
    const BadOrder cases[] = {
        {"+NOPE", "+NOPE"},
        {"+Name, -Missing   ", "-Missing"},
        {"+Name,,+CONTROL", "term 2"},
        {"Name,", "term 2"},
        {" + ", "\"+\""},
        {"+ Name", "+ Name"}, // blanks only around a term, not inside it
    };
    using Operation = std::function<bool(rt::Queue&, const std::string&)>;
    const std::pair<const char*, Operation> operations[] = {
        {"sort", [](rt::Queue& q, const std::string& o) { return q.SortQueueByOrder(o); }},
        {"get", [](rt::Queue& q, const std::string& o) { return q.GetQueueByOrder(o); }},
        {"add", [](rt::Queue& q, const std::string& o) { return q.AddQueueByOrder(o); }},
    };
    appendSample();
    for (const auto& [name, operation] : operations) {
        for (const auto& c : cases) {
            ASSERT_TRUE(queue->GetQueueAt(3));
            const std::string before = bufferBytes();

            EXPECT_FALSE(operation(*queue, c.order)) << name << " " << c.order;
            EXPECT_EQ(rt::LastErrorCode(), rt::InvalidOrderError) << name << " " << c.order;
            EXPECT_NE(rt::PushErrorText().find(c.named), std::string::npos) << rt::PushErrorText();
            EXPECT_EQ(bufferBytes(), before);
            EXPECT_EQ(queue->QueuePosition(), 3);
            EXPECT_EQ(tags(), (std::vector<int>{1, 2, 3, 4, 5})) << name << " " << c.order;
        }
    }
}

TEST_F(QueueTest, keyFieldsOutsideTheRecordAreRefused)
{
    appendSample();
    const std::vector<std::vector<int>> keys = {{0}, {HANDLE + 1}, {CONTROL, -1}};
    for (const auto& key : keys) {
        fill({9, 9, "", "", 0, 0, 0});
        EXPECT_FALSE(queue->SortQueueByFields(key));
        EXPECT_EQ(rt::LastErrorCode(), rt::InvalidFieldError);
        EXPECT_FALSE(queue->AddQueueByFields(key));
        EXPECT_EQ(rt::LastErrorCode(), rt::InvalidFieldError);
        EXPECT_FALSE(queue->GetQueueByFields(key));
        EXPECT_EQ(rt::LastErrorCode(), rt::InvalidFieldError);
        EXPECT_EQ(buffer().flag, 9);
        EXPECT_EQ(tags(), (std::vector<int>{1, 2, 3, 4, 5}));
    }
}

// Rows as large as the browse's: a 64,000-byte body per row, sorted and looked up by it.
struct BrowseRow {
    std::int32_t id;
    rt::String<64000> body;
    rt::String<1024> position;
};

TEST(QueueLargeRecord, sortsAndFindsByALargeStringField)
{
    const rt::RecordLayout layout =
        rt::RecordLayout::Builder(sizeof(BrowseRow))
            .field("ZOR:ID", FieldType::Long, offsetof(BrowseRow, id), sizeof(BrowseRow::id))
            .field("ZOR:ITEM", FieldType::String, offsetof(BrowseRow, body), sizeof(BrowseRow::body))
            .field("VIEWPOSITION", FieldType::String, offsetof(BrowseRow, position), sizeof(BrowseRow::position))
            .build();
    auto queue = rt::NewQueue(layout);
    BrowseRow& row = queue->bufferAs<BrowseRow>();

    // Bodies differ only near their end, and by case.
    const std::string common(63990, 'k');
    const std::pair<int, std::string> bodies[] = {{1, "b"}, {2, "A"}, {3, "a"}, {4, "B tail"}, {5, ""}};
    for (const auto& [id, tail] : bodies) {
        queue->ClearQueueBuffer();
        row.id = id;
        row.body = common + tail;
        row.position = std::to_string(id);
        queue->AppendQueueEntry();
    }

    ASSERT_TRUE(queue->SortQueueByOrder("+zor:item" + std::string(10240, ' ')));
    std::vector<int> ids;
    for (std::int64_t i = 1; i <= queue->QueueCount(); ++i) {
        ASSERT_TRUE(queue->GetQueueAt(i));
        ids.push_back(row.id);
    }
    EXPECT_EQ(ids, (std::vector<int>{5, 2, 3, 1, 4})) << "\"b\" before \"B tail\": blank-padded";

    queue->ClearQueueBuffer();
    row.body = common + "B";
    ASSERT_TRUE(queue->AddQueueByOrder("+ZOR:ITEM"));
    EXPECT_EQ(queue->QueuePosition(), 4) << "after \"a\", before \"b\"";

    queue->ClearQueueBuffer();
    row.body = common + "a";
    ASSERT_TRUE(queue->GetQueueByOrder("-ZOR:ITEM"));
    EXPECT_EQ(row.id, 3);
    EXPECT_EQ(row.position.view().substr(0, 2), "3 ");
    EXPECT_EQ(row.body.view().substr(63990, 2), "a ");
}

TEST(RecordLayoutDeathTest, builderRefusesFieldsThatDoNotFit)
{
    struct Bad {
        const char* what;
        void (*declare)();
        const char* message;
    };
    const Bad cases[] = {
        {"beyond the end", [] { rt::RecordLayout::Builder(8).field("A", FieldType::Long, 6, 4); },
         "outside the record"},
        {"overlapping",
         [] { rt::RecordLayout::Builder(8).field("A", FieldType::Long, 0, 4).field("B", FieldType::Short, 2, 2); },
         "overlaps"},
        {"out of order",
         [] { rt::RecordLayout::Builder(8).field("A", FieldType::Long, 4, 4).field("B", FieldType::Long, 0, 4); },
         "out of order"},
        {"across a group's end",
         [] {
             rt::RecordLayout::Builder(16)
                 .field("G", FieldType::Group, 0, 8)
                 .field("A", FieldType::Long, 0, 4)
                 .field("B", FieldType::Long, 6, 4);
         },
         "crosses the end of the group"},
        {"back into a finished group",
         [] {
             rt::RecordLayout::Builder(16)
                 .field("G", FieldType::Group, 0, 8)
                 .field("A", FieldType::Long, 0, 4)
                 .field("C", FieldType::Long, 8, 4)
                 .field("B", FieldType::Long, 4, 4);
         },
         "out of order"},
        {"wrong size for the type", [] { rt::RecordLayout::Builder(8).field("A", FieldType::Long, 0, 2); },
         "wrong size"},
        {"no name", [] { rt::RecordLayout::Builder(8).field(" ", FieldType::Byte, 0, 1); }, "needs a name"},
    };
    for (const auto& c : cases) {
        EXPECT_DEATH(c.declare(), c.message) << c.what;
    }

    // A group's members may lie anywhere inside it, and the next field after its end.
    const rt::RecordLayout fine = rt::RecordLayout::Builder(16)
                                      .field("G", FieldType::Group, 0, 12)
                                      .field("A", FieldType::Short, 2, 2)
                                      .field("B", FieldType::CString, 4, 8)
                                      .field("C", FieldType::Long, 12, 4)
                                      .build();
    EXPECT_EQ(fine.fieldCount(), 4);
    EXPECT_EQ(fine.field(3).offset, 4u);
}

TEST(RecordLayoutDeathTest, bufferAsRefusesAStructOfAnotherSize)
{
    auto queue = rt::NewQueue(itemLayout());
    EXPECT_DEATH(queue->bufferAs<Rect>(), "differs from the layout's size");
}

} // namespace

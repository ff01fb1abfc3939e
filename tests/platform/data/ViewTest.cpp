// Tests of views: key orders and order texts against the in-memory queue sort, refused orders, keyset
// paging and positions, range limits, the record filter and the view properties.
#include "DataTestFile.h"
#include "platform/data/DataProperties.h"
#include "platform/runtime/LastError.h"
#include "platform/runtime/Queue.h"
#include "platform/runtime/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace data_test;
using rt::LastErrorCode;
using Ids = std::vector<std::int32_t>;

struct Item {
    std::int32_t id;
    std::string subject;
    std::string keywords;
    std::string fileName;
    std::string memo;
};

// Mixed case, blanks at the end, letters beyond ASCII, memo bodies that are prefixes of one another or
// hold zero bytes, and records that tie on every field but their number.
const std::vector<Item>& sampleItems()
{
    static const std::vector<Item> items = {
        {1, "apple", "Zeta", "b.txt", "{\\rtf1 a}"},
        {2, "Apple", "zeta", "B.txt", "{\\rtf1 a}\r\n"},
        {3, "APPLE", "alpha", "a.txt", "{\\rtf1 A}"},
        {4, "pear ", "Alpha", "", ""},
        {5, "pear", "beta ", "c.txt", std::string("{\\rtf1 a}\x01", 10)},
        {6,
         "\xC3\xA9"
         "clair",
         "gamma", "d.txt", "{\\rtf1 b}"},
        {7,
         "\xC3\x89"
         "CLAIR",
         "Gamma", "D.txt", "{\\rtf1 B}"},
        {8, "zebra", "", "z.txt", "{\\rtf1 a} "},
        {9, "", "delta", "", "{\\RTF1 a}"},
        {10, "apple", "Zeta", "b.txt", "{\\rtf1 a}"},
        {11, "Banana split", "Beta", "e.txt", std::string("{\\rtf1 a}\0z", 11)},
    };
    return items;
}

class ViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        file.setPath(path);
        ASSERT_TRUE(file.create()) << rt::PushErrorText();
        ASSERT_TRUE(file.open()) << rt::PushErrorText();
    }

    void add(const std::vector<Item>& items)
    {
        ASSERT_TRUE(file.begin(5));
        for (const Item& item : items) {
            fillItem(file, item.id, item.subject, item.keywords, item.fileName, item.memo);
            ASSERT_TRUE(file.add()) << rt::PushErrorText();
        }
        ASSERT_TRUE(file.commit());
    }

    TemporaryFolder folder;
    std::string path = folder.file("Varida.sqlite3");
    rt::DataFile file{itemFile()};
};

// The list's queue of the item browse: the view's fields under the file's own names.
struct BrowseRow {
    std::int32_t id;
    rt::CString<100> subject;
    rt::CString<100> fileName;
    rt::String<100> keywords;
    char item[memoSize];
};

rt::RecordLayout browseRowLayout()
{
    return rt::RecordLayout::Builder(sizeof(BrowseRow))
        .field("ZOR:ID", rt::FieldType::Long, offsetof(BrowseRow, id), 4)
        .field("ZOR:SUBJECT", rt::FieldType::CString, offsetof(BrowseRow, subject), 100)
        .field("ZOR:ITEMFILENAME", rt::FieldType::CString, offsetof(BrowseRow, fileName), 100)
        .field("ZOR:KEYWORDS", rt::FieldType::String, offsetof(BrowseRow, keywords), 100)
        .field("ZOR:ITEM", rt::FieldType::String, offsetof(BrowseRow, item), memoSize)
        .build();
}

const std::vector<int> browseFields = {idField, subjectField, fileNameField, keywordsField, memoField};

TEST_F(ViewTest, keyOrder_readsForwardAndBackward)
{
    add(sampleItems());
    rt::View view(file);
    EXPECT_EQ(readIds(view, true), (Ids{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(LastErrorCode(), rt::EntryNotFoundError);
    view.reset();
    EXPECT_EQ(readIds(view, false), (Ids{11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
    // Past the end, reading turns back at the last record.
    view.reset();
    EXPECT_EQ(readIds(view, true, 20).size(), 11u);
    EXPECT_EQ(readIds(view, false, 2), (Ids{11, 10}));
}

TEST_F(ViewTest, orderTexts_readInTheOrderOfTheInMemoryQueueSort)
{
    add(sampleItems());
    rt::View view(file, browseFields);
    // Each row of the browse's queue, filled from the record just read, in key order.
    rt::Queue queue(browseRowLayout());
    while (view.next()) {
        auto& row = queue.bufferAs<BrowseRow>();
        const ItemRecord& item = itemOf(file);
        row.id = item.id;
        row.subject = item.subject.view();
        row.fileName = item.itemFileName.view();
        row.keywords = item.keywords.view();
        std::memcpy(row.item, file.memo().data(), memoSize);
        queue.AppendQueueEntry();
    }
    const std::string orders[] = {
        "+ZOR:SUBJECT",
        "-ZOR:SUBJECT",
        "+zor:keywords,-Zor:Id",
        "  ZOR:ITEMFILENAME , -ZOR:SUBJECT" + std::string(10000, ' '),
        "+ZOR:ITEM",
        "-ZOR:ITEM,+ZOR:SUBJECT",
        "+ZOR:KEYWORDS,+ZOR:ITEM,-ZOR:ITEMFILENAME",
        "",
    };
    for (const std::string& order : orders) {
        SCOPED_TRACE(rt::CLIP(order));
        // The sort is stable, so ties keep the key order that the view breaks them by.
        ASSERT_TRUE(queue.SortQueueByOrder("+ZOR:ID"));
        ASSERT_TRUE(queue.SortQueueByOrder(order));
        Ids sorted;
        for (std::int64_t i = 1; i <= queue.QueueCount(); ++i) {
            ASSERT_TRUE(queue.GetQueueAt(i));
            sorted.push_back(queue.bufferAs<BrowseRow>().id);
        }
        ASSERT_TRUE(view.setOrder(order)) << rt::PushErrorText();
        EXPECT_EQ(readIds(view, true), sorted);
        view.reset();
        EXPECT_EQ(readIds(view, false), Ids(sorted.rbegin(), sorted.rend()));
    }
}

TEST_F(ViewTest, orderNamingNoFieldOfTheView_isRefusedWith75AndChangesNothing)
{
    add(sampleItems());
    rt::View view(file, {idField, subjectField, memoField});
    ASSERT_TRUE(view.setOrder("-ZOR:SUBJECT"));
    const Ids descending = readIds(view, true);
    const std::string refused[] = {
        "+ZOR:KEYWORDS", "+ZOR:NOSUCHFIELD", "+ZOR:SUBJECT; DROP TABLE \"Varida\"",
        "+SUBJECT",      "+\"SUBJECT\"",     "+ZOR:SUBJECT) --",
        "+ZOR:SUBJECT,", ",+ZOR:SUBJECT",    "+",
        "++ZOR:SUBJECT",
    };
    for (const std::string& order : refused) {
        SCOPED_TRACE(order);
        EXPECT_FALSE(view.setOrder(order));
        EXPECT_EQ(LastErrorCode(), rt::InvalidOrderError);
        view.reset();
        EXPECT_EQ(readIds(view, true), descending);
    }
}

TEST_F(ViewTest, viewRead_makesTheRecordCurrentAndReadingGoesOnAfterAChange)
{
    add(sampleItems());
    rt::View view(file);
    EXPECT_EQ(readIds(view, true, 3), (Ids{1, 2, 3}));
    itemOf(file).subject = "changed through the view";
    ASSERT_TRUE(file.put()) << rt::PushErrorText();
    EXPECT_EQ(readIds(view, true, 2), (Ids{4, 5}));
    ASSERT_TRUE(file.remove());
    EXPECT_EQ(readIds(view, false, 2), (Ids{4, 3}));
    EXPECT_EQ(readIds(view, true, 2), (Ids{4, 6}));

    itemOf(file).id = 3;
    ASSERT_TRUE(file.get(idKey));
    EXPECT_EQ(itemOf(file).subject.str(), "changed through the view");
}

// Subjects that tie often and differ in case, so paging must keep ties apart by number.
std::vector<Item> manyItems(int count)
{
    const char* subjects[] = {"alpha", "Alpha", "beta", "BETA", "gamma", "Gamma ", "delta"};
    std::vector<Item> items;
    for (int id = 1; id <= count; ++id) {
        items.push_back({id, std::string(subjects[id % 7]) + std::to_string(id % 40), "", "", ""});
    }
    return items;
}

// "+ZOR:SUBJECT,-ZOR:ID" worked out here from the runtime's collation.
Ids subjectThenDescendingId(const std::vector<Item>& items)
{
    std::vector<Item> sorted = items;
    std::sort(sorted.begin(), sorted.end(), [](const Item& a, const Item& b) {
        const int bySubject = rt::collateTexts(a.subject, b.subject);
        return bySubject != 0 ? bySubject < 0 : a.id > b.id;
    });
    Ids ids;
    for (const Item& item : sorted) {
        ids.push_back(item.id);
    }
    return ids;
}

TEST_F(ViewTest, keysetPaging_readsThousandsOfRecordsInSmallPagesBothWays)
{
    const std::vector<Item> items = manyItems(3000);
    add(items);
    const Ids expected = subjectThenDescendingId(items);
    constexpr std::size_t pageSize = 25;

    rt::View forward(file, browseFields);
    ASSERT_TRUE(forward.setOrder("+ZOR:SUBJECT,-ZOR:ID"));
    Ids pages;
    for (Ids page = readIds(forward, true, pageSize); !page.empty(); page = readIds(forward, true, pageSize)) {
        pages.insert(pages.end(), page.begin(), page.end());
        const std::string last = forward.position();
        ASSERT_TRUE(forward.resetTo(last)) << rt::PushErrorText();
    }
    EXPECT_EQ(pages, expected);
    EXPECT_LT(forward.largestBatch(), 4 * pageSize);

    rt::View backward(file, browseFields);
    ASSERT_TRUE(backward.setOrder("+ZOR:SUBJECT,-ZOR:ID"));
    Ids backPages;
    for (Ids page = readIds(backward, false, pageSize); !page.empty(); page = readIds(backward, false, pageSize)) {
        backPages.insert(backPages.end(), page.begin(), page.end());
        ASSERT_TRUE(backward.resetTo(backward.position()));
    }
    EXPECT_EQ(backPages, Ids(expected.rbegin(), expected.rend()));
    EXPECT_LT(backward.largestBatch(), 4 * pageSize);

    // Reading on without repositioning still never holds the whole file.
    rt::View sweep(file, browseFields);
    ASSERT_TRUE(sweep.setOrder("+ZOR:SUBJECT,-ZOR:ID"));
    EXPECT_EQ(readIds(sweep, true), expected);
    EXPECT_LT(sweep.largestBatch(), expected.size() / 2);
}

TEST_F(ViewTest, position_staysOnItsRecordWhenOthersAreAddedOrRemovedBeforeIt)
{
    const std::vector<Item> items = manyItems(200);
    add(items);
    const Ids expected = subjectThenDescendingId(items);
    rt::View view(file, browseFields);
    ASSERT_TRUE(view.setOrder("+ZOR:SUBJECT,-ZOR:ID"));
    ASSERT_EQ(readIds(view, true, 50).size(), 50u);
    const std::string position = view.position();

    auto other = std::make_unique<rt::DataFile>(itemFile());
    other->setPath(path);
    ASSERT_TRUE(other->open());
    for (std::int32_t id = 1000; id < 1010; ++id) {
        fillItem(*other, id, "aardvark");
        ASSERT_TRUE(other->add());
    }
    itemOf(*other).id = expected[10];
    ASSERT_TRUE(other->get(idKey));
    ASSERT_TRUE(other->remove());
    // The position's own record goes too: reading still resumes at its place.
    itemOf(*other).id = expected[49];
    ASSERT_TRUE(other->get(idKey));
    ASSERT_TRUE(other->remove());

    ASSERT_TRUE(view.resetTo(position)) << rt::PushErrorText();
    EXPECT_EQ(readIds(view, true, 3), (Ids{expected[50], expected[51], expected[52]}));
    ASSERT_TRUE(view.resetTo(position));
    EXPECT_EQ(readIds(view, false, 2), (Ids{expected[48], expected[47]}));
}

TEST_F(ViewTest, position_fitsAString1024AndResumesOrdersOnLongValues)
{
    std::vector<Item> items;
    for (std::int32_t id = 1; id <= 6; ++id) {
        // '%' and ';' take three bytes each in a position.
        const std::string wide(98, '%');
        items.push_back({id, wide + std::to_string(id % 3), std::string(100, ';'), wide + "%",
                         std::string(3000, 'm') + std::to_string(7 - id)});
    }
    add(items);
    const struct {
        const char* order;
        Ids expected;
    } cases[] = {
        {"+ZOR:ITEM", {6, 5, 4, 3, 2, 1}},
        {"+ZOR:KEYWORDS,+ZOR:ITEMFILENAME,-ZOR:SUBJECT", {2, 5, 1, 4, 3, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        rt::View view(file, browseFields);
        ASSERT_TRUE(view.setOrder(c.order));
        ASSERT_EQ(readIds(view, true, 2), (Ids{c.expected[0], c.expected[1]}));
        const std::string position = view.position();
        EXPECT_LE(position.size(), 1024u);
        const rt::String<1024> kept(position);
        ASSERT_TRUE(view.resetTo(kept.view())) << rt::PushErrorText();
        EXPECT_EQ(readIds(view, true), Ids(c.expected.begin() + 2, c.expected.end()));
        ASSERT_TRUE(view.resetTo(kept.view()));
        EXPECT_EQ(readIds(view, false), (Ids{c.expected[0]}));
    }
}

TEST_F(ViewTest, positionOfAnotherOrderOrNoPosition_isRefusedWith85)
{
    add(sampleItems());
    rt::View view(file, browseFields);
    ASSERT_TRUE(view.setOrder("+ZOR:SUBJECT"));
    ASSERT_TRUE(view.next());
    const std::string bySubject = view.position();
    ASSERT_TRUE(view.setOrder("-ZOR:SUBJECT"));
    for (const std::string& position : {bySubject, std::string("rubbish"), std::string(), std::string("V1|")}) {
        SCOPED_TRACE(position);
        EXPECT_FALSE(view.resetTo(position));
        EXPECT_EQ(LastErrorCode(), rt::InvalidPositionError);
        EXPECT_FALSE(view.reget(position));
        EXPECT_EQ(LastErrorCode(), rt::InvalidPositionError);
    }
}

TEST_F(ViewTest, reget_readsThePositionsRecordWhereverItNowStands)
{
    add(sampleItems());
    rt::View view(file, browseFields);
    ASSERT_TRUE(view.setOrder("+ZOR:SUBJECT"));
    ASSERT_TRUE(view.next());
    ASSERT_EQ(itemOf(file).id, 9);
    const std::string position = view.position();
    itemOf(file).subject = "pearl";
    ASSERT_TRUE(file.put());

    fillItem(file, 0, "");
    ASSERT_TRUE(view.reget(position)) << rt::PushErrorText();
    EXPECT_EQ(itemOf(file).id, 9);
    EXPECT_EQ(itemOf(file).subject.str(), "pearl");
    EXPECT_EQ(memoBody(file), "{\\RTF1 a}");
    EXPECT_EQ(readIds(view, true, 1), (Ids{8}));

    ASSERT_TRUE(view.reget(position));
    ASSERT_TRUE(file.remove());
    EXPECT_FALSE(view.reget(position));
    EXPECT_EQ(LastErrorCode(), rt::EntryNotFoundError);
}

TEST_F(ViewTest, rangeLimit_keepsToTheBuffersValues)
{
    add(sampleItems());
    rt::View view(file, browseFields);
    ASSERT_TRUE(view.setOrder("+ZOR:SUBJECT,+ZOR:ID"));
    itemOf(file).subject = "apple";
    ASSERT_TRUE(view.limitToCurrentValue(subjectField));
    EXPECT_EQ(readIds(view, true), (Ids{1, 10}));
    view.reset();
    EXPECT_EQ(readIds(view, false), (Ids{10, 1}));

    // A CSTRING's blanks at the end do not make another value.
    itemOf(file).subject = "pear";
    view.reset();
    EXPECT_EQ(readIds(view, true), (Ids{4, 5}));

    view.setKeyOrder(idKey);
    itemOf(file).id = 7;
    ASSERT_TRUE(view.limitToCurrentValue(idField));
    EXPECT_EQ(readIds(view, true), (Ids{7}));
    ASSERT_TRUE(view.limitToCurrentValue(0));
    EXPECT_EQ(readIds(view, true).size(), sampleItems().size());

    EXPECT_FALSE(view.limitToCurrentValue(keywordsField));
    EXPECT_EQ(LastErrorCode(), rt::InvalidFieldError);
}

TEST_F(ViewTest, recordFilter_acceptsSkipsAndEndsTheRead)
{
    add(sampleItems());
    const struct {
        const char* name;
        int (*answer)(std::int32_t id);
        Ids expected;
    } cases[] = {
        {"accept all", [](std::int32_t) { return 0; }, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"skip even", [](std::int32_t id) { return id % 2 == 0 ? 2 : 0; }, {1, 3, 5, 7, 9, 11}},
        {"end past 7", [](std::int32_t id) { return id > 7 ? 1 : 0; }, {1, 2, 3, 4, 5, 6, 7}},
        {"skip even, end past 7", [](std::int32_t id) { return id > 7 ? 1 : (id % 2 == 0 ? 2 : 0); }, {1, 3, 5, 7}},
        {"unknown answers skip", [](std::int32_t id) { return id == 3 ? 9 : 0; }, {1, 2, 4, 5, 6, 7, 8, 9, 10, 11}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt::View view(file);
        // The filter sees the record and the memo just read.
        view.setFilter([&] {
            EXPECT_EQ(memoBody(file), sampleItems()[static_cast<std::size_t>(itemOf(file).id - 1)].memo);
            return c.answer(itemOf(file).id);
        });
        EXPECT_EQ(readIds(view, true), c.expected);
        EXPECT_EQ(LastErrorCode(), rt::EntryNotFoundError);
        // A read that finds nothing more leaves the buffers with the last record it returned.
        EXPECT_EQ(itemOf(file).id, c.expected.back());
        EXPECT_EQ(memoBody(file), sampleItems()[static_cast<std::size_t>(c.expected.back() - 1)].memo);
    }
}

TEST_F(ViewTest, rowTest_passesOverRowsTheFilterWouldSkipAndReadsTheSameRecords)
{
    // More records than one statement steps through, so reading resumes beyond rows the test refused.
    const std::vector<Item> items = manyItems(9000);
    add(items);
    const auto kept = [](std::int32_t id) { return id % 1500 == 7 || id == 4096 || id == 4097 || id == 8999; };
    std::string setting = "some";
    int testedRecords = 0;
    const auto makeView = [&](bool withTest) {
        auto view = std::make_unique<rt::View>(file, browseFields);
        EXPECT_TRUE(view->setOrder("+ZOR:SUBJECT,-ZOR:ID"));
        // The filter has the last word; the row test must only refuse what it refuses. It is told which
        // records the test passed.
        view->setFilter([&, withTest, at = view.get()] {
            EXPECT_EQ(at->rowTestPassed(), withTest);
            testedRecords += at->rowTestPassed() ? 1 : 0;
            return setting == "all" || kept(itemOf(file).id) ? 0 : 2;
        });
        if (withTest) {
            view->setRowTest({[&](const rt::StoredRow& row) {
                                  return setting == "all" || kept(static_cast<std::int32_t>(row.integer(idField)));
                              },
                              [&] { return setting; },
                              [] { return std::optional<std::vector<int>>(std::vector<int>{idField}); },
                              {}});
        }
        return view;
    };
    auto plain = makeView(false);
    auto tested = makeView(true);
    const Ids all = readIds(*plain, true);
    EXPECT_EQ(testedRecords, 0);
    ASSERT_EQ(readIds(*tested, true), all);
    EXPECT_EQ(testedRecords, static_cast<int>(all.size()));
    EXPECT_EQ(LastErrorCode(), rt::EntryNotFoundError);
    EXPECT_TRUE(tested->reachedEnd());
    // Past the end, reading turns back at the last record, as without the test.
    plain->reset();
    readIds(*plain, true);
    EXPECT_EQ(readIds(*tested, false, 3), readIds(*plain, false, 3));
    tested->reset();
    plain->reset();
    EXPECT_EQ(readIds(*tested, false), readIds(*plain, false));

    // Settings that change between reads: rows read ahead under the old ones are read again.
    tested->reset();
    plain->reset();
    Ids first = readIds(*tested, true, 2);
    ASSERT_EQ(first, readIds(*plain, true, 2));
    setting = "all";
    EXPECT_EQ(readIds(*tested, true), readIds(*plain, true));
}

TEST_F(ViewTest, candidates_keepTheReadToTheSetAndTheTestAndFilterStillDecide)
{
    const std::vector<Item> items = manyItems(9000);
    add(items);
    std::shared_ptr<const rt::CandidateSet> answer;
    std::vector<std::int32_t> tested;
    rt::View view(file, browseFields);
    ASSERT_TRUE(view.setOrder("+ZOR:SUBJECT,-ZOR:ID"));
    // The filter refuses id 4097 although the set has it; the row test refuses 7.
    view.setFilter([&] { return itemOf(file).id == 4097 ? 2 : 0; });
    view.setRowTest({[&](const rt::StoredRow& row) {
                         const auto id = static_cast<std::int32_t>(row.integer(idField));
                         tested.push_back(id);
                         return id != 7;
                     },
                     [] { return std::string(); },
                     [] { return std::optional<std::vector<int>>(std::vector<int>{idField}); },
                     [&] { return answer; }});
    rt::View plain(file, browseFields);
    ASSERT_TRUE(plain.setOrder("+ZOR:SUBJECT,-ZOR:ID"));
    const Ids all = readIds(plain, true);

    auto set = std::make_shared<rt::CandidateSet>();
    for (const std::int64_t id : {7, 8, 4096, 4097, 8999, 9000, 9001}) {
        set->add(id);
    }
    EXPECT_TRUE(set->contains(4096));
    EXPECT_FALSE(set->contains(4098));
    answer = set;
    Ids expected;
    std::copy_if(all.begin(), all.end(), std::back_inserter(expected),
                 [](std::int32_t id) { return id == 8 || id == 4096 || id == 8999 || id == 9000; });
    view.reset();
    EXPECT_EQ(readIds(view, true), expected);
    // Rows outside the set never reach the test.
    std::sort(tested.begin(), tested.end());
    EXPECT_EQ(tested, (std::vector<std::int32_t>{7, 8, 4096, 4097, 8999, 9000}));
    view.reset();
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(readIds(view, false), expected);

    // A set too large to seek row by row is tested on every row instead, with the same result.
    auto large = std::make_shared<rt::CandidateSet>();
    for (std::int64_t id = 2; id <= 9000; id += 2) {
        large->add(id);
    }
    answer = large;
    Ids even;
    std::copy_if(all.begin(), all.end(), std::back_inserter(even), [](std::int32_t id) { return id % 2 == 0; });
    view.reset();
    EXPECT_EQ(readIds(view, true), even);

    // An empty set reads nothing; no set reads everything, as without one.
    answer = std::make_shared<rt::CandidateSet>();
    view.reset();
    EXPECT_TRUE(readIds(view, true).empty());
    EXPECT_TRUE(view.reachedEnd());
    answer = nullptr;
    view.reset();
    Ids unfiltered;
    std::copy_if(all.begin(), all.end(), std::back_inserter(unfiltered),
                 [](std::int32_t id) { return id != 7 && id != 4097; });
    EXPECT_EQ(readIds(view, true), unfiltered);
}

TEST_F(ViewTest, dataVersion_changesWithEveryWriteOfThisCopyOrAnother)
{
    add({sampleItems()[0]});
    const std::uint64_t first = file.dataVersion();
    EXPECT_EQ(file.dataVersion(), first);
    fillItem(file, 2, "two");
    ASSERT_TRUE(file.add());
    const std::uint64_t afterOwn = file.dataVersion();
    EXPECT_NE(afterOwn, first);
    EXPECT_EQ(file.dataVersion(), afterOwn);

    rt::DataFile other(itemFile());
    other.setPath(path);
    ASSERT_TRUE(other.open()) << rt::PushErrorText();
    fillItem(other, 3, "three");
    ASSERT_TRUE(other.add());
    const std::uint64_t afterOther = file.dataVersion();
    EXPECT_NE(afterOther, afterOwn);
    EXPECT_EQ(file.dataVersion(), afterOther);
}

TEST_F(ViewTest, properties_nameTheViewsFieldsThroughTheFilesRecord)
{
    rt::View view(file, browseFields);
    ASSERT_EQ(rt::GET_PROPERTY(view, rt::ViewFieldCount), 5);
    const rt::RecordTriple record = rt::GET_PROPERTY(file, rt::FileRecordTriple);
    EXPECT_EQ(record.bytes.data(), file.record().data());
    const char* names[] = {"ZOR:ID", "ZOR:SUBJECT", "ZOR:ITEMFILENAME", "ZOR:KEYWORDS", "ZOR:ITEM"};
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        rt::DataFile* owner = rt::GET_PROPERTY(view, rt::ViewFieldFile, i);
        ASSERT_EQ(owner, &file);
        const int number = rt::GET_PROPERTY(view, rt::ViewFieldNumber, i);
        EXPECT_EQ(PushGroupFieldName(rt::GET_PROPERTY(*owner, rt::FileRecordTriple), number), names[i - 1]);
    }
    EXPECT_EQ(rt::GET_PROPERTY(view, rt::ViewFieldFile, 6), nullptr);
    EXPECT_EQ(rt::GET_PROPERTY(view, rt::ViewFieldNumber, 0), 0);
    EXPECT_EQ(rt::PushGroupFieldName(record, 6), "");
    EXPECT_EQ(rt::PushGroupFieldName(record, 0), "");
}

// The thumb's guess of a place: rising along the order from 0 at its first record to 1 at its last, and
// resetToShare its inverse, for texts that use few byte values per place, and letters beyond ASCII.
TEST_F(ViewTest, shareOfTextOrders_risesEvenlyAndResetToShareFindsItsRecord)
{
    std::vector<Item> items;
    for (int id = 1; id <= 300; ++id) {
        char number[8];
        std::snprintf(number, sizeof number, " %04d", id);
        const char* title = id <= 100   ? "Subject"
                            : id <= 200 ? "\xC3\xA4rger"
                                        : "\xD0\x93\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xB0";
        items.push_back({id, title + std::string(number), "", "", ""});
    }
    add(items);
    for (const char* order : {"+ZOR:SUBJECT", "-ZOR:SUBJECT"}) {
        SCOPED_TRACE(order);
        rt::View view(file);
        ASSERT_TRUE(view.setOrder(order));
        std::vector<double> shares;
        while (view.next()) {
            const std::optional<double> share = view.shareOf(view.position());
            ASSERT_TRUE(share.has_value()) << itemOf(file).id;
            shares.push_back(*share);
        }
        ASSERT_EQ(shares.size(), items.size());
        EXPECT_EQ(shares.front(), 0);
        EXPECT_EQ(shares.back(), 1);
        for (std::size_t row = 0; row < shares.size(); ++row) {
            EXPECT_NEAR(shares[row], static_cast<double>(row) / 299, 0.1) << "row " << row;
            if (row > 0) {
                EXPECT_GE(shares[row], shares[row - 1]) << "row " << row;
            }
        }
        // Reading resumes at the first record whose share is the one asked for or more.
        for (const double wanted : {0.01, 0.25, 0.5, 0.75, 0.99}) {
            ASSERT_TRUE(view.resetToShare(wanted)) << wanted;
            ASSERT_TRUE(view.next()) << wanted;
            EXPECT_NEAR(*view.shareOf(view.position()), *std::lower_bound(shares.begin(), shares.end(), wanted), 1e-9)
                << wanted;
        }
    }
}

TEST_F(ViewTest, closedFile_refusesReading)
{
    rt::View view(file);
    file.close();
    EXPECT_FALSE(view.next());
    EXPECT_EQ(LastErrorCode(), rt::FileNotOpenError);
}

} // namespace

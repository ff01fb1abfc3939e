// The browse's search: case-insensitive, blanks in front and behind, the body with "Search Items", and the
// item number never matching as text.
#include "app/SearchFilter.h"

#include "AppTestFolder.h"
#include "app/ItemRecord.h"
#include "app/ItemScan.h"
#include "app/ItemSearch.h"
#include "platform/data/View.h"
#include "platform/runtime/LastError.h"
#include "platform/runtime/Text.h"
#include "tests/support/SearchCorpus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using testing_support::generatedCorpus;
using testing_support::generatedNeedles;
using testing_support::Stored;

app::ItemRecord item(std::int32_t id, const std::string& keywords, const std::string& subject,
                     const std::string& fileName)
{
    app::ItemRecord record;
    record.ID = id;
    record.KEYWORDS = keywords;
    record.SUBJECT = subject;
    record.ITEMFILENAME = fileName;
    return record;
}

TEST(SearchFilter, matchesAsTheSearchOptionsSay)
{
    struct Case {
        std::string search;
        bool lead, add, memos;
        app::ItemRecord record;
        std::string body;
        int expected; // 0 accept, 2 skip
    };
    const Case cases[] = {
        {"", false, false, false, item(1, "x", "y", "z"), "", 0},
        {"   ", true, true, true, item(1, "x", "y", "z"), "", 0},
        {"abc", false, false, false, item(1, "xAbCy", "", ""), "", 0},
        {"ABC", false, false, false, item(1, "", "", "abc.txt"), "", 0},
        {"cat", true, false, false, item(1, "the catalogue", "", ""), "", 0},
        {"cat", true, false, false, item(1, "concatenate", "", ""), "", 2},
        {"cat", false, true, false, item(1, "tomcat and", "", ""), "", 0},
        {"cat", false, true, false, item(1, "catalogue", "", ""), "", 2},
        {"cat", true, true, false, item(1, "a cat b", "", ""), "", 0},
        {"cat", true, true, false, item(1, "a catb", "", ""), "", 2},
        // The keywords' blank fill follows their last word; the subject's zero byte follows its last word.
        {"end", false, true, false, item(1, "the end", "", ""), "", 0},
        {"end", false, true, false, item(1, "", "the end", ""), "", 2},
        // The subject follows the keywords' blank fill.
        {"sub", true, false, false, item(1, "k", "subject", ""), "", 0},
        // Before the keywords lie the identifier's bytes, which are zero here.
        {"key", true, false, false, item(1, "keywords", "", ""), "", 2},
        // The body counts only with "Search Items".
        {"inside", false, false, false, item(1, "", "", ""), "it is inside the body", 2},
        {"inside", false, false, true, item(1, "", "", ""), "it is inside the body", 0},
        // The item number is no text: item 65 (byte 41h, "A") and 97 ("a") do not match "a".
        {"a", false, false, false, item(65, "xyz", "", ""), "", 2},
        {"a", false, false, false, item(97, "xyz", "", ""), "", 2},
        {"\xC3\xA4", false, false, false, item(1, "\xC3\x84RGER", "", ""), "", 0},
    };
    for (const auto& c : cases) {
        std::vector<std::byte> memo(app::ItemMemoSize);
        std::memcpy(memo.data(), c.body.data(), c.body.size());
        const app::SearchSettings search{c.search, c.lead, c.add, c.memos};
        EXPECT_EQ(app::FilterItem(search, c.record, memo), c.expected)
            << "search \"" << c.search << "\" in \"" << c.record.KEYWORDS.str() << "\" / \"" << c.record.SUBJECT.str()
            << "\"";
    }
}

TEST(SearchFilter, bytesBehindTheSubjectsTerminatorAreSearchedAsStored)
{
    app::ItemRecord record = item(1, "", "ab", "");
    std::memcpy(record.SUBJECT.bytes + 3, "hidden", 6);
    std::vector<std::byte> memo(app::ItemMemoSize);
    EXPECT_EQ(app::FilterItem({"hidden", false, false, false}, record, memo), 0);
}

// The matcher on the stored texts accepts exactly what FilterItem accepts on the buffers that a read builds
// from them, for every needle with every option.
TEST(SearchFilter, matcherOnStoredTextsAcceptsExactlyWhatTheFilterAccepts)
{
    std::mt19937 random(5);
    const std::vector<Stored> corpus = generatedCorpus(random, 150);
    const std::vector<std::string> needles = generatedNeedles(random, corpus, 60);

    int accepted = 0;
    int refused = 0;
    for (const std::string& needle : needles) {
        for (int options = 0; options < 8; ++options) {
            const app::SearchSettings search{needle, (options & 1) != 0, (options & 2) != 0, (options & 4) != 0};
            app::ItemMatcher matcher(search);
            for (const Stored& stored : corpus) {
                // The buffers as a read leaves them.
                app::ItemRecord record = item(1 + static_cast<std::int32_t>(random() % 200), stored.keywords,
                                              stored.subject, stored.fileName);
                std::vector<std::byte> memoText(app::ItemMemoSize);
                rt::assignZeroTerminatedText(std::span(reinterpret_cast<char*>(memoText.data()), memoText.size()),
                                             stored.body);
                const bool expected = app::FilterItem(search, record, memoText) == 0;
                (expected ? accepted : refused)++;
                ASSERT_EQ(matcher.matches(stored.keywords, stored.subject, stored.fileName, stored.body), expected)
                    << "needle \"" << needle << "\" options " << options << " keywords \"" << stored.keywords
                    << "\" subject \"" << stored.subject << "\"";
            }
        }
    }
    // Both answers occur often enough for the comparison to mean something.
    EXPECT_GT(accepted, 1000);
    EXPECT_GT(refused, 1000);
}

class StoredSearch : public app_testing::AppTestFolder {
protected:
    void SetUp() override
    {
        AppTestFolder::SetUp();
        file.setPath("Varida.sqlite3");
        ASSERT_TRUE(file.create()) << rt::PushErrorText();
        ASSERT_TRUE(file.open()) << rt::PushErrorText();
    }
    void TearDown() override
    {
        file.close();
        AppTestFolder::TearDown();
    }

    void store(const std::vector<Stored>& corpus)
    {
        ASSERT_TRUE(file.begin(5));
        for (std::int32_t id = 1; const Stored& stored : corpus) {
            file.clearBuffers();
            file.recordAs<app::ItemRecord>() = item(id++, stored.keywords, stored.subject, stored.fileName);
            const auto memo = file.memo();
            std::copy_n(reinterpret_cast<const std::byte*>(stored.body.data()),
                        std::min(stored.body.size(), memo.size()), memo.begin());
            ASSERT_TRUE(file.add()) << rt::PushErrorText();
        }
        ASSERT_TRUE(file.commit());
    }

    // What FilterItem accepts of records read whole, one by one.
    std::set<std::int32_t> filterItemAccepts(const app::SearchSettings& search)
    {
        std::set<std::int32_t> ids;
        rt::View view(file);
        while (view.next()) {
            if (app::FilterItem(search, file.recordAs<app::ItemRecord>(), file.memoText()) == 0) {
                ids.insert(file.recordAs<app::ItemRecord>().ID);
            }
        }
        return ids;
    }

    rt::DataFile file{app::VaridaDeclaration()};
};

// Asks until a set of candidates comes; one that never comes fails the test.
std::shared_ptr<const rt::CandidateSet> awaitSet(const std::function<std::shared_ptr<const rt::CandidateSet>()>& ask)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (auto set = ask()) {
            return set;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ADD_FAILURE() << "the scan on threads gave no set";
    return nullptr;
}

std::set<std::int32_t> readThrough(rt::View& view)
{
    std::set<std::int32_t> found;
    while (view.next()) {
        found.insert(view.file().recordAs<app::ItemRecord>().ID);
    }
    return found;
}

// The browse's search on a view of the stored items accepts exactly what FilterItem accepts, for every needle
// with every option, whether the row test passes over an item or the filter judges it; so do the scan on
// threads and the view that reads only the items that scan found.
TEST_F(StoredSearch, browseSearchOnTheViewAndOnThreadsAcceptsExactlyWhatFilterItemAccepts)
{
    std::mt19937 random(11);
    const std::vector<Stored> corpus = generatedCorpus(random, 120);
    store(corpus);
    const std::vector<std::string> needles = generatedNeedles(random, corpus, 30);
    std::size_t accepted = 0;
    for (const std::string& needle : needles) {
        for (int options = 0; options < 8; ++options) {
            SCOPED_TRACE("needle \"" + needle + "\" options " + std::to_string(options));
            const app::SearchSettings search{needle, (options & 1) != 0, (options & 2) != 0, (options & 4) != 0};
            const std::set<std::int32_t> expected = filterItemAccepts(search);
            accepted += expected.size();
            rt::View view(file, {app::ZOR::ID, app::ZOR::SUBJECT, app::ZOR::ITEMFILENAME, app::ZOR::KEYWORDS,
                                 app::ZOR::ITEMTEXT});
            app::ItemSearch itemSearch(file, [&] { return search; });
            view.setRowTest(itemSearch.rowTest());
            view.setFilter([&] { return itemSearch.filter(view); });
            ASSERT_EQ(readThrough(view), expected);

            app::ItemScan scan(3);
            if (rt::textEquals(needle, "")) {
                // Nothing to find: every item is read, and no scan is made.
                EXPECT_EQ(scan.candidates(file, search), nullptr);
                continue;
            }
            const auto set = awaitSet([&] { return scan.candidates(file, search); });
            ASSERT_NE(set, nullptr);
            EXPECT_EQ(set->size(), expected.size());
            for (const std::int32_t id : expected) {
                ASSERT_TRUE(set->contains(id)) << id;
            }
            // The view with the search index and, for what it cannot narrow down, the scan on threads.
            itemSearch.scanInParallel(3);
            awaitSet([&] { return itemSearch.candidates(); });
            view.reset();
            ASSERT_EQ(readThrough(view), expected);
        }
    }
    EXPECT_GT(accepted, 2000u);
}

// A set found before a write no longer counts: the next read goes through the whole file and a new scan
// starts, whether this copy wrote or another connection did. Changed settings start a new scan too.
TEST_F(StoredSearch, scanOnThreads_isMadeAgainAfterEveryWriteAndForOtherSettings)
{
    store({{"kiwi", "", "", ""}, {"plum", "", "", ""}, {"plum", "", "", ""}});
    app::SearchSettings search{"kiwi", false, false, false};
    app::ItemScan scan(2);
    auto scanned = [&] { return awaitSet([&] { return scan.candidates(file, search); }); };
    app::ItemSearch itemSearch(file, [&] { return search; });
    itemSearch.scanInParallel(2);
    rt::View view(file,
                  {app::ZOR::ID, app::ZOR::SUBJECT, app::ZOR::ITEMFILENAME, app::ZOR::KEYWORDS, app::ZOR::ITEMTEXT});
    view.setRowTest(itemSearch.rowTest());
    view.setFilter([&] { return itemSearch.filter(view); });
    const auto read = [&] {
        awaitSet([&] { return itemSearch.candidates(); });
        view.reset();
        return readThrough(view);
    };
    EXPECT_EQ(scanned()->size(), 1u);
    EXPECT_EQ(read(), (std::set<std::int32_t>{1}));

    // Through another connection.
    {
        rt::DataFile other(app::VaridaDeclaration());
        other.setPath("Varida.sqlite3");
        ASSERT_TRUE(other.open());
        other.recordAs<app::ItemRecord>().ID = 2;
        ASSERT_TRUE(other.get(app::ZOR::IDKEY));
        other.recordAs<app::ItemRecord>().KEYWORDS = "kiwi too";
        ASSERT_TRUE(other.put());
    }
    EXPECT_EQ(scan.candidates(file, search), nullptr);
    const auto changed = scanned();
    EXPECT_EQ(changed->size(), 2u);
    EXPECT_TRUE(changed->contains(2));
    EXPECT_EQ(read(), (std::set<std::int32_t>{1, 2}));

    // Through this copy.
    file.clearBuffers();
    file.recordAs<app::ItemRecord>() = item(4, "kiwi", "", "");
    ASSERT_TRUE(file.add());
    EXPECT_EQ(scan.candidates(file, search), nullptr);
    EXPECT_TRUE(scanned()->contains(4));
    EXPECT_EQ(read(), (std::set<std::int32_t>{1, 2, 4}));
    file.recordAs<app::ItemRecord>().ID = 1;
    ASSERT_TRUE(file.get(app::ZOR::IDKEY));
    ASSERT_TRUE(file.remove());
    EXPECT_EQ(scan.candidates(file, search), nullptr);
    EXPECT_FALSE(scanned()->contains(1));
    EXPECT_EQ(read(), (std::set<std::int32_t>{2, 4}));

    search.text = "plum";
    EXPECT_EQ(scan.candidates(file, search), nullptr);
    EXPECT_EQ(scanned()->size(), 1u);
    EXPECT_EQ(read(), (std::set<std::int32_t>{3}));
}

} // namespace

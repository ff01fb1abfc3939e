// The search index's documents and lookups: what becomes a separator, which search texts it can answer for,
// and queries that no search text can change the meaning of.
#include "platform/data/SearchIndex.h"

#include "DataTestFile.h"
#include "platform/data/CandidateSet.h"
#include "platform/data/SqlConnection.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::string_literals;
namespace si = rt::searchindex;

TEST(SearchIndex, documentKeepsValidUtf8AndMakesEverythingElseOneSeparator)
{
    const struct {
        std::string text, document;
    } cases[] = {
        {"plain text", "plain text"},
        {"a\0\0\0b"s, "a\x01"
                      "b"},
        {"\xC3\xA9t\xC3\xA9 \xCE\xBB \xE6\x9D\xB1 \xF0\x9F\x98\x80",
         "\xC3\xA9t\xC3\xA9 \xCE\xBB \xE6\x9D\xB1 \xF0\x9F\x98\x80"},
        {"x\xC3(", "x\x01("},                       // a lead byte without its continuation
        {"x\xA9y", "x\x01y"},                       // a stray continuation byte
        {"\xC0\x80z", "\x01z"},                     // overlong
        {"\xE0\x80\x80z", "\x01z"},                 // overlong
        {"\xED\xA0\x80z", "\x01z"},                 // a surrogate
        {"\xF4\x90\x80\x80z", "\x01z"},             // beyond U+10FFFF
        {"\xEF\xBF\xBFz\xEF\xBF\xBE", "\x01z\x01"}, // U+FFFF and U+FFFE
        {"a\x01\x01"
         "b",
         "a\x01"
         "b"},
        {"\xE6\x9D", "\x01"}, // cut at the end
    };
    for (const auto& c : cases) {
        EXPECT_EQ(si::document(c.text), c.document) << c.text;
    }
}

TEST(SearchIndex, trigramsOnlyForTextsOfThreeValidCharacters)
{
    using Runs = std::optional<std::vector<std::string>>;
    const struct {
        std::string text;
        Runs runs;
    } cases[] = {
        {"", std::nullopt},
        {"ab", std::nullopt},
        {"\xC3\xA9\xC3\xA9", std::nullopt}, // two characters in four bytes
        {"abc", Runs({"abc"})},
        {"abcd", Runs({"abc", "bcd"})},
        {"aaaaa", Runs({"aaa"})},
        {" ab", Runs({" ab"})},
        {"\xE6\x9D\xB1\xE4\xBA\xAC\xC3\xA9x", Runs({"\xE6\x9D\xB1\xE4\xBA\xAC\xC3\xA9", "\xE4\xBA\xAC\xC3\xA9x"})},
        {"ab\x01"
         "cd",
         std::nullopt},
        {"ab\0cd"s, std::nullopt},
        {"ab\xFF"
         "cd",
         std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(si::trigrams(c.text), c.runs) << c.text;
    }
}

TEST(SearchIndex, coveringTrigramsTakeEveryThirdRunAndTheLast)
{
    using Runs = std::optional<std::vector<std::string>>;
    EXPECT_EQ(si::coveringTrigrams("ab"), std::nullopt);
    EXPECT_EQ(si::coveringTrigrams("abc"), Runs({"abc"}));
    EXPECT_EQ(si::coveringTrigrams("abcdef"), Runs({"abc", "def"}));
    EXPECT_EQ(si::coveringTrigrams("abcdefg"), Runs({"abc", "def", "efg"}));
    EXPECT_EQ(si::coveringTrigrams("kettlebrook"), Runs({"ket", "tle", "bro", "ook"}));
    EXPECT_EQ(si::coveringTrigrams("aaaaaaa"), Runs({"aaa"}));
    EXPECT_EQ(si::coveringTrigrams("ab\x01"
                                   "cd"),
              std::nullopt);
}

TEST(SearchIndex, matchQueryQuotesEveryRun)
{
    EXPECT_EQ(si::matchQuery({"abc", "a\"b", "OR "}), "\"abc\" AND \"a\"\"b\" AND \"OR \"");
}

// Filled out of order and with repeats, then read from several threads at once.
TEST(CandidateSet, answersForEveryRowidAddedWhateverTheOrder)
{
    rt::CandidateSet set;
    for (const std::int64_t rowid : std::vector<std::int64_t>{40, 7, 7, 1000000000000, -3, 40, 12}) {
        set.add(rowid);
    }
    std::vector<std::thread> readers;
    std::vector<int> wrong(4, 0);
    for (std::size_t t = 0; t < wrong.size(); ++t) {
        readers.emplace_back([&, t] {
            for (std::int64_t rowid = -5; rowid <= 50; ++rowid) {
                const bool expected = rowid == 40 || rowid == 7 || rowid == -3 || rowid == 12;
                wrong[t] += set.contains(rowid) != expected ? 1 : 0;
            }
        });
    }
    for (std::thread& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
    EXPECT_TRUE(set.contains(1000000000000));
    EXPECT_EQ(set.size(), 5u);
    EXPECT_EQ(set.sorted(), (std::vector<std::int64_t>{-3, 7, 12, 40, 1000000000000}));
    set.add(8);
    EXPECT_TRUE(set.contains(8));
    EXPECT_EQ(set.size(), 6u);
}

// The item file's fixture with a search index of its keywords and subject.
const rt::FileDeclaration& indexedFile()
{
    using namespace data_test;
    static const rt::FileDeclaration declaration =
        rt::FileDeclaration::Builder("Varida", itemLayout())
            .key("ZOR:IDKEY", {{idField}}, true, true)
            .memo("ZOR:ITEM", memoSize)
            .searchIndex({keywordsField, subjectField},
                         [](const std::vector<std::string_view>& fields) {
                             return std::string(fields[0]) + "\n" + std::string(fields[1]);
                         })
            .build();
    return declaration;
}

std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file whose index or triggers are not the ones this program makes would let the index fall out of step
// with its records: it is refused like any other foreign file and left as it was.
TEST(SearchIndexFile, triggersOrIndexOtherThanOurs_areRefused)
{
    data_test::TemporaryFolder folder;
    const std::string path = folder.file("Varida.sqlite3");
    const struct {
        const char* name;
        std::string change;
    } cases[] = {
        {"a trigger that keeps nothing",
         "DROP TRIGGER \"Varida_search_update\"; CREATE TRIGGER \"Varida_search_update\" AFTER UPDATE ON "
         "\"Varida\" BEGIN SELECT 1; END"},
        {"no delete trigger", "DROP TRIGGER \"Varida_search_delete\""},
        {"an index that folds case",
         "DROP TABLE \"Varida_search\"; CREATE VIRTUAL TABLE \"Varida_search\" USING fts5(\"document\", content='', "
         "columnsize=0, detail=none, tokenize='trigram')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path);
        {
            rt::DataFile file(indexedFile());
            file.setPath(path);
            ASSERT_TRUE(file.create());
            ASSERT_TRUE(file.open()) << rt::PushErrorText();
            data_test::fillItem(file, 1, "walrus", "kw");
            ASSERT_TRUE(file.add());
            const auto found = file.searchCandidates("lru", 10);
            ASSERT_TRUE(found);
            EXPECT_TRUE(found->contains(1));
        }
        {
            rt::SqlConnection foreign;
            ASSERT_EQ(foreign.open(path, 0x2), 0);
            ASSERT_EQ(foreign.execute(c.change), 0) << foreign.errorMessage();
        }
        const std::string before = bytesOf(path);
        rt::DataFile file(indexedFile());
        file.setPath(path);
        EXPECT_FALSE(file.open());
        EXPECT_EQ(rt::LastErrorCode(), rt::ForeignFileError) << rt::PushErrorText();
        EXPECT_EQ(bytesOf(path), before);
    }
}

} // namespace

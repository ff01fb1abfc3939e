// The search index's documents and lookups: what becomes a separator, which search texts it can answer for,
// and queries that no search text can change the meaning of.
#include "platform/data/SearchIndex.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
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

TEST(SearchIndex, matchQueryQuotesEveryRun)
{
    EXPECT_EQ(si::matchQuery({"abc", "a\"b", "OR "}), "\"abc\" AND \"a\"\"b\" AND \"OR \"");
}

} // namespace

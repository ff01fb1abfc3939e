// The browse's search: case-insensitive, blanks in front and behind, the body with "Search Items", and the
// item number never matching as text.
#include "app/SearchFilter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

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

} // namespace

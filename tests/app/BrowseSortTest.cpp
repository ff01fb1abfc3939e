// Sorting the item browse by clicks on its column headers, as a user does it on the headless backend.
#include "ProgramTest.h"
#include "platform/runtime/Text.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using app_testing::Seed;

class BrowseSortTest : public app_testing::ProgramTest {};

struct SortCase {
    const char* what;
    const char* script;
};

TEST_F(BrowseSortTest, headerClicksSortMarkAndClear)
{
    seed({{"delta", "Banana", "", "Zulu"},
          {"alpha", "cherry", "", "Alpha body"},
          {"charlie", "Apple", "", "Mike"},
          {"bravo", "Banana", "", "{\\rtf1\\ansi {\\b Echo}\\par}"}});
    const SortCase cases[] = {
        {"a plain click sorts ascending and marks the header, again descending", R"(
expect-header ?BROWSE:1 "ID | Subject | Item File Name | Keywords | Item"
click-header ?BROWSE:1 2
expect-header ?BROWSE:1 "ID | Subject[+] | Item File Name | Keywords | Item"
expect-row ?BROWSE:1 1 "3 | Apple |  | charlie | Mike"
expect-row ?BROWSE:1 2 "1 | Banana |  | delta | Zulu"
expect-row ?BROWSE:1 4 "2 | cherry |  | alpha | Alpha body"
click-header ?BROWSE:1 2
expect-header ?BROWSE:1 "ID | Subject[-] | Item File Name | Keywords | Item"
expect-row ?BROWSE:1 1 "2 | cherry |  | alpha | Alpha body"
expect-row ?BROWSE:1 4 "3 | Apple |  | charlie | Mike"
)"},
        {"Ctrl adds a second column with both positions, and reverses it in place; a plain click keeps one", R"(
click-header ?BROWSE:1 2
click-header ?BROWSE:1 2
click-header ?BROWSE:1 1 with Ctrl
expect-header ?BROWSE:1 "ID[+2] | Subject[-1] | Item File Name | Keywords | Item"
expect-row ?BROWSE:1 2 "1 | Banana |  | delta | Zulu"
expect-row ?BROWSE:1 3 "4 | Banana |  | bravo | Echo"
click-header ?BROWSE:1 1 with Ctrl
expect-header ?BROWSE:1 "ID[-2] | Subject[-1] | Item File Name | Keywords | Item"
expect-row ?BROWSE:1 2 "4 | Banana |  | bravo | Echo"
expect-row ?BROWSE:1 3 "1 | Banana |  | delta | Zulu"
click-header ?BROWSE:1 2
expect-header ?BROWSE:1 "ID | Subject[+] | Item File Name | Keywords | Item"
expect-row ?BROWSE:1 1 "3 | Apple |  | charlie | Mike"
)"},
        {"Shift clears every mark and brings back ascending numbers", R"(
click-header ?BROWSE:1 3
click-header ?BROWSE:1 2 with Ctrl
expect-header ?BROWSE:1 "ID | Subject[+2] | Item File Name[+1] | Keywords | Item"
expect-row ?BROWSE:1 1 "3 | Apple |  | charlie | Mike"
click-header ?BROWSE:1 1 with Shift
expect-header ?BROWSE:1 "ID | Subject | Item File Name | Keywords | Item"
expect-row ?BROWSE:1 1 "1 | Banana |  | delta | Zulu"
expect-row ?BROWSE:1 4 "4 | Banana |  | bravo | Echo"
click-header ?BROWSE:1 3
expect-header ?BROWSE:1 "ID | Subject | Item File Name[+] | Keywords | Item"
)"},
        {"the Item column sorts by the text the user reads", R"(
resize-window "Browse KnowledgeBase Items" 2700 443
click-header ?BROWSE:1 5
expect-header ?BROWSE:1 "ID | Subject | Item File Name | Keywords | Item[+]"
expect-row ?BROWSE:1 1 "2 | cherry |  | alpha | Alpha body"
expect-row ?BROWSE:1 2 "4 | Banana |  | bravo | Echo"
expect-row ?BROWSE:1 4 "1 | Banana |  | delta | Zulu"
click-header ?BROWSE:1 4
expect-header ?BROWSE:1 "ID | Subject | Item File Name | Keywords[+] | Item"
expect-row ?BROWSE:1 1 "2 | cherry |  | alpha | Alpha body"
)"},
        {"a press dragged off the header sorts nothing; dragged back it sorts", R"(
press-header ?BROWSE:1 2
move-mouse ?BSSEARCH
release-mouse
expect-header ?BROWSE:1 "ID | Subject | Item File Name | Keywords | Item"
expect-row ?BROWSE:1 1 "1 | Banana |  | delta | Zulu"
press-header ?BROWSE:1 2
move-mouse ?BSSEARCH
move-over-header ?BROWSE:1 2
release-mouse
expect-header ?BROWSE:1 "ID | Subject[+] | Item File Name | Keywords | Item"
press-header ?BROWSE:1 3
move-mouse ?BSSEARCH
release-mouse
click-header ?BROWSE:1 2
expect-header ?BROWSE:1 "ID | Subject[-] | Item File Name | Keywords | Item"
)"},
        {"a press on a row selects it; a press on a resize border sorts nothing", R"(
click-cell ?BROWSE:1 3 2
expect-selected ?BROWSE:1 3
click-border ?BROWSE:1 2
expect-header ?BROWSE:1 "ID | Subject | Item File Name | Keywords | Item"
expect-row ?BROWSE:1 1 "1 | Banana |  | delta | Zulu"
)"},
        {"a search-narrowed list stays narrowed in the new order", R"(
type ?LOC:SEARCHSTRING "banana"
click ?BSSEARCH
expect-rows ?BROWSE:1 2
click-header ?BROWSE:1 1
click-header ?BROWSE:1 1
expect-header ?BROWSE:1 "ID[-] | Subject | Item File Name | Keywords | Item"
expect-rows ?BROWSE:1 2
expect-row ?BROWSE:1 1 "4 | Banana |  | bravo | Echo"
expect-row ?BROWSE:1 2 "1 | Banana |  | delta | Zulu"
)"},
        {"a new browse starts unsorted", R"(
click-header ?BROWSE:1 2
menu "File|Browse Knowledge Base"
window ""
expect-header ?BROWSE:1 "ID | Subject | Item File Name | Keywords | Item"
expect-row ?BROWSE:1 1 "1 | Banana |  | delta | Zulu"
)"},
    };
    for (const SortCase& c : cases) {
        SCOPED_TRACE(c.what);
        expectPasses(std::string("window \"Browse KnowledgeBase Items\"\n") + c.script);
    }
}

// The rows `show` printed last for the browse's list: the row's cells by row number, and the selected row.
struct ShownRows {
    std::map<int, std::string> cells;
    int selected = 0;
};

ShownRows lastShownRows(const std::string& transcript)
{
    ShownRows shown;
    std::istringstream lines(transcript);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("header: ") != std::string::npos) {
            shown = {};
        }
        // "  * 3: cells" for the selected row, "    3: cells" for the others.
        const bool selected = line.starts_with("  * ");
        if (!selected && !line.starts_with("    ")) {
            continue;
        }
        const std::size_t colon = line.find(": ", 4);
        const std::string number = colon == std::string::npos ? std::string() : line.substr(4, colon - 4);
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const int row = std::stoi(number);
        shown.cells[row] = line.substr(colon + 2);
        if (selected) {
            shown.selected = row;
        }
    }
    return shown;
}

// Item i has the subject "S" followed by 100 - i, so sorting by subject turns the numbers around.
std::vector<Seed> numberedItems(int count)
{
    std::vector<Seed> items;
    for (int i = 1; i <= count; ++i) {
        items.push_back({"k", "S" + std::to_string(100 - i), "", ""});
    }
    return items;
}

TEST_F(BrowseSortTest, theSortOrdersTheWholeFileNotOnePage_andInsertAndChangeKeepIt)
{
    seed(numberedItems(40));
    const SortCase cases[] = {
        {"the sort runs from the first item to the last of the whole file, not of one page", R"(
click-header ?BROWSE:1 2
key Home
expect-row ?BROWSE:1 1 "40 | S60 |  | k | "
expect-row ?BROWSE:1 2 "39 | S61 |  | k | "
key End
show
)"},
        {"an inserted item shows selected in its place in the sort", R"(
click-header ?BROWSE:1 2
click-header ?BROWSE:1 2
click ?INSERT:2
window "Record Will Be Added"
type ?ZOR:SUBJECT "S805"
click ?OK
window "Browse KnowledgeBase Items"
expect-header ?BROWSE:1 "ID | Subject[-] | Item File Name | Keywords | Item"
show
)"},
        {"a changed item shows selected in its new place in the sort", R"(
click-header ?BROWSE:1 2
click-header ?BROWSE:1 2
key Home
click ?CHANGE:2
window "Record Will Be Changed"
replace ?ZOR:SUBJECT "S655"
click ?OK
window "Browse KnowledgeBase Items"
expect-header ?BROWSE:1 "ID | Subject[-] | Item File Name | Keywords | Item"
show
)"},
    };
    const std::vector<std::vector<std::string>> expected = {
        {"2 | S98 |  | k |", "1 | S99 |  | k |", ""},
        {"19 | S81 |  | k |", "41 | S805 |  |  |", "20 | S80 |  | k |"},
        {"34 | S66 |  | k |", "1 | S655 |  | k |", "35 | S65 |  | k |"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const rt::ScenarioResult result =
            expectPasses(std::string("window \"Browse KnowledgeBase Items\"\n") + cases[i].script);
        const ShownRows shown = lastShownRows(result.transcript);
        ASSERT_GT(shown.selected, 0) << result.transcript;
        const auto cell = [&](int row) {
            const auto it = shown.cells.find(row);
            return it == shown.cells.end() ? std::string() : std::string(rt::trimBlanks(it->second));
        };
        // The row before may lie above the page the browse shows.
        if (shown.cells.count(shown.selected - 1) != 0) {
            EXPECT_EQ(cell(shown.selected - 1), expected[i][0]) << result.transcript;
        }
        EXPECT_EQ(cell(shown.selected), expected[i][1]) << result.transcript;
        EXPECT_EQ(cell(shown.selected + 1), expected[i][2]) << result.transcript;
    }
}

} // namespace

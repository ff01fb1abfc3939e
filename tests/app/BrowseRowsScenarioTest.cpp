// Scenario scripts reach rows of the item browse beyond the page it has read, as a person scrolls to them.
#include "ProgramTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

class BrowseRowsScenarioTest : public app_testing::ProgramTest {};

TEST_F(BrowseRowsScenarioTest, rowsBeyondTheReadPage_areScrolledIntoViewAndCountFromTheTop)
{
    std::vector<app_testing::Seed> items;
    for (int i = 1; i <= 60; ++i) {
        items.push_back({"key " + std::to_string(i), "Subject " + std::to_string(i), "", ""});
    }
    seed(items);
    expectPasses(R"(
window "Browse KnowledgeBase Items"
expect-row ?BROWSE:1 2 "2 | Subject 2 |  | key 2 |"
expect-row ?BROWSE:1 45 "45 | Subject 45 |  | key 45 |"
)");
    testing_support::Watchdog watchdog("a row beyond the last item", std::chrono::seconds(60));
    const auto result = rt::ScenarioRunner(app::ProgramMain).run(R"(
window "Browse KnowledgeBase Items"
expect-row ?BROWSE:1 61 "61"
)");
    EXPECT_FALSE(result.passed);
    EXPECT_NE(result.failure.find("has no row 61 (it has 60)"), std::string::npos) << result.failure;
}

TEST_F(BrowseRowsScenarioTest, allRows_areCountedToTheEndOfTheFileNotOnlyThePageRead)
{
    std::vector<app_testing::Seed> items;
    for (int i = 1; i <= 60; ++i) {
        items.push_back({"key " + std::to_string(i), "Subject " + std::to_string(i), "", ""});
    }
    seed(items);
    testing_support::Watchdog watchdog("counting every row", std::chrono::seconds(60));
    const auto held = rt::ScenarioRunner(app::ProgramMain).run(R"(
window "Browse KnowledgeBase Items"
expect-rows ?BROWSE:1 60
)");
    ASSERT_FALSE(held.passed) << "the browse reads the whole file at once, so the count below proves nothing";
    EXPECT_NE(held.failure.find("the list has "), std::string::npos) << held.failure;
    expectPasses(R"(
window "Browse KnowledgeBase Items"
expect-all-rows ?BROWSE:1 60
)");
    const auto wrong = rt::ScenarioRunner(app::ProgramMain).run(R"(
window "Browse KnowledgeBase Items"
expect-all-rows ?BROWSE:1 59
)");
    EXPECT_FALSE(wrong.passed);
    EXPECT_NE(wrong.failure.find("has 60 rows in all"), std::string::npos) << wrong.failure;
}

TEST_F(BrowseRowsScenarioTest, allRowsOfAnEmptyFile_areNone)
{
    expectPasses(R"(
window "Browse KnowledgeBase Items"
expect-all-rows ?BROWSE:1 0
)");
}

// The list shows eleven whole rows and part of the twelfth: a click there selects the item clicked, as on a
// desktop, where the list then scrolls it into view.
TEST_F(BrowseRowsScenarioTest, clickOnThePartlyShownLastRow_selectsThatItem)
{
    std::vector<app_testing::Seed> items;
    for (int i = 1; i <= 15; ++i) {
        items.push_back({"key " + std::to_string(i), "Subject " + std::to_string(i), "", ""});
    }
    seed(items);
    expectPasses(R"(
window "Browse KnowledgeBase Items"
click-cell ?BROWSE:1 12 2
click ?CHANGE:2
window "Record Will Be Changed"
expect-text ?ZOR:SUBJECT "Subject 12"
click ?CANCEL
)");
}

} // namespace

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

} // namespace

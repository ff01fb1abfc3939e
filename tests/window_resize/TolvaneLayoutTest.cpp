// The layout computation: edges moved by their percentages and truncated toward zero, anchoring to the
// window's right and bottom sides, the window grown until the controls fit, hidden controls, the two kept
// dimensions, and the cap on growth.
#include "ResizerFixture.h"
#include "platform/runtime/Properties.h"
#include "platform/runtime/PropertyTable.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace resize_testing;
using resize::RECT;

struct LayoutCase {
    const char* name;
    int width, height; // outer size when set up
    rt::Rect original; // the control in client pixels
    int x, y, w, h;    // percentages
    int dragWidth, dragHeight;
    RECT expected;
    int expectedWidth, expectedHeight; // outer size after the layout
};

std::ostream& operator<<(std::ostream& out, const LayoutCase& row)
{
    return out << row.name;
}

class TolvaneLayoutTest : public testing::TestWithParam<LayoutCase> {
protected:
    void TearDown() override { rt::ResetModules(); }
};

TEST_P(TolvaneLayoutTest, draggingTheBorderPlacesTheControlAndSizesTheWindow)
{
    const LayoutCase& row = GetParam();
    withWindow({0, 0, row.width, row.height}, [&](rt::Window& window) {
        window.control(First)->rect = row.original;
        TestResizer resizer;
        resizer.strategies = {{First, row.x, row.y, row.w, row.h}};
        resizer.Construct();
        resizer.Setup(window, 0, 0);
        pump(window, resizer);

        drag(window, row.dragWidth, row.dragHeight);
        pump(window, resizer);
        EXPECT_EQ(edges(window.control(First)->rect), row.expected);
        EXPECT_EQ(window.outer.width, row.expectedWidth);
        EXPECT_EQ(window.outer.height, row.expectedHeight);
        EXPECT_EQ(resizer.ISRESIZE, 0);
        resizer.Destroy();
    });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TolvaneLayoutTest,
    testing::Values(
        // 100 - 1.5 = 98.5 and -4 + 1.5 = -2.5 lose their fractions toward zero.
        LayoutCase{
            "leftEdgeTruncated", 400, 320, {100, 10, 20, 10}, 50, 0, 0, 0, 397, 320, {98, 10, 118, 20}, 397, 320},
        LayoutCase{"negativeLeftEdgeTruncatedTowardZero",
                   400,
                   320,
                   {-4, 10, 20, 10},
                   50,
                   0,
                   0,
                   0,
                   403,
                   320,
                   {-2, 10, 18, 20},
                   403,
                   320},
        // x + w = 100: the right edge keeps its distance from the window's right side whatever the left does.
        LayoutCase{
            "anchoredRightEdge", 400, 320, {10, 10, 100, 20}, 33, 0, 67, 0, 401, 320, {10, 10, 111, 30}, 401, 320},
        LayoutCase{"rightEdgeFromWidthPercentage",
                   400,
                   320,
                   {10, 10, 100, 20},
                   50,
                   0,
                   49,
                   0,
                   500,
                   320,
                   {60, 10, 209, 30},
                   500,
                   320},
        LayoutCase{"listStretchesBothWays",
                   400,
                   320,
                   {8, 30, 200, 100},
                   0,
                   0,
                   100,
                   100,
                   500,
                   420,
                   {8, 30, 308, 230},
                   500,
                   420},
        LayoutCase{"buttonFollowsTheBottomRightCorner",
                   400,
                   320,
                   {300, 250, 50, 20},
                   100,
                   100,
                   0,
                   0,
                   450,
                   340,
                   {350, 270, 400, 290},
                   450,
                   340},
        // Top 270 and bottom 290 in a window 320 high; at 40 high the top would be -10: the window grows by 10.
        LayoutCase{"bottomAnchoredControlGrowsTheWindow",
                   400,
                   320,
                   {10, 270, 50, 20},
                   0,
                   100,
                   0,
                   0,
                   400,
                   40,
                   {10, 0, 60, 20},
                   400,
                   50},
        LayoutCase{"rightAnchoredControlGrowsTheWindow",
                   400,
                   320,
                   {300, 10, 50, 10},
                   100,
                   0,
                   0,
                   0,
                   40,
                   320,
                   {0, 10, 50, 20},
                   100,
                   320}),
    [](const testing::TestParamInfo<LayoutCase>& row) { return std::string(row.param.name); });

class TolvaneLayoutRulesTest : public testing::Test {
protected:
    void TearDown() override { rt::ResetModules(); }
};

TEST_F(TolvaneLayoutRulesTest, hiddenControlsAreMovedAndStayHidden)
{
    withWindow({0, 0, 400, 320}, [](rt::Window& window) {
        window.control(Second)->rect = {300, 10, 20, 10};
        window.control(Second)->hidden = true;
        window.control(OnOtherTab)->rect = {300, 50, 20, 10};
        window.control(Third)->rect = {300, 70, 20, 10};
        TestResizer resizer;
        resizer.strategies = {{Second, 100, 0, 0, 0}, {OnOtherTab, 100, 0, 0, 0}, {Third, 100, 0, 0, 0}};
        resizer.Construct();
        resizer.Setup(window, 0, 0);
        drag(window, 450, 320);
        pump(window, resizer);
        for (int control : {Second, OnOtherTab, Third}) {
            EXPECT_EQ(window.control(control)->rect.x, 350) << control;
        }
        EXPECT_TRUE(window.control(Second)->hidden);
        EXPECT_FALSE(rt::IsControlVisible(window, *window.control(OnOtherTab)));
        EXPECT_TRUE(rt::IsControlVisible(window, *window.control(Third)));
        rt::SetWindowProperty(window, Sheet, PROP::ChoiceFeq, std::nullopt, std::to_string(OtherTab));
        EXPECT_TRUE(rt::IsControlVisible(window, *window.control(OnOtherTab))) << "shown again with its tab";
        resizer.Destroy();
    });
}

struct KeptCase {
    int type;
    int dragWidth, dragHeight;
    int expectedWidth, expectedHeight;
};

class TolvaneResizeTypeTest : public testing::TestWithParam<KeptCase> {
protected:
    void TearDown() override { rt::ResetModules(); }
};

TEST_P(TolvaneResizeTypeTest, theKeptDimensionComesBackWithTheCornerInPlace)
{
    withWindow({30, 40, 400, 320}, [](rt::Window& window) {
        window.control(First)->rect = {300, 250, 50, 20};
        TestResizer resizer;
        resizer.strategies = {{First, 100, 100, 0, 0}};
        resizer.Construct();
        resizer.Setup(window, 0, static_cast<std::uint8_t>(GetParam().type));
        EXPECT_EQ(rt::GetWindowProperty(window, 0, PROP::Max), "") << "no maximize button";
        drag(window, GetParam().dragWidth, GetParam().dragHeight);
        pump(window, resizer);
        EXPECT_EQ(window.outer, (rt::Rect{30, 40, GetParam().expectedWidth, GetParam().expectedHeight}));
        EXPECT_EQ(edges(window.control(First)->rect),
                  (RECT{300 + GetParam().expectedWidth - 400, 250 + GetParam().expectedHeight - 320,
                        350 + GetParam().expectedWidth - 400, 270 + GetParam().expectedHeight - 320}));
        EXPECT_EQ(resizer.ISRESIZE, 0);
        resizer.Destroy();
    });
}

INSTANTIATE_TEST_SUITE_P(Types, TolvaneResizeTypeTest,
                         testing::Values(KeptCase{1, 400, 360, 400, 320}, KeptCase{1, 450, 320, 450, 320},
                                         KeptCase{2, 450, 320, 400, 320}, KeptCase{2, 400, 360, 400, 360},
                                         KeptCase{0, 450, 360, 450, 360}));

TEST_F(TolvaneLayoutRulesTest, percentagesAboveOneHundredStopAfterTheRestartCap)
{
    // The right edge sits on the window's right side and moves by 101 % of the change: every enlargement
    // leaves it a pixel outside again.
    withWindow({0, 0, 400, 320}, [](rt::Window& window) {
        window.control(First)->rect = {380, 10, 20, 10};
        TestResizer resizer;
        resizer.strategies = {{First, 101, 0, 0, 0}};
        resizer.Construct();
        resizer.Setup(window, 0, 0);
        drag(window, 500, 320);
        pump(window, resizer);
        EXPECT_EQ(resizer.passes, resize::Tolvane::MaxRestarts + 1);
        EXPECT_EQ(window.outer.width, 500 + resize::Tolvane::MaxRestarts);
        EXPECT_EQ(edges(window.control(First)->rect), (RECT{582, 10, 602, 20})) << "the last pass's places";
        resizer.Destroy();
    });
}

TEST_F(TolvaneLayoutRulesTest, percentagesThatOutgrowEveryEnlargementStopAtTheLargestWindow)
{
    // 200 % of the change added to the width: the window would double its shortfall on every restart.
    withWindow({0, 0, 400, 320}, [](rt::Window& window) {
        window.control(First)->rect = {10, 10, 20, 10};
        TestResizer resizer;
        resizer.strategies = {{First, 0, 0, 200, 0}};
        resizer.Construct();
        resizer.Setup(window, 0, 0);
        drag(window, 800, 320);
        pump(window, resizer);
        EXPECT_LE(resizer.passes, resize::Tolvane::MaxRestarts + 1);
        EXPECT_EQ(window.outer.width, resize::Tolvane::MaxWindowExtent);
        EXPECT_EQ(window.control(First)->rect.width, 20 + 2 * (resize::Tolvane::MaxWindowExtent - 400));
        resizer.Destroy();
    });
}

} // namespace

// The browse's controls follow its size: what moves and what stretches when the user drags its border,
// the designed size as its minimum and in the settings file, and a browse reopened at a larger size.
#include "ProgramTest.h"
#include "platform/settings/ProfileValues.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <vector>

namespace {

class BrowseResizerTest : public app_testing::ProgramTest {
protected:
    static std::string stored(const char* entry) { return rt::GETINI("BrowseVarida", entry, "?", "varida.INI"); }
    static void store(const char* entry, const char* value)
    {
        ASSERT_TRUE(rt::WriteIniValue("BrowseVarida", entry, value, "varida.INI"));
    }
};

// Every control of the browse where it was designed (pixels of the client area), then 100 pixels wider,
// then 50 pixels taller as well. The list and the sheet stretch; the buttons and the search group with
// everything in it follow the bottom-right corner.
constexpr const char* Layouts = R"(
window "Browse KnowledgeBase Items"
resize-window "Browse KnowledgeBase Items" 716 443
expect-place ?BROWSE:1 12 49 675 202
expect-place ?CURRENTTAB 6 7 694 280
expect-place ?INSERT:2 465 257 74 23
expect-place ?CHANGE:2 544 257 74 23
expect-place ?DELETE:2 622 257 74 23
expect-place ?PRINT 111 293 74 23
expect-place ?CLOSE 543 291 74 23
expect-place ?HELP 622 291 74 23
expect-place ?BSGROUP 105 320 458 81
expect-place ?SEARCHSTRING:PROMPT 111 336 75 16
expect-place ?LOC:SEARCHSTRING 195 336 350 16
expect-place ?BSSEARCH 120 361 68 23
expect-place ?BSRESET 195 361 68 23
expect-place ?LOC:LEADSPACE 270 369 75 16
expect-place ?LOC:ADDSPACE 357 369 75 16
expect-place ?LOC:SEARCHMEMOS 441 369 21 16
expect-place ?PROMPT2 466 369 84 16
resize-window "Browse KnowledgeBase Items" 716 493
expect-place ?BROWSE:1 12 49 675 252
expect-place ?CURRENTTAB 6 7 694 330
expect-place ?INSERT:2 465 307 74 23
expect-place ?CLOSE 543 341 74 23
expect-place ?BSGROUP 105 370 458 81
expect-place ?BSRESET 195 411 68 23
expect-place ?LOC:LEADSPACE 270 419 75 16
expect-place ?PROMPT2 466 419 84 16
)";

// The designed places, which a window made as small as it goes comes back to.
constexpr const char* Designed = R"(
window "Browse KnowledgeBase Items"
expect-place ?BROWSE:1 12 49 575 202
expect-place ?CURRENTTAB 6 7 594 280
expect-place ?INSERT:2 365 257 74 23
expect-place ?HELP 522 291 74 23
expect-place ?BSGROUP 5 320 458 81
expect-place ?BSSEARCH 20 361 68 23
expect-place ?LOC:LEADSPACE 170 369 75 16
show
)";

TEST_F(BrowseResizerTest, widerAndTallerMoveTheButtonsAndStretchTheListButNeverBelowTheDesignedSize)
{
    expectPasses(std::string(Layouts) + "resize-window \"Browse KnowledgeBase Items\" 300 200\n" + Designed);
    const auto result = expectPasses(std::string("resize-window \"Browse KnowledgeBase Items\" 616 100\n") + Designed);
    EXPECT_NE(result.transcript.find("(MDI child) at -1,-1, size 616x443,"), std::string::npos) << result.transcript;
}

struct Shown {
    std::string name;
    int x, y, width, height;
};

// The controls a user sees and clicks (no sheet, tab or group, which hold others) of the last browse
// described in a transcript, and the size of its client area.
std::vector<Shown> shownControls(const std::string& transcript, int& clientWidth, int& clientHeight)
{
    const std::size_t last = transcript.rfind("window \"Browse KnowledgeBase Items\" (");
    std::istringstream lines(transcript.substr(last == std::string::npos ? 0 : last));
    static const std::set<std::string> kinds = {"BUTTON", "PROMPT", "CHECK", "LIST", "ENTRY", "STRING"};
    std::vector<Shown> shown;
    std::string line;
    std::getline(lines, line);
    const std::size_t client = line.find(", client ");
    clientWidth = clientHeight = 0;
    if (client == std::string::npos ||
        std::sscanf(line.c_str() + client, ", client %dx%d", &clientWidth, &clientHeight) != 2) {
        ADD_FAILURE() << "no client size in " << line;
    }
    // "  KIND NAME ... at X,Y, size WxH"; parsed by hand, as <regex> trips a false warning of the compiler.
    while (std::getline(lines, line) && line.rfind("  ", 0) == 0) {
        std::istringstream words(line);
        std::string kind, name;
        words >> kind >> name;
        const std::size_t at = line.rfind(" at ");
        Shown control{name, 0, 0, 0, 0};
        if (line[2] != ' ' && kinds.count(kind) != 0 && at != std::string::npos &&
            std::sscanf(line.c_str() + at, " at %d,%d, size %dx%d", &control.x, &control.y, &control.width,
                        &control.height) == 4) {
            shown.push_back(control);
        }
    }
    return shown;
}

TEST_F(BrowseResizerTest, noControlOverlapsAnotherAtAnySize)
{
    struct Size {
        int width, height;
    };
    // Designed; 100 wider; 104 taller; both; and far larger each way and both.
    for (const Size size : {Size{616, 443}, Size{716, 443}, Size{616, 547}, Size{716, 547}, Size{1400, 443},
                            Size{616, 1000}, Size{1400, 1000}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const auto result =
            expectPasses("window \"Browse KnowledgeBase Items\"\nresize-window \"Browse KnowledgeBase Items\" " +
                         std::to_string(size.width) + " " + std::to_string(size.height) + "\nshow\n");
        int clientWidth = 0;
        int clientHeight = 0;
        const std::vector<Shown> shown = shownControls(result.transcript, clientWidth, clientHeight);
        ASSERT_GE(shown.size(), 15u) << result.transcript;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const Shown& a = shown[i];
            EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.width <= clientWidth && a.y + a.height <= clientHeight)
                << a.name << " at " << a.x << "," << a.y << " size " << a.width << "x" << a.height
                << " does not lie inside the window's " << clientWidth << "x" << clientHeight;
            for (std::size_t j = i + 1; j < shown.size(); ++j) {
                const Shown& b = shown[j];
                const bool apart =
                    a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
                EXPECT_TRUE(apart) << a.name << " overlaps " << b.name;
            }
        }
    }
}

TEST_F(BrowseResizerTest, theDesignedSizeIsWrittenOnTheFirstRunOnly)
{
    expectPasses("expect-window \"Browse KnowledgeBase Items\"\n");
    EXPECT_EQ(stored("Tolvane:OrigWidth"), "616");
    EXPECT_EQ(stored("Tolvane:OrigHeight"), "443");

    // The same size written another way reads as equal, so a later run leaves the entries as they are.
    store("Tolvane:OrigWidth", "0616");
    expectPasses("expect-window \"Browse KnowledgeBase Items\"\n");
    EXPECT_EQ(stored("Tolvane:OrigWidth"), "0616");

    store("Tolvane:OrigHeight", "400");
    expectPasses("expect-window \"Browse KnowledgeBase Items\"\n");
    EXPECT_EQ(stored("Tolvane:OrigWidth"), "616") << "both are written when either differs";
    EXPECT_EQ(stored("Tolvane:OrigHeight"), "443");
}

TEST_F(BrowseResizerTest, aBrowseReopenedLargerIsLaidOutForItsSize)
{
    expectPasses(R"(
resize-window "Browse KnowledgeBase Items" 716 493
close-window "Browse KnowledgeBase Items"
)");
    EXPECT_EQ(stored("Tolvane:OrigWidth"), "616") << "the designed size, not the size it closed at";
    const auto result = expectPasses(R"(
window "Browse KnowledgeBase Items"
expect-place ?BROWSE:1 12 49 675 252
expect-place ?INSERT:2 465 307 74 23
expect-place ?BSSEARCH 120 411 68 23
expect-place ?LOC:LEADSPACE 270 419 75 16
show
)");
    EXPECT_NE(result.transcript.find("size 716x493,"), std::string::npos) << result.transcript;
}

} // namespace

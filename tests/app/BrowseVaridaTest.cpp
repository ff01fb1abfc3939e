// The program as a user drives it on the headless backend: the frame with its browse, the search, a
// second browse, the About window, and the places kept in the settings file.
#include "ProgramTest.h"
#include "app/ItemFiles.h"
#include "app/Procedures.h"
#include "app/ProgramModule.h"
#include "app/WindowResources.h"
#include "platform/headless/ScenarioRunner.h"
#include "platform/runtime/Process.h"
#include "platform/settings/ProfileValues.h"
#include "tests/support/RecordingBackend.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using app_testing::Seed;

class BrowseVaridaTest : public app_testing::ProgramTest {};

TEST_F(BrowseVaridaTest, frameOpensWithABrowseListingEveryItemInNumberOrder)
{
    seed({{"apple pie", "Recipes", "/tmp/a.txt", "sweet"}, {"Cat food", "Pets", "", ""}, {"zebra", "Zoo", "", ""}});
    expectPasses(R"(
expect-window "Varida 1.0"
window "Browse KnowledgeBase Items"
expect-rows ?BROWSE:1 3
expect-row ?BROWSE:1 1 "1 | Recipes | /tmp/a.txt | apple pie | sweet"
expect-row ?BROWSE:1 3 "3 | Zoo |  | zebra | "
expect-state ?BROWSE:1 focused
)");
}

TEST_F(BrowseVaridaTest, searchNarrowsTheListAndResetShowsEveryItemAgain)
{
    seed({{"the catalogue", "One", "", ""},
          {"concatenate", "Two", "", "a cat inside"},
          {"tomcat and dog", "Three", "", ""}});
    expectPasses(R"(
window "Browse KnowledgeBase Items"
type ?LOC:SEARCHSTRING "CAT"
click ?LOC:LEADSPACE
click ?BSSEARCH
expect-rows ?BROWSE:1 1
expect-row ?BROWSE:1 1 "1 | One |  | the catalogue | "
click ?LOC:SEARCHMEMOS
click ?BSSEARCH
expect-rows ?BROWSE:1 2
click ?BSRESET
expect-rows ?BROWSE:1 3
expect-text ?LOC:SEARCHSTRING ""
expect-state ?LOC:LEADSPACE unchecked
expect-state ?LOC:SEARCHMEMOS checked
)");
}

TEST_F(BrowseVaridaTest, itemColumnAndSearchItemsUseTheBodysReadableTextNotItsRtf)
{
    seed({{"alpha", "One", "", "{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;}\\cf1 Hello\\par}"},
          {"beta", "Two", "", "{\\rtf1\\ansi Go to {\\b Paris}\\par}"},
          {"gamma", "Three", "", "{\\rtf1\\ansi The red door\\par}"},
          {"delta", "Four", "", "compare prices"}});
    expectPasses(R"(
window "Browse KnowledgeBase Items"
expect-row ?BROWSE:1 1 "1 | One |  | alpha | Hello"
expect-row ?BROWSE:1 2 "2 | Two |  | beta | Go to Paris"
click ?LOC:SEARCHMEMOS
type ?LOC:SEARCHSTRING "par"
click ?BSSEARCH
expect-rows ?BROWSE:1 2
expect-row ?BROWSE:1 1 "2 | Two |  | beta | Go to Paris"
expect-row ?BROWSE:1 2 "4 | Four |  | delta | compare prices"
replace ?LOC:SEARCHSTRING "red"
click ?BSSEARCH
expect-rows ?BROWSE:1 1
expect-row ?BROWSE:1 1 "3 | Three |  | gamma | The red door"
)");
}

TEST_F(BrowseVaridaTest, searchForALetterDoesNotMatchItemNumbers)
{
    std::vector<Seed> items(70, Seed{"xyz", "", "", ""});
    seed(items);
    expectPasses(R"(
window "Browse KnowledgeBase Items"
type ?LOC:SEARCHSTRING "a"
click ?BSSEARCH
expect-rows ?BROWSE:1 0
)");
}

TEST_F(BrowseVaridaTest, twoBrowsesSearchIndependently)
{
    seed({{"alpha", "A", "", ""}, {"beta", "B", "", ""}});
    expectPasses(R"(
menu "File|Browse Knowledge Base"
type ?LOC:SEARCHSTRING "beta"
click ?BSSEARCH
expect-rows ?BROWSE:1 1
close-window "Browse KnowledgeBase Items"
window "Browse KnowledgeBase Items"
expect-rows ?BROWSE:1 2
)");
}

TEST_F(BrowseVaridaTest, withoutASelectedItemChangeDeleteAndPrintDoNothing)
{
    expectPasses(R"(
window "Browse KnowledgeBase Items"
expect-rows ?BROWSE:1 0
click ?CHANGE:2
click ?DELETE:2
click ?PRINT
expect-rows ?BROWSE:1 0
)");
}

TEST_F(BrowseVaridaTest, aboutWindowClosesOnLeftRightAndDoubleClicks_losingTheFocus_andAfterFiveSeconds)
{
    expectPasses(R"(
menu "About|About Varida"
expect-text ?STRING2 "Varida"
click ?STRING3 with Center
expect-window ""
click ?STRING3
expect-no-window ""
menu "About|About Varida"
click ?STRING3 with Right
expect-no-window ""
menu "About|About Varida"
double-click ?STRING3
expect-no-window ""
menu "About|About Varida"
window "Browse KnowledgeBase Items"
click ?LOC:SEARCHSTRING
expect-no-window ""
menu "About|About Varida"
wait 5300
expect-no-window ""
)");
}

TEST_F(BrowseVaridaTest, searchWithABlankTextKeepsTheNarrowedList)
{
    seed({{"alpha", "A", "", ""}, {"beta", "B", "", ""}});
    expectPasses(R"(
window "Browse KnowledgeBase Items"
type ?LOC:SEARCHSTRING "beta"
click ?BSSEARCH
expect-rows ?BROWSE:1 1
replace ?LOC:SEARCHSTRING "   "
click ?BSSEARCH
expect-rows ?BROWSE:1 1
)");
}

TEST_F(BrowseVaridaTest, windowPlacesAreSavedAtCloseAndRestoredAtTheNextOpen)
{
    expectPasses(R"(
move-window "Browse KnowledgeBase Items" 30 20
move-window "Varida 1.0" 12 8
menu "About|About Varida"
move-window "" 40 40
close-window ""
)");
    for (const char* section : {"Main", "BrowseVarida", "about"}) {
        EXPECT_EQ(rt::GETINI(section, "Maximize", "?", "varida.INI"), "No") << section;
    }
    EXPECT_EQ(rt::GETINI("BrowseVarida", "XPos", "?", "varida.INI"), "20");
    EXPECT_NE(rt::GETINI("BrowseVarida", "Width", "?", "varida.INI"), "?");
    EXPECT_EQ(rt::GETINI("about", "Width", "?", "varida.INI"), "?") << "the About window cannot be resized";
    expectPasses(R"(
window "Browse KnowledgeBase Items"
show
)");
    const std::string x = rt::GETINI("Main", "XPos", "?", "varida.INI");
    EXPECT_EQ(x, "8") << "the frame came back where it was and was saved there again";
}

} // namespace

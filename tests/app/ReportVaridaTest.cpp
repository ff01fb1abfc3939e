// The item reports as a user runs them: every item from the frame's menu, the selected item from the
// browse, an empty file, Cancel, long bodies, and the progress window's place.
#include "ProgramTest.h"
#include "app/ItemFiles.h"
#include "app/ItemReport.h"
#include "app/Procedures.h"
#include "app/ProgramModule.h"
#include "app/WindowResources.h"
#include "platform/headless/HeadlessProcess.h"
#include "platform/headless/ScenarioRunner.h"
#include "platform/runtime/Process.h"
#include "platform/settings/ProfileValues.h"
#include "tests/support/RecordingBackend.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

using app_testing::Seed;

// The texts of a report in drawing order, page after page.
std::vector<std::string> printedTexts(const rt::PageModel& report)
{
    std::vector<std::string> texts;
    for (const rt::ReportPage& page : report.pages) {
        for (const rt::PageItem& item : page.items) {
            if (item.kind == rt::PageItem::Kind::Text && !item.text.empty()) {
                texts.push_back(item.text);
            }
        }
    }
    return texts;
}

std::ptrdiff_t countOf(const std::vector<std::string>& texts, std::string_view text)
{
    return std::count(texts.begin(), texts.end(), text);
}

std::ptrdiff_t indexOf(const std::vector<std::string>& texts, std::string_view text)
{
    const auto found = std::find(texts.begin(), texts.end(), text);
    return found == texts.end() ? -1 : found - texts.begin();
}

// Keeps the last place each "Report Varida" window was shown at before it closed.
class PlacesBackend : public testing_support::RecordingBackend {
public:
    void show(std::shared_ptr<const rt::WindowSnapshot> snapshot) override
    {
        if (snapshot->caption == "Report Varida") {
            const std::lock_guard lock(m_placesMutex);
            m_lastPlace = snapshot->outer;
        }
        RecordingBackend::show(std::move(snapshot));
    }
    std::optional<rt::Rect> lastPlace()
    {
        const std::lock_guard lock(m_placesMutex);
        return m_lastPlace;
    }

private:
    std::mutex m_placesMutex;
    std::optional<rt::Rect> m_lastPlace;
};

class ReportVaridaTest : public app_testing::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        app::TakeFinishedReports();
    }

    // Runs a report procedure in place of the frame, with nobody at the screen; answers its response.
    static int runAlone(rt::Backend& backend, const std::function<void()>& procedure)
    {
        testing_support::Watchdog watchdog("report run", std::chrono::seconds(60));
        int response = -1;
        rt::RunProcess(backend, [&] {
            app::RunProgram([&] {
                procedure();
                response = app::Thread().ResponseFromCallee;
            });
        });
        return response;
    }

    // The selected item of a browse: its number in the record buffer.
    static std::function<void()> reportOfItem(std::int32_t id)
    {
        return [id] {
            app::ItemRecordBuffer().ID = id;
            app::ReportVarida();
        };
    }
};

TEST_F(ReportVaridaTest, printAllFromTheMenu_printsEveryItemInAscendingNumberWithItsFieldsAndBody)
{
    seed({{"kw one", "Subject one", "/tmp/one.txt", "Body of the first"},
          {"kw two", "Subject two", "/tmp/two.txt", "Body of the second"},
          {"kw three", "Subject three", "", "Body of the third"}});
    expectPasses(R"(
menu "File|Print All Items In Knowledge Base"
wait 1000
expect-no-window "Report Varida"
)");
    const std::vector<rt::PageModel> reports = app::TakeFinishedReports();
    ASSERT_EQ(reports.size(), 1U);
    const std::vector<std::string> texts = printedTexts(reports[0]);
    for (const char* title : {"ID", "Keywords", "Subject", "File Location:"}) {
        EXPECT_EQ(countOf(texts, title), 3) << title;
    }
    const std::vector<std::vector<std::string>> expected = {
        {"1", "kw one", "Subject one", "/tmp/one.txt", "Body of the first"},
        {"2", "kw two", "Subject two", "/tmp/two.txt", "Body of the second"},
        {"3", "kw three", "Subject three", "Body of the third"},
    };
    std::ptrdiff_t previous = -1;
    for (const auto& item : expected) {
        for (const std::string& value : item) {
            EXPECT_EQ(countOf(texts, value), 1) << value;
        }
        const std::ptrdiff_t at = indexOf(texts, item[2]);
        EXPECT_GT(at, previous) << item[2] << " comes after the item before it";
        previous = at;
    }
}

TEST_F(ReportVaridaTest, printFromTheBrowse_printsOnlyTheSelectedItemAmongLookAlikes)
{
    seed({{"same", "Same subject", "", "first body"},
          {"same", "Same subject", "", "second body"},
          {"same", "Same subject", "", "third body"}});
    expectPasses(R"(
window "Browse KnowledgeBase Items"
click-cell ?BROWSE:1 2 1
click ?PRINT
wait 1000
expect-no-window "Report Varida"
expect-rows ?BROWSE:1 3
)");
    const std::vector<rt::PageModel> reports = app::TakeFinishedReports();
    ASSERT_EQ(reports.size(), 1U);
    const std::vector<std::string> texts = printedTexts(reports[0]);
    EXPECT_EQ(countOf(texts, "ID"), 1);
    EXPECT_EQ(countOf(texts, "2"), 1);
    EXPECT_EQ(countOf(texts, "second body"), 1);
    EXPECT_EQ(countOf(texts, "first body"), 0);
    EXPECT_EQ(countOf(texts, "third body"), 0);
}

TEST_F(ReportVaridaTest, emptyFile_showsNoRecordsAndPrintsNothing)
{
    expectPasses(R"(
answer "There are no records available to process." Ok
menu "File|Print All Items In Knowledge Base"
wait 1000
expect-message "No Records"
expect-no-window "Report Varida"
)");
    EXPECT_TRUE(app::TakeFinishedReports().empty());
}

TEST_F(ReportVaridaTest, selectedItemDeletedElsewhere_showsNoRecordsAndAnswersCancelled)
{
    seed({{"a", "A", "", "only"}});
    testing_support::RecordingBackend backend;
    EXPECT_EQ(runAlone(backend, reportOfItem(7)), 2);
    ASSERT_EQ(backend.messages().size(), 1U);
    EXPECT_EQ(backend.messages()[0].caption, "No Records");
    EXPECT_TRUE(app::TakeFinishedReports().empty());
}

TEST_F(ReportVaridaTest, cancelDuringReading_answersCancelledAndPrintsNothing)
{
    seed(std::vector<Seed>(400, Seed{"k", "s", "", "b"}));
    testing_support::Watchdog watchdog("cancel run", std::chrono::seconds(90));
    std::atomic<int> response{-1};
    rt::HeadlessProcess process([&] {
        app::ReportVaridaAll();
        response = app::Thread().ResponseFromCallee;
    });
    rt::InputSimulator& user = process.simulator();
    user.useWindow("Report Varida");
    std::string progress;
    while (progress.empty()) {
        user.pause(std::chrono::milliseconds(20));
        progress = user.control(*user.window(), "?PROGRESS:PCTTEXT").screenText;
    }
    EXPECT_NE(progress, "100% Complete") << "the reading had not ended when Cancel was pressed";
    user.click("?PROGRESS:CANCEL");
    process.finish();
    EXPECT_EQ(response.load(), 2);
    EXPECT_TRUE(app::TakeFinishedReports().empty());
}

TEST_F(ReportVaridaTest, bodyLongerThanAPage_printsWholeOverSeveralPages)
{
    std::string body;
    for (int line = 1; line <= 150; ++line) {
        body += "line " + std::to_string(line) + "\r\n";
    }
    seed({{"long", "Long item", "", body}});
    testing_support::RecordingBackend backend;
    EXPECT_EQ(runAlone(backend, app::ReportVaridaAll), 1);
    const std::vector<rt::PageModel> reports = app::TakeFinishedReports();
    ASSERT_EQ(reports.size(), 1U);
    EXPECT_GT(reports[0].pages.size(), 1U);
    const std::vector<std::string> texts = printedTexts(reports[0]);
    std::ptrdiff_t previous = -1;
    for (int line = 1; line <= 150; ++line) {
        const std::string text = "line " + std::to_string(line);
        ASSERT_EQ(countOf(texts, text), 1) << text;
        const std::ptrdiff_t at = indexOf(texts, text);
        EXPECT_GT(at, previous) << text;
        previous = at;
    }
}

TEST(ItemReportBody, eachLineIsAParagraph_whateverItsLineEnd)
{
    struct Row {
        const char* body;
        std::vector<std::string> paragraphs;
    };
    const Row rows[] = {
        {"", {}},
        {"one line", {"one line"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\rc", {"a", "b", "c"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
    };
    for (const Row& row : rows) {
        const rt::ReportText text = app::BodyToReportText(row.body);
        std::vector<std::string> paragraphs;
        for (const rt::ReportParagraph& paragraph : text.paragraphs) {
            std::string joined;
            for (const rt::ReportRun& run : paragraph.runs) {
                joined += run.text;
            }
            paragraphs.push_back(joined);
        }
        EXPECT_EQ(paragraphs, row.paragraphs) << row.body;
    }
}

TEST(ItemReportBody, richTextKeepsItsParagraphsAlignmentAndLook)
{
    const std::string body = R"({\rtf1\ansi{\fonttbl{\f0 Arial;}{\f1 Courier New;}}{\colortbl;\red255\green0\blue0;})"
                             R"(\pard\qc\f0\fs24 Plain \b bold\b0\par\pard\f1\fs20\i\cf1 red italic\par})";
    const rt::ReportText text = app::BodyToReportText(body);
    ASSERT_EQ(text.paragraphs.size(), 2u);
    EXPECT_EQ(text.paragraphs[0].alignment, rt::ReportAlignment::Center);
    ASSERT_EQ(text.paragraphs[0].runs.size(), 2u);
    EXPECT_EQ(text.paragraphs[0].runs[0].text, "Plain ");
    EXPECT_FALSE(text.paragraphs[0].runs[0].font.bold);
    EXPECT_EQ(text.paragraphs[0].runs[1].text, "bold");
    EXPECT_TRUE(text.paragraphs[0].runs[1].font.bold);
    EXPECT_EQ(text.paragraphs[0].runs[1].font.points, 12);
    ASSERT_EQ(text.paragraphs[1].runs.size(), 1u);
    const rt::ReportRun& red = text.paragraphs[1].runs[0];
    EXPECT_EQ(red.text, "red italic");
    EXPECT_EQ(red.font.name, "Courier New");
    EXPECT_TRUE(red.font.italic);
    EXPECT_EQ(red.font.colour, 0xFF0000u);
}

TEST_F(ReportVaridaTest, progressWindowComesBackAtItsSavedPlace)
{
    struct Row {
        const char* section;
        std::function<void()> procedure;
    };
    const Row rows[] = {{"ReportVarida", reportOfItem(1)}, {"ReportVaridaAll", app::ReportVaridaAll}};
    seed({{"a", "A", "", "only"}});
    for (const Row& row : rows) {
        // Dialog units: 40 x 24 are 60 x 39 pixels.
        ASSERT_TRUE(rt::WriteIniValue(row.section, "Maximize", "No", "varida.INI"));
        ASSERT_TRUE(rt::WriteIniValue(row.section, "XPos", "40", "varida.INI"));
        ASSERT_TRUE(rt::WriteIniValue(row.section, "YPos", "24", "varida.INI"));
        PlacesBackend backend;
        EXPECT_EQ(runAlone(backend, row.procedure), 1) << row.section;
        const std::optional<rt::Rect> place = backend.lastPlace();
        ASSERT_TRUE(place) << row.section;
        EXPECT_EQ(place->x, 60) << row.section;
        EXPECT_EQ(place->y, 39) << row.section;
        EXPECT_EQ(rt::GETINI(row.section, "XPos", "?", "varida.INI"), "40") << row.section;
        EXPECT_EQ(app::TakeFinishedReports().size(), 1U) << row.section;
    }
}

} // namespace

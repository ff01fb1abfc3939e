// Every item printed from the print preview to a PDF file, read back as text.
#include "ProgramTest.h"
#include "app/ItemReport.h"
#include "app/Procedures.h"
#include "app/ProgramModule.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/qt/PagePainter.h"
#include "platform/runtime/Process.h"
#include "platform/settings/ProfileValues.h"
#include "tests/support/PdfText.h"
#include "tests/support/Watchdog.h"

#include <QByteArray>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using testing_support::havePdfToText;
using testing_support::pdfText;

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

class ReportPdfTest : public app_testing::ProgramTest {
protected:
    // The PDF writer draws with Qt's fonts, which need a GUI application, even without a display.
    static void SetUpTestSuite()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "app_pdf_tests";
        static char* argv[] = {name, nullptr};
        static QGuiApplication application(argc, argv);
    }

    void SetUp() override
    {
        ProgramTest::SetUp();
        app::TakeFinishedReports();
    }
};

TEST_F(ReportPdfTest, printAllThroughThePreview_writesEveryItemInOrderToThePdf)
{
    if (!havePdfToText()) {
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }
    // Bodies without "fi" or "fl": the PDF keeps the font's ligatures, which pdftotext gives back as one sign.
    seed({{"kw one", "Subject one", "/tmp/one.txt", "Body of item one"},
          {"kw two", "Subject two", "/tmp/two.txt", "Body of item two"},
          {"kw three", "Subject three", "", "Body of item three"}});
    const std::string pdf = (m_folder / "items.pdf").string();
    rt::HeadlessBackend backend;
    backend.setPdfWriter(rt::qt::WritePdf);
    backend.answerPreview(pdf);

    {
        testing_support::Watchdog watchdog("report to PDF", std::chrono::seconds(60));
        rt::RunProcess(backend, [&] { app::RunProgram([] { app::ReportVaridaAll(); }); });
    }

    const std::vector<rt::PreviewRequest> previews = backend.previews();
    ASSERT_EQ(previews.size(), 1U);
    EXPECT_TRUE(previews[0].maximized);
    EXPECT_TRUE(previews[0].allowZoom);
    EXPECT_EQ(previews[0].zoom, 100);
    ASSERT_NE(previews[0].pages, nullptr);
    const std::vector<rt::PageModel> finished = app::TakeFinishedReports();
    ASSERT_EQ(finished.size(), 1U);
    EXPECT_EQ(printedTexts(*previews[0].pages), printedTexts(finished[0]));
    EXPECT_TRUE(backend.failures().empty());
    EXPECT_EQ(rt::GETINI("_PreviewWindow_", "Maximize", "", "varida.INI"), "Yes");

    const std::string text = pdfText(pdf);
    std::size_t previous = 0;
    for (const char* value : {"kw one", "Subject one", "/tmp/one.txt", "Body of item one", "kw two", "Subject two",
                              "/tmp/two.txt", "Body of item two", "kw three", "Subject three", "Body of item three"}) {
        const std::size_t at = text.find(value, previous);
        EXPECT_NE(at, std::string::npos) << value << " in order in:\n" << text;
        if (at != std::string::npos) {
            previous = at;
        }
    }
}

TEST_F(ReportPdfTest, scriptedPreviewAnswers_areTakenByTheReportsPreview)
{
    seed({{"kw", "Subject", "", "Body"}});
    // A scripted answer that no preview takes fails the scenario.
    for (const char* answer : {"print-preview \"unused.pdf\"", "close-preview"}) {
        SCOPED_TRACE(answer);
        expectPasses(std::string(answer) + R"(
menu "File|Print All Items In Knowledge Base"
wait 1000
expect-no-window "Report Varida"
)");
        EXPECT_EQ(app::TakeFinishedReports().size(), 1U);
    }
}

} // namespace

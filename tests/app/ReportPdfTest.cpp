// Every item printed from the print preview to a PDF file, read back as text.
#include "ProgramTest.h"
#include "app/ItemReport.h"
#include "app/Procedures.h"
#include "app/ProgramModule.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/qt/PagePainter.h"
#include "platform/qt/QtTypesetter.h"
#include "platform/rtf/RtfReader.h"
#include "platform/runtime/Process.h"
#include "platform/settings/ProfileValues.h"
#include "tests/support/PdfText.h"
#include "tests/support/RtfSamples.h"
#include "tests/support/Watchdog.h"

#include <QByteArray>
#include <QColor>
#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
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
    // Item two's texts hold "fi", "fl" and "ff", which fonts print as ligatures unless told not to; a path
    // copied from the PDF must be the stored one.
    seed({{"kw one", "Subject one", "/tmp/one.txt", "Body of item one"},
          {"kw two fields", "Subject two office", "/tmp/files/two-flow.txt", "Body of the first flat office file"},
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
    for (const char* value : {"kw one", "Subject one", "/tmp/one.txt", "Body of item one", "kw two fields",
                              "Subject two office", "/tmp/files/two-flow.txt", "Body of the first flat office file",
                              "kw three", "Subject three", "Body of item three"}) {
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

namespace {

// The list sample followed by enough plain lines to fill more than a page.
std::string longListBody()
{
    std::string body = testing_support::rtfSample("listtable.rtf");
    body.erase(body.find_last_of('}'));
    for (int line = 1; line <= 70; ++line) {
        body += "\\pard\\plain\\f0\\fs24 Line " + std::to_string(line) + " of the long body\\par\n";
    }
    return body + "}";
}

bool overlap(const rt::ReportRect& a, const rt::ReportRect& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Pixels of about that colour in the first page rendered by pdftoppm.
int pixelsOf(const std::string& pdf, const std::string& png, QColor colour)
{
    const std::string command = "pdftoppm -png -r 100 -f 1 -l 1 -singlefile '" + pdf + "' '" + png + "'";
    if (std::system(command.c_str()) != 0) {
        ADD_FAILURE() << command;
        return 0;
    }
    const QImage page(QString::fromStdString(png + ".png"));
    int count = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor pixel = page.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) < 70 && std::abs(pixel.green() - colour.green()) < 70 &&
                std::abs(pixel.blue() - colour.blue()) < 70) {
                ++count;
            }
        }
    }
    return count;
}

} // namespace

TEST_F(ReportPdfTest, richBody_printsAsTheEditorSetsIt_wordsInOrder_labelsPresent_noOverlap_nextPage)
{
    if (!havePdfToText()) {
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }
    seed({{"lists", "A body from a word processor", "", longListBody()}});
    const std::string pdf = (m_folder / "body.pdf").string();
    rt::HeadlessBackend backend;
    backend.setPdfWriter(rt::qt::WritePdf);
    backend.setTypesetter(std::make_shared<rt::qt::QtTypesetter>());
    backend.answerPreview(pdf);
    {
        testing_support::Watchdog watchdog("rich body to PDF", std::chrono::seconds(60));
        rt::RunProcess(backend, [&] { app::RunProgram([] { app::ReportVaridaAll(); }); });
    }
    const std::vector<rt::PageModel> finished = app::TakeFinishedReports();
    ASSERT_EQ(finished.size(), 1U);
    const rt::PageModel& report = finished[0];
    ASSERT_GE(report.pages.size(), 2U) << "a long body continues on the next page";

    for (std::size_t number = 0; number < report.pages.size(); ++number) {
        std::vector<const rt::PageItem*> texts;
        for (const rt::PageItem& item : report.pages[number].items) {
            if (item.kind == rt::PageItem::Kind::Text && !item.text.empty()) {
                texts.push_back(&item);
            }
        }
        for (std::size_t i = 0; i < texts.size(); ++i) {
            for (std::size_t j = i + 1; j < texts.size(); ++j) {
                EXPECT_FALSE(overlap(texts[i]->rect, texts[j]->rect))
                    << "page " << number + 1 << ": \"" << texts[i]->text << "\" and \"" << texts[j]->text << "\"";
            }
        }
    }

    const std::string text = pdfText(pdf);
    const std::size_t pageBreak = text.find('\f');
    ASSERT_NE(pageBreak, std::string::npos);
    // Every word in order, one blank between words whatever their look, each label before its paragraph.
    std::size_t previous = 0;
    for (const char* expected :
         {"Heading in Arial", "Plain words then bold, italic, underlined, red, highlighted and monospace after it.",
          "1. First numbered", "a. Lettered below it", "1. Second numbered", "\u2022 Bulleted entry",
          "Caf\u00e9 na\u00efve", "\u03b1\u03b2\u03b3", "mixed scripts", "Line 1 of the long body",
          "Line 70 of the long body"}) {
        const std::size_t at = text.find(expected, previous);
        EXPECT_NE(at, std::string::npos) << expected << " in order in:\n" << text;
        if (at != std::string::npos) {
            previous = at;
        }
    }
    EXPECT_GT(text.find("Line 70 of the long body"), pageBreak);
    EXPECT_LT(text.find("Heading in Arial"), pageBreak);

    const std::string png = (m_folder / "body").string();
    EXPECT_GT(pixelsOf(pdf, png, QColor(255, 255, 0)), 20) << "the highlight";
    EXPECT_GT(pixelsOf(pdf, png, QColor(255, 0, 0)), 5) << "the red word";
}

} // namespace

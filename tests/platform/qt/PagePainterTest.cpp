// Report pages through Qt: a PDF file read back as text, and the preview window's zoom, place and answer.
#include "platform/qt/PagePainter.h"

#include "platform/qt/PreviewWindow.h"
#include "tests/support/PdfText.h"

#include <QAction>
#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

rt::PageItem textAt(int x, int y, std::string text, bool bold = false)
{
    rt::PageItem item;
    item.rect = {x, y, 4000, 200};
    item.text = std::move(text);
    item.font.bold = bold;
    return item;
}

rt::PageModel sample()
{
    rt::PageModel model;
    rt::ReportPage first;
    first.items.push_back(textAt(250, 850, "Keywords", true));
    first.items.push_back(textAt(1875, 850, "Grüße aus Köln"));
    rt::PageItem box;
    box.kind = rt::PageItem::Kind::Box;
    box.rect = {250, 1200, 7750, 500};
    box.lineWidth = 10;
    first.items.push_back(box);
    rt::ReportPage second;
    second.items.push_back(textAt(250, 850, "Second sheet"));
    second.items.push_back(textAt(250, 1100, "\ud55c\uad6d\uc5b4 \ubcf8\ubb38"));
    second.items.push_back(textAt(250, 1350, "office files and flows"));
    model.pages = {first, second};
    return model;
}

using testing_support::havePdfToText;
using testing_support::pdfText;

class PagePainterTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("varida-pages-" + std::to_string(::getpid()) + "-" +
                                                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    fs::path m_folder;
};

TEST_F(PagePainterTest, writePdf_printsEveryPageWithItsTexts)
{
    if (!havePdfToText()) {
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }
    const std::string pdf = (m_folder / "report.pdf").string();

    ASSERT_TRUE(rt::qt::WritePdf(sample(), pdf));

    const std::string text = pdfText(pdf);
    const std::size_t pageBreak = text.find('\f');
    ASSERT_NE(pageBreak, std::string::npos) << text;
    const std::string first = text.substr(0, pageBreak);
    EXPECT_NE(first.find("Keywords"), std::string::npos) << text;
    EXPECT_NE(first.find("Grüße aus Köln"), std::string::npos) << text;
    EXPECT_EQ(first.find("Second sheet"), std::string::npos) << text;
    EXPECT_NE(text.find("Second sheet", pageBreak), std::string::npos) << text;
    // Korean prints in a font that has its letters, and "fi", "ff" and "fl" stay two letters each.
    EXPECT_NE(text.find("\ud55c\uad6d\uc5b4 \ubcf8\ubb38", pageBreak), std::string::npos) << text;
    EXPECT_NE(text.find("office files and flows", pageBreak), std::string::npos) << text;
}

TEST_F(PagePainterTest, writePdf_intoMissingFolder_fails)
{
    EXPECT_FALSE(rt::qt::WritePdf(sample(), (m_folder / "no such folder" / "report.pdf").string()));
}

TEST_F(PagePainterTest, pageSize_isA4_unlessAnItemReachesBeyond)
{
    rt::ReportPage page = sample().pages[0];
    EXPECT_NEAR(rt::qt::PageSizeInches(page).height(), 11.693, 0.001);
    page.items.push_back(textAt(9000, 12000, "far out"));
    EXPECT_DOUBLE_EQ(rt::qt::PageSizeInches(page).width(), 13.0);
    EXPECT_DOUBLE_EQ(rt::qt::PageSizeInches(page).height(), 12.2);
}

class PreviewWindowTest : public testing::Test {
protected:
    // Closed windows delete themselves later; this is later.
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // A preview window as the backend makes it; `answer` is set when it closes.
    rt::qt::PreviewWindow* open(rt::PreviewRequest request)
    {
        request.pages = std::make_shared<const rt::PageModel>(sample());
        auto* window = new rt::qt::PreviewWindow(request, m_printer, [this](rt::PreviewAnswer a) { answer = a; });
        window->show();
        QApplication::processEvents();
        return window;
    }

    static QAction* action(QWidget* window, const char* name) { return window->findChild<QAction*>(name); }

    QPrinter m_printer;
    std::optional<rt::PreviewAnswer> answer;
};

TEST_F(PreviewWindowTest, zoomButtons_stepAndStayWithinLimits)
{
    rt::PreviewRequest request;
    request.zoom = 100;
    rt::qt::PreviewWindow* window = open(request);

    action(window, "zoomIn")->trigger();
    EXPECT_EQ(window->zoom(), 125);
    action(window, "zoomOut")->trigger();
    action(window, "zoomOut")->trigger();
    EXPECT_EQ(window->zoom(), 80);
    window->setZoom(10000);
    EXPECT_EQ(window->zoom(), rt::qt::PreviewWindow::MaxZoom);
    window->setZoom(0);
    EXPECT_EQ(window->zoom(), rt::qt::PreviewWindow::MinZoom);
    window->close();
}

TEST_F(PreviewWindowTest, userZoomNotAllowed_disablesTheZoomButtons)
{
    rt::PreviewRequest request;
    request.allowZoom = false;
    rt::qt::PreviewWindow* window = open(request);

    EXPECT_FALSE(action(window, "zoomIn")->isEnabled());
    EXPECT_FALSE(action(window, "fitWidth")->isEnabled());
    EXPECT_TRUE(action(window, "print")->isEnabled());
    window->close();
}

TEST_F(PreviewWindowTest, closing_answersNotPrintedWithThePlaceItHad)
{
    rt::PreviewRequest request;
    request.place = {30, 40, 640, 480};
    rt::qt::PreviewWindow* window = open(request);
    EXPECT_EQ(window->size(), QSize(640, 480));

    action(window, "close")->trigger();
    QApplication::processEvents();

    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->printed);
    EXPECT_FALSE(answer->maximized);
    EXPECT_EQ(answer->place.width, 640);
    EXPECT_EQ(answer->place.height, 480);
}

TEST_F(PreviewWindowTest, maximizedRequest_opensMaximized_andSaysSoWhenClosed)
{
    rt::PreviewRequest request;
    request.maximized = true;
    rt::qt::PreviewWindow* window = open(request);
    EXPECT_TRUE(window->isMaximized());

    window->close();
    QApplication::processEvents();

    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->maximized);
}

TEST_F(PreviewWindowTest, printAcceptedToAPdfFile_printsThePagesAndAnswersWhere)
{
    if (!havePdfToText()) {
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }
    const fs::path folder = fs::temp_directory_path() / ("varida-preview-print-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string pdf = (folder / "preview.pdf").string();
    m_printer.setOutputFileName(QString::fromStdString(pdf));
    rt::qt::PreviewWindow* window = open({});

    action(window, "print")->trigger();
    QApplication::processEvents();
    auto* dialog = window->findChild<QPrintDialog*>("previewPrint");
    ASSERT_NE(dialog, nullptr);
    dialog->accept();
    QApplication::processEvents();

    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->printed);
    EXPECT_EQ(answer->pdfPath, pdf);
    EXPECT_NE(pdfText(pdf).find("Second sheet"), std::string::npos);
    fs::remove_all(folder);
}

} // namespace

// The print preview asks the backend with the pages and its kept place, prints through the backend's
// answer, and keeps the place it closed at.
#include "platform/classlib/PrintPreview.h"

#include "platform/classlib/SettingsFile.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/runtime/Process.h"
#include "platform/settings/ProfileValues.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* Section = "_PreviewWindow_";

rt::PageModel twoPages()
{
    rt::PageModel model;
    for (const char* text : {"first page", "second page"}) {
        rt::ReportPage page;
        rt::PageItem item;
        item.rect = {250, 850, 2000, 167};
        item.text = text;
        page.items.push_back(item);
        model.pages.push_back(page);
    }
    return model;
}

class PrintPreviewTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("varida-preview-" + std::to_string(::getpid()) + "-" +
                                                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        m_ini = (m_folder / "varida.INI").string();
        m_settings.Setup(m_ini);
    }
    void TearDown() override
    {
        m_settings.Teardown();
        fs::remove_all(m_folder);
    }

    void keep(std::string_view entry, std::string_view value)
    {
        ASSERT_TRUE(rt::WriteIniValue(Section, entry, value, m_ini));
    }
    std::string kept(std::string_view entry) const { return rt::GETINI(Section, entry, "(missing)", m_ini); }

    // Displays the pages once on a program run of its own; answers what Display returned.
    bool display(cl::PrintPreview& preview, const rt::PageModel& pages)
    {
        testing_support::Watchdog watchdog("print preview", std::chrono::seconds(30));
        bool printed = false;
        rt::RunProcess(m_backend, [&] { printed = preview.Display(pages); });
        return printed;
    }

    fs::path m_folder;
    std::string m_ini;
    cl::SettingsFile m_settings;
    rt::HeadlessBackend m_backend;
};

TEST_F(PrintPreviewTest, requestCarriesThePagesSettingsAndKeptPlace_andClosingKeepsThePlace)
{
    keep("Maximize", "No");
    keep("XPos", "40");
    keep("YPos", "50");
    keep("Width", "700");
    keep("Height", "500");
    cl::PrintPreview preview;
    preview.UseSettingsFile(m_settings);
    preview.ZOOM = 150;
    preview.ALLOWUSERZOOM = 1;
    m_backend.answerPreview({});

    EXPECT_FALSE(display(preview, twoPages()));

    const std::vector<rt::PreviewRequest> shown = m_backend.previews();
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_NE(shown[0].pages, nullptr);
    ASSERT_EQ(shown[0].pages->pages.size(), 2u);
    EXPECT_EQ(shown[0].pages->pages[1].items.at(0).text, "second page");
    EXPECT_EQ(shown[0].place, (rt::Rect{40, 50, 700, 500}));
    EXPECT_FALSE(shown[0].maximized);
    EXPECT_TRUE(shown[0].allowZoom);
    EXPECT_EQ(shown[0].zoom, 150);
    EXPECT_TRUE(preview.PrintedPdf().empty());
    EXPECT_EQ(kept("XPos"), "40");
    EXPECT_EQ(kept("Height"), "500");
    EXPECT_TRUE(m_backend.failures().empty());
}

TEST_F(PrintPreviewTest, maximizeOpensMaximized_andKeepsOnlyThatTheWindowWasMaximized)
{
    cl::PrintPreview preview;
    preview.UseSettingsFile(m_settings);
    preview.MAXIMIZE = 1;

    display(preview, twoPages());

    ASSERT_EQ(m_backend.previews().size(), 1u);
    EXPECT_TRUE(m_backend.previews()[0].maximized);
    EXPECT_FALSE(m_backend.previews()[0].allowZoom);
    EXPECT_EQ(m_backend.previews()[0].place, (rt::Rect{-1, -1, -1, -1}));
    EXPECT_EQ(kept("Maximize"), "Yes");
    EXPECT_EQ(kept("XPos"), "(missing)");
}

TEST_F(PrintPreviewTest, unreadableKeptPlace_leavesThePlaceToTheBackend)
{
    keep("XPos", "left");
    keep("YPos", "-20");
    keep("Width", "0");
    keep("Height", "400");
    cl::PrintPreview preview;
    preview.UseSettingsFile(m_settings);

    display(preview, twoPages());

    ASSERT_EQ(m_backend.previews().size(), 1u);
    EXPECT_EQ(m_backend.previews()[0].place, (rt::Rect{-1, -1, -1, -1}));
}

TEST_F(PrintPreviewTest, printAnswer_writesThePagesThroughTheWriter_orReportsTheFailure)
{
    struct Row {
        const char* name;
        bool writerSucceeds;
        bool printed;
    };
    for (const Row& row : {Row{"writer succeeds", true, true}, Row{"writer fails", false, false}}) {
        SCOPED_TRACE(row.name);
        rt::HeadlessBackend backend;
        std::vector<std::string> written;
        backend.setPdfWriter([&](const rt::PageModel& pages, const std::string& path) {
            written.push_back(path + ":" + std::to_string(pages.pages.size()));
            return row.writerSucceeds;
        });
        const std::string pdf = (m_folder / "out.pdf").string();
        backend.answerPreview(pdf);
        cl::PrintPreview preview;
        bool printed = false;
        testing_support::Watchdog watchdog("print preview", std::chrono::seconds(30));
        rt::RunProcess(backend, [&] { printed = preview.Display(twoPages()); });

        EXPECT_EQ(printed, row.printed);
        EXPECT_EQ(written, std::vector<std::string>{pdf + ":2"});
        EXPECT_EQ(preview.PrintedPdf(), row.printed ? pdf : "");
        EXPECT_EQ(backend.failures().empty(), row.writerSucceeds);
    }
}

} // namespace

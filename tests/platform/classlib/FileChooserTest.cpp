// The file chooser: what it asks the backend for, what it answers, and the working directory afterwards.
#include "platform/classlib/FileChooser.h"

#include "platform/runtime/Process.h"
#include "tests/support/RecordingBackend.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;

// Answers the file dialog with a fixed text after moving the working directory, as some dialogs do.
class ChoosingBackend : public testing_support::RecordingBackend {
public:
    std::string chooseFile(const rt::FileRequest& request) override
    {
        asked = request;
        fs::current_path(elsewhere);
        return answer;
    }

    rt::FileRequest asked;
    std::string answer;
    fs::path elsewhere;
};

class FileChooserTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_previous = fs::current_path();
        m_folder = fs::temp_directory_path() / ("varida-chooser-" + std::to_string(::getpid()));
        fs::create_directories(m_folder / "start");
        fs::create_directories(m_folder / "elsewhere");
        fs::current_path(m_folder / "start");
        backend.elsewhere = m_folder / "elsewhere";
    }
    void TearDown() override
    {
        fs::current_path(m_previous);
        fs::remove_all(m_folder);
    }

    std::string choose(const std::function<void(cl::FileChooser&)>& prepare, bool keepDirectory)
    {
        std::string chosen;
        testing_support::Watchdog watchdog("file chooser");
        rt::RunProcess(backend, [&] {
            cl::FileChooser chooser;
            chooser.Setup();
            prepare(chooser);
            chosen = chooser.Choose(keepDirectory);
        });
        return chosen;
    }

    ChoosingBackend backend;
    fs::path m_folder;
    fs::path m_previous;
};

TEST_F(FileChooserTest, choose_asksWithTheTitleAndFiltersAndAnswersTheFullPath)
{
    backend.answer = "/tmp/notes/file.txt";
    const std::string chosen = choose(
        [](cl::FileChooser& chooser) {
            chooser.AddFilter("All Files", "*.*");
            chooser.AddFilter("Texts", "*.txt;*.md");
            chooser.WINDOWTITLE = "Select File Name";
        },
        true);
    EXPECT_EQ(chosen, "/tmp/notes/file.txt");
    EXPECT_EQ(backend.asked.title, "Select File Name");
    ASSERT_EQ(backend.asked.filters.size(), 2u);
    EXPECT_EQ(backend.asked.filters[1].description, "Texts");
    EXPECT_EQ(backend.asked.filters[1].pattern, "*.txt;*.md");
    EXPECT_FALSE(backend.asked.save);
}

TEST_F(FileChooserTest, setup_givesTheDefaultTitleAndForgetsEarlierFilters)
{
    choose(
        [](cl::FileChooser& chooser) {
            chooser.AddFilter("Old", "*.old");
            chooser.Setup();
        },
        true);
    EXPECT_EQ(backend.asked.title, "Select A File");
    EXPECT_TRUE(backend.asked.filters.empty());
}

TEST_F(FileChooserTest, cancelledDialog_answersAnEmptyText)
{
    backend.answer = "";
    EXPECT_EQ(choose([](cl::FileChooser&) {}, true), "");
}

TEST_F(FileChooserTest, keepDirectory_restoresTheWorkingDirectory_otherwiseTheDialogsChangeStays)
{
    backend.answer = "/tmp/a.txt";
    choose([](cl::FileChooser&) {}, true);
    EXPECT_EQ(fs::current_path(), m_folder / "start");
    choose([](cl::FileChooser&) {}, false);
    EXPECT_EQ(fs::current_path(), m_folder / "elsewhere");
}

TEST_F(FileChooserTest, relativeAnswer_isTakenAgainstTheFolderTheDialogStartedFrom)
{
    backend.answer = "sub/../notes.txt";
    EXPECT_EQ(choose([](cl::FileChooser&) {}, true), (m_folder / "start" / "notes.txt").string());
}

} // namespace

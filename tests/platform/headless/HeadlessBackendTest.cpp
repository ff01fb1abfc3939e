// The headless backend on its own: scripted dialog answers, failures for unexpected dialogs, and the
// snapshots it keeps.
#include "platform/headless/HeadlessBackend.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

rt::MessageRequest confirm()
{
    rt::MessageRequest request;
    request.caption = "Confirm";
    request.text = "Delete the item?|It cannot be undone.";
    request.buttons = rt::BUTTON::Yes | rt::BUTTON::No;
    request.defaultButton = rt::BUTTON::No;
    return request;
}

TEST(HeadlessBackend, messageBoxes_takeTheFirstMatchingAnswerOrFailWithTheirText)
{
    struct Row {
        const char* what;
        std::vector<std::pair<std::string, int>> answers;
        int expected;
        const char* failure; // empty: none
        std::size_t unused;
    };
    const Row rows[] = {
        {"matched by caption", {{"confirm", rt::BUTTON::Yes}}, rt::BUTTON::Yes, "", 0},
        {"matched across a line break", {{"item? It cannot", rt::BUTTON::Yes}}, rt::BUTTON::Yes, "", 0},
        {"first matching answer", {{"Other", rt::BUTTON::Ok}, {"Delete", rt::BUTTON::Yes}}, rt::BUTTON::Yes, "", 1},
        {"no answer", {}, rt::BUTTON::No, "an unexpected message box \"Confirm\": Delete the item?", 0},
        {"only others", {{"Save", rt::BUTTON::Yes}}, rt::BUTTON::No, "an unexpected message box", 1},
        {"button not offered", {{"Delete", rt::BUTTON::Cancel}}, rt::BUTTON::No, "offers no button Cancel", 0},
    };
    for (const auto& row : rows) {
        rt::HeadlessBackend backend;
        for (const auto& [match, button] : row.answers) {
            backend.answerMessage(match, button);
        }
        EXPECT_EQ(backend.showMessage(confirm()), row.expected) << row.what;
        const auto failures = backend.failures();
        if (std::string(row.failure).empty()) {
            EXPECT_TRUE(failures.empty()) << row.what;
        } else {
            ASSERT_EQ(failures.size(), 1U) << row.what;
            EXPECT_THAT(failures[0], HasSubstr(row.failure)) << row.what;
        }
        EXPECT_EQ(backend.unusedAnswers().size(), row.unused) << row.what;
        ASSERT_EQ(backend.dialogCount(), 1U) << row.what;
        EXPECT_EQ(backend.dialogs()[0].button, row.expected) << row.what;
    }
}

TEST(HeadlessBackend, fileChoosersAndPrinterSetup_areAnsweredInTurnAndCancelledWhenUnexpected)
{
    rt::HeadlessBackend backend;
    backend.answerFile("/tmp/items.txt");
    backend.answerFile("");
    backend.answerMessage("Print Setup", rt::BUTTON::Ok);
    rt::FileRequest request;
    request.title = "Open";

    EXPECT_EQ(backend.chooseFile(request), "/tmp/items.txt");
    EXPECT_EQ(backend.chooseFile(request), "");
    EXPECT_TRUE(backend.printerSetup(0));
    EXPECT_TRUE(backend.failures().empty());

    EXPECT_EQ(backend.chooseFile(request), "");
    EXPECT_FALSE(backend.printerSetup(0));
    EXPECT_THAT(backend.failures(), ElementsAre(HasSubstr("file chooser \"Open\""), HasSubstr("printer set-up")));
}

TEST(HeadlessBackend, snapshots_areKeptPerWindowInFrontOrderAndForgottenWhenRemoved)
{
    rt::HeadlessBackend backend;
    const auto make = [](rt::WindowId id, const char* caption) {
        auto snapshot = std::make_shared<rt::WindowSnapshot>();
        snapshot->id = id;
        snapshot->caption = caption;
        return snapshot;
    };
    backend.show(make(1, "First"));
    backend.show(make(2, "Second"));
    backend.show(make(1, "First again"));
    backend.raise(1);
    backend.raise(7);

    const auto captions = [&] {
        std::vector<std::string> result;
        for (const auto& window : backend.windows()) {
            result.push_back(window->caption);
        }
        return result;
    };
    EXPECT_THAT(captions(), ElementsAre("Second", "First again"));
    backend.remove(2);
    EXPECT_THAT(captions(), ElementsAre("First again"));
    EXPECT_EQ(backend.window(2), nullptr);
}

TEST(HeadlessBackend, describedDialog_showsLinesButtonsAndAnswer)
{
    rt::HeadlessBackend backend;
    backend.showMessage(confirm());

    EXPECT_EQ(rt::DescribeDialog(backend.dialogs()[0]), "message box \"Confirm\":\n"
                                                        "    Delete the item?\n"
                                                        "    It cannot be undone.\n"
                                                        "  buttons Yes, No (default No), answered No"
                                                        " (no answer was scripted)\n");
}

} // namespace

// The window controller's roads as a person takes them through a browse and its item form: insert, change,
// delete and cancel with their questions, the history key, and the run of a window; the step scale.
#include "platform/classlib/WindowController.h"

#include "ControllerFixture.h"
#include "platform/classlib/ErrorReporter.h"
#include "platform/classlib/FileAccess.h"
#include "platform/classlib/FileRelations.h"
#include "platform/classlib/StepScale.h"
#include "platform/runtime/Backend.h"
#include "platform/runtime/Text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace controller_test {

namespace {

using testing::ElementsAre;

class WindowControllerTest : public ControllerTest {
protected:
    std::string shownText(const char* caption, const char* control)
    {
        const auto window = simulator().findWindow(caption);
        return window ? simulator().control(*window, control).screenText : std::string("(no window)");
    }
    int focusOf(const char* caption)
    {
        const auto window = simulator().findWindow(caption);
        return window ? window->focus : -1;
    }
    // How many message boxes were captioned `caption`.
    int asked(const char* caption)
    {
        const auto dialogs = backend().dialogs();
        return static_cast<int>(std::count_if(dialogs.begin(), dialogs.end(),
                                              [&](const rt::DialogRecord& d) { return d.caption == caption; }));
    }
    std::string subjectOf(int id) { return readItem(path(), id).subject.str(); }
};

TEST_F(WindowControllerTest, insertCompleted_writesTheItemAndTheNextFormRecallsItWithTheHistoryKey)
{
    start(30);
    simulator().click("?INSERT");
    simulator().useWindow(InsertCaption);
    EXPECT_EQ(std::stoi(shownText(InsertCaption, "?ID")), 31) << "priming numbers the item before the form";
    simulator().replace("?KEYWORDS", "alpha beta");
    simulator().type("?SUBJECT", "Fresh");
    simulator().click("?OK");
    useBrowse();
    EXPECT_THAT(program->calls(), ElementsAre("1/1 -> 1"));
    EXPECT_EQ(subjectOf(31), "Fresh");
    EXPECT_EQ(selectedId(), 31) << describeList();

    simulator().click("?INSERT");
    simulator().useWindow(InsertCaption);
    EXPECT_EQ(rt::CLIP(shownText(InsertCaption, "?KEYWORDS")), "");
    simulator().click("?KEYWORDS");
    simulator().key("Ctrl+H");
    EXPECT_EQ(rt::CLIP(shownText(InsertCaption, "?KEYWORDS")), "alpha beta");
    EXPECT_EQ(rt::CLIP(shownText(InsertCaption, "?SUBJECT")), "") << "only the field of the control comes back";

    backend().answerMessage("Changes will be lost!", rt::BUTTON::Yes);
    simulator().click("?CANCEL");
    useBrowse();
    EXPECT_EQ(countItems(path()), 31);
}

TEST_F(WindowControllerTest, cancelledInsert_asksOnlyAfterAChangeAndRemovesThePrimedItem)
{
    start(30);
    simulator().click("?INSERT");
    simulator().useWindow(InsertCaption);
    simulator().click("?CANCEL");
    useBrowse();
    EXPECT_EQ(backend().dialogCount(), 0u) << "an untouched form closes without a question";
    EXPECT_EQ(countItems(path()), 30);

    simulator().click("?INSERT");
    simulator().useWindow(InsertCaption);
    simulator().type("?SUBJECT", "Not wanted");
    backend().answerMessage("Changes will be lost!", rt::BUTTON::No);
    simulator().click("?CANCEL");
    ASSERT_NE(simulator().findWindow(InsertCaption), nullptr) << "No keeps the form open";
    EXPECT_EQ(focusOf(InsertCaption), ID) << "the focus goes to the first field that can take it";

    backend().answerMessage("Changes will be lost!", rt::BUTTON::Yes);
    simulator().closeWindow(InsertCaption); // closing the window takes the same road
    useBrowse();
    EXPECT_EQ(simulator().findWindow(InsertCaption), nullptr);
    EXPECT_EQ(asked("Changes will be lost!"), 2);
    EXPECT_THAT(program->calls(), ElementsAre("1/1 -> 2", "1/1 -> 2"));
    EXPECT_EQ(countItems(path()), 30);
    EXPECT_EQ(readItem(path(), 31).id, 0);
}

TEST_F(WindowControllerTest, insertRefusedByADuplicateKey_keepsTheFormOpenAtItsFirstField)
{
    start(30);
    simulator().click("?INSERT");
    simulator().useWindow(InsertCaption);
    simulator().replace("?ID", "3");
    simulator().type("?SUBJECT", "Clash");
    backend().answerMessage("Duplicate Key", rt::BUTTON::Ok);
    simulator().click("?OK");
    ASSERT_NE(simulator().findWindow(InsertCaption), nullptr);
    EXPECT_EQ(asked("Duplicate Key"), 1);
    EXPECT_EQ(focusOf(InsertCaption), ID);

    backend().answerMessage("Changes will be lost!", rt::BUTTON::Yes);
    simulator().click("?CANCEL");
    useBrowse();
    EXPECT_EQ(countItems(path()), 30) << "the primed item is removed again";
    EXPECT_EQ(subjectOf(3), "Subject 0003");
}

TEST_F(WindowControllerTest, changeByDoubleClick_writesTheFormAndShowsTheItemSelected)
{
    start(30);
    clickId(5, true);
    simulator().useWindow(ChangeCaption);
    EXPECT_EQ(rt::CLIP(shownText(ChangeCaption, "?SUBJECT")), "Subject 0005");
    simulator().replace("?SUBJECT", "Changed five");
    simulator().click("?OK");
    useBrowse();
    EXPECT_THAT(program->calls(), ElementsAre("1/2 -> 1"));
    EXPECT_EQ(subjectOf(5), "Changed five");
    EXPECT_EQ(selectedId(), 5);
    EXPECT_EQ(selectedCells().at(1), "Changed five");
}

TEST_F(WindowControllerTest, changeThatCannotBeWritten_asksToTryAgainUntilTheUserGivesUp)
{
    start(30);
    clickId(5, true);
    simulator().useWindow(ChangeCaption);
    simulator().replace("?ID", "7");
    backend().answerMessage("Duplicate Key", rt::BUTTON::Ok);
    backend().answerMessage("Record Update Error", rt::BUTTON::Yes);
    backend().answerMessage("Duplicate Key", rt::BUTTON::Ok);
    backend().answerMessage("Record Update Error", rt::BUTTON::Cancel);
    simulator().click("?OK");
    ASSERT_NE(simulator().findWindow(ChangeCaption), nullptr) << "Cancel keeps the form open";
    EXPECT_EQ(asked("Record Update Error"), 2) << "Yes tried again";
    EXPECT_EQ(focusOf(ChangeCaption), ID);

    backend().answerMessage("Duplicate Key", rt::BUTTON::Ok);
    backend().answerMessage("Record Update Error", rt::BUTTON::No);
    simulator().click("?OK");
    useBrowse();
    EXPECT_EQ(simulator().findWindow(ChangeCaption), nullptr) << "No closes the form";
    EXPECT_EQ(asked("Changes will be lost!"), 0) << "giving up needs no second question";
    EXPECT_THAT(program->calls(), ElementsAre("1/2 -> 2"));
    EXPECT_EQ(subjectOf(5), "Subject 0005");
    EXPECT_EQ(subjectOf(7), "Subject 0007");
    EXPECT_EQ(selectedId(), 5);
}

struct DeleteCase {
    const char* name;
    int id;
    int answer;
    int selectedAfter;
    int itemsAfter;
    const char* call;
};

class WindowControllerDeleteTest : public WindowControllerTest, public testing::WithParamInterface<DeleteCase> {};

TEST_P(WindowControllerDeleteTest, deleteRequest_asksAndDeletesWithoutShowingTheForm)
{
    const DeleteCase& row = GetParam();
    start(30);
    if (row.id > ShownRows) {
        simulator().key("End");
    }
    clickId(row.id);
    backend().answerMessage("Confirm Delete", row.answer);
    simulator().key("Delete");
    EXPECT_EQ(asked("Confirm Delete"), 1);
    EXPECT_EQ(program->lastFormShown(), 0) << "a delete request never opens the form";
    EXPECT_THAT(program->calls(), ElementsAre(row.call));
    EXPECT_EQ(countItems(path()), row.itemsAfter);
    EXPECT_EQ(selectedId(), row.selectedAfter) << describeList();
}

INSTANTIATE_TEST_SUITE_P(Answers, WindowControllerDeleteTest,
                         testing::Values(DeleteCase{"yes_selectsTheNextItem", 4, rt::BUTTON::Yes, 5, 29, "1/3 -> 1"},
                                         DeleteCase{"no_keepsTheItem", 4, rt::BUTTON::No, 4, 30, "1/3 -> 2"},
                                         DeleteCase{"yesOnTheLast_selectsTheOneBefore", 30, rt::BUTTON::Yes, 29, 29,
                                                    "1/3 -> 1"}),
                         [](const testing::TestParamInfo<DeleteCase>& param) { return param.param.name; });

struct SaveCase {
    const char* name;
    int answer;
    const char* subjectAfter;
    const char* call;
};

class WindowControllerSaveTest : public WindowControllerTest, public testing::WithParamInterface<SaveCase> {};

TEST_P(WindowControllerSaveTest, cancelWithTheSaveQuestion_savesOrDropsTheChanges)
{
    Setting setting;
    setting.cancelAction = 3;
    start(10, setting);
    clickId(2, true);
    simulator().useWindow(ChangeCaption);
    simulator().replace("?SUBJECT", "Saved on close");
    backend().answerMessage("Save Record", GetParam().answer);
    simulator().click("?CANCEL");
    useBrowse();
    EXPECT_EQ(simulator().findWindow(ChangeCaption), nullptr);
    EXPECT_THAT(program->calls(), ElementsAre(GetParam().call));
    EXPECT_EQ(subjectOf(2), GetParam().subjectAfter);
}

INSTANTIATE_TEST_SUITE_P(Answers, WindowControllerSaveTest,
                         testing::Values(SaveCase{"yes", rt::BUTTON::Yes, "Saved on close", "1/2 -> 1"},
                                         SaveCase{"no", rt::BUTTON::No, "Subject 0002", "1/2 -> 2"}),
                         [](const testing::TestParamInfo<SaveCase>& param) { return param.param.name; });

// The run of a window, without a window: what Execute does when the set-up gives up.
class GivingUp : public cl::WindowController {
public:
    explicit GivingUp(int setupResult) : m_setupResult(setupResult) {}
    int Setup() override
    {
        if (const int result = WindowController::Setup(); result != 0) {
            return result;
        }
        return m_setupResult;
    }
    int Teardown() override
    {
        lastTeardown = WindowController::Teardown();
        ++teardowns;
        return lastTeardown;
    }
    void RunEventLoop() override { ++loops; }

    int teardowns = 0;
    int lastTeardown = -1;
    int loops = 0;

private:
    int m_setupResult;
};

TEST(WindowControllerRunTest, execute_runsTheLoopOnlyAfterASuccessfulSetupAndAlwaysTearsDown)
{
    GivingUp refused(5);
    refused.RESPONSE = 1;
    EXPECT_EQ(refused.Execute(), 1);
    EXPECT_EQ(refused.loops, 0);
    EXPECT_EQ(refused.teardowns, 1);
    EXPECT_EQ(refused.lastTeardown, 0);
    EXPECT_NE(refused.Teardown(), 0) << "a second teardown finds nothing to tear down";

    GivingUp running(0);
    EXPECT_EQ(running.Execute(), cl::Response::Cancelled) << "no response counts as cancelled";
    EXPECT_EQ(running.loops, 1);
    EXPECT_EQ(running.teardowns, 1);
}

struct PrepareCase {
    const char* name;
    int request;
    int deleteAction;
    int result;
    int response;
    bool deleted;
};

class PrepareUpdateTest : public testing::TestWithParam<PrepareCase> {};

TEST_P(PrepareUpdateTest, prepareUpdate_deletesOnADeleteRequestWithoutTheForm)
{
    const PrepareCase& row = GetParam();
    data_test::TemporaryFolder folder;
    const std::string file = folder.file("Varida.sqlite3");
    addItems(file, 3);
    {
        rt::DataFile data(data_test::itemFile());
        data.setPath(file);
        cl::ErrorReporter errors;
        cl::FileAccess access;
        access.Setup(data, errors);
        access.RegisterKey(data_test::idKey, "ID KEY", true);
        cl::FileRelations relations;
        relations.Setup(access, 1);
        ASSERT_EQ(relations.OpenFiles(), 0);
        data_test::itemOf(data).id = 2;
        ASSERT_EQ(access.Fetch(data_test::idKey), 0);

        cl::WindowController controller;
        controller.REQUEST = row.request;
        controller.DELETEACTION = row.deleteAction;
        controller.PRIMARY = &relations;
        EXPECT_EQ(controller.PrepareUpdate() != 0, row.result != 0);
        EXPECT_EQ(controller.RESPONSE, row.response);
        relations.CloseFiles();
        access.Teardown();
    }
    EXPECT_EQ(readItem(file, 2).id == 0, row.deleted);
}

INSTANTIATE_TEST_SUITE_P(Requests, PrepareUpdateTest,
                         testing::Values(PrepareCase{"deleteWithoutAsking", cl::Request::Delete, 4, 1, 1, true},
                                         PrepareCase{"deleteShownFirst", cl::Request::Delete, 1, 0, 0, false},
                                         PrepareCase{"insert", cl::Request::Insert, 4, 0, 2, false},
                                         PrepareCase{"change", cl::Request::Change, 4, 0, 0, false}),
                         [](const testing::TestParamInfo<PrepareCase>& param) { return param.param.name; });

struct PercentCase {
    const char* name;
    int flags;
    std::int64_t first;
    std::int64_t last;
    std::int64_t value;
    int percent;
};

class StepScaleTest : public testing::TestWithParam<PercentCase> {};

TEST_P(StepScaleTest, percent_placesAKeyValueBetweenTheFirstAndLastRecord)
{
    const PercentCase& row = GetParam();
    cl::StepScale scale;
    scale.Setup(row.flags);
    scale.SetLimits(row.first, row.last);
    EXPECT_EQ(scale.Percent(row.value), row.percent);
}

constexpr int progress = cl::StepScale::Progress;

INSTANTIATE_TEST_SUITE_P(Values, StepScaleTest,
                         testing::Values(PercentCase{"halfway", progress, 1, 201, 101, 50},
                                         PercentCase{"limitsGivenLastFirst", progress, 201, 1, 51, 25},
                                         PercentCase{"belowTheFirst", progress, 10, 20, 5, 0},
                                         PercentCase{"beyondTheLast", progress, 10, 20, 99, 100},
                                         PercentCase{"oneRecord", progress, 7, 7, 7, 100},
                                         PercentCase{"wholeRange", progress, INT64_MIN, INT64_MAX, INT64_MAX, 100},
                                         PercentCase{"browseScale", cl::StepScale::KeyOrder, 1, 201, 101, 0}),
                         [](const testing::TestParamInfo<PercentCase>& param) { return param.param.name; });

} // namespace

} // namespace controller_test

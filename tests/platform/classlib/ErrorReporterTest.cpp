// The error reporter's procedure stack and its standard texts of data-file errors.
#include "platform/classlib/ErrorReporter.h"

#include "platform/runtime/LastError.h"
#include "platform/runtime/Process.h"
#include "tests/support/RecordingBackend.h"
#include "tests/support/Watchdog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using cl::FileError;
using testing::HasSubstr;
using testing::Not;

TEST(ErrorReporterTest, trackProcedure_pushesAndPopsAndAnEmptyPopIsHarmless)
{
    cl::ErrorReporter errors;
    EXPECT_EQ(errors.CurrentProcedure(), "");
    errors.TrackProcedure("Main");
    errors.TrackProcedure("BrowseVarida");
    EXPECT_EQ(errors.CurrentProcedure(), "BrowseVarida");
    errors.TrackProcedure("ignored", true);
    EXPECT_EQ(errors.CurrentProcedure(), "Main");
    errors.TrackProcedure("", true);
    errors.TrackProcedure("", true);
    EXPECT_EQ(errors.CurrentProcedure(), "");
    errors.TrackProcedure("UpdateVarida");
    EXPECT_EQ(errors.CurrentProcedure(), "UpdateVarida");
}

TEST(ErrorReporterTest, fileErrorText_namesFileKeyProcedureDetailAndWhatToDo)
{
    struct Case {
        FileError error;
        int code;
        const char* key;
        std::vector<std::string> parts;
    };
    const Case cases[] = {
        {FileError::DuplicateKey,
         rt::DuplicateKeyError,
         "ID KEY",
         {"could not be saved in Varida", "already has the same ID KEY", "Give the record another ID KEY"}},
        {FileError::TransactionFailed,
         rt::FileLockedError,
         "",
         {"Varida could not be changed", "Another user or window is changing Varida. Try again in a moment."}},
        {FileError::OpenFailed, rt::AccessDeniedError, "", {"Varida could not be opened.", "keeps Varida to itself"}},
        {FileError::ChangeFailed,
         rt::EntryNotFoundError,
         "",
         {"changes to the record could not be saved in Varida", "may have deleted it"}},
        {FileError::CreateFailed, rt::PathNotFoundError, "", {"Varida is missing", "folder of Varida exists"}},
        {FileError::DeleteFailed, rt::DataFileError, "", {"could not be deleted from Varida", "may be damaged"}},
    };
    cl::ErrorReporter errors;
    errors.TrackProcedure("UpdateVarida");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const std::string text = errors.FileErrorText(c.error, "Varida", c.code, "the driver's own words", c.key);
        for (const std::string& part : c.parts) {
            EXPECT_THAT(text, HasSubstr(part));
        }
        EXPECT_THAT(text, HasSubstr("|In: UpdateVarida|"));
        EXPECT_THAT(text, HasSubstr("Details: the driver's own words (error " + std::to_string(c.code) + ")"));
    }
}

TEST(ErrorReporterTest, fileErrorText_withoutDetailOrProcedure_usesTheCodesTextAndNoEmptyLines)
{
    const cl::ErrorReporter errors;
    const std::string text = errors.FileErrorText(FileError::ReadFailed, "Varida", rt::EntryNotFoundError, "", "");
    EXPECT_THAT(text, HasSubstr("Details: Entry not found (error 30)"));
    EXPECT_THAT(text, Not(HasSubstr("In:")));
    EXPECT_THAT(text, Not(HasSubstr("|||")));
}

TEST(ErrorReporterTest, reportFileError_showsTheTextAsAnExclamationUnderACaptionNamingTheProblem)
{
    struct Case {
        FileError error;
        int code;
        const char* caption;
    };
    const Case cases[] = {
        {FileError::DuplicateKey, rt::DuplicateKeyError, "Duplicate Key"},
        {FileError::CommandFailed, rt::UnknownCommandError, "Data File Error"},
        {FileError::TransactionFailed, rt::FileLockedError, "Transaction Error"},
    };
    testing_support::RecordingBackend backend;
    testing_support::Watchdog watchdog("error reports");
    std::vector<std::string> texts;
    rt::RunProcess(backend, [&] {
        cl::ErrorReporter errors;
        errors.TrackProcedure("BrowseVarida");
        for (const Case& c : cases) {
            errors.ReportFileError(c.error, "Varida", c.code, "detail", "ID KEY");
            texts.push_back(errors.FileErrorText(c.error, "Varida", c.code, "detail", "ID KEY"));
        }
    });
    const std::vector<rt::MessageRequest> shown = backend.messages();
    ASSERT_EQ(shown.size(), std::size(cases));
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(cases[i].caption);
        EXPECT_EQ(shown[i].caption, cases[i].caption);
        EXPECT_EQ(shown[i].text, texts[i]);
        EXPECT_EQ(shown[i].icon, rt::ICON::Exclamation);
        EXPECT_EQ(shown[i].buttons, rt::BUTTON::Ok);
    }
}

} // namespace

// The class library's error reporter: the stack of procedure names of a thread and the standard texts
// of data-file errors, shown to the user.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cl {

// What failed, for the standard text.
enum class FileError {
    OpenFailed,        // the file could not be opened (and not created)
    CreateFailed,      // a missing file could not be created
    ReadFailed,        // reading a record failed
    AddFailed,         // adding a record failed for another reason than a duplicate key
    DuplicateKey,      // adding or changing a record would duplicate a unique key
    ChangeFailed,      // changing a record failed
    DeleteFailed,      // deleting a record failed
    NumberingFailed,   // the automatic number of a new record could not be taken
    TransactionFailed, // a transaction could not begin (the file stayed locked) or end
    CommandFailed,     // a driver command was refused
    ListIncomplete,    // a list could not read every record it should show
};

class ErrorReporter {
public:
    virtual ~ErrorReporter() = default;

    // Pushes a procedure's name, or with `leaving` pops the last one (the name is then ignored).
    void TrackProcedure(std::string_view name, bool leaving = false);
    // The procedure that runs now; empty when none.
    std::string CurrentProcedure() const;

    // Shows the standard message for a failed data-file operation and returns the button the user chose
    // (BUTTON::Ok for a plain notice). `fileName` is the file's name in messages ("Varida"), `keyName` the
    // key's description ("ID KEY") for key errors, `code` and `detail` the driver's error code and text.
    virtual int ReportFileError(FileError error, std::string_view fileName, int code, std::string_view detail,
                                std::string_view keyName = {});

    // The text ReportFileError shows, without showing it.
    std::string FileErrorText(FileError error, std::string_view fileName, int code, std::string_view detail,
                              std::string_view keyName = {}) const;

private:
    std::vector<std::string> m_procedures;
};

} // namespace cl

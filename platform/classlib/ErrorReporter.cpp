// The error reporter: the procedure stack of a thread and the standard texts of data-file errors.
#include "ErrorReporter.h"

#include "platform/runtime/LastError.h"
#include "platform/runtime/Messages.h"

#include <string>

namespace cl {

namespace {

std::string caption(FileError error)
{
    switch (error) {
    case FileError::OpenFailed:
        return "File Open Error";
    case FileError::CreateFailed:
        return "File Create Error";
    case FileError::ReadFailed:
    case FileError::ListIncomplete:
        return "Record Read Error";
    case FileError::AddFailed:
        return "Record Add Error";
    case FileError::DuplicateKey:
        return "Duplicate Key";
    case FileError::ChangeFailed:
        return "Record Change Error";
    case FileError::DeleteFailed:
        return "Record Delete Error";
    case FileError::NumberingFailed:
        return "Record Numbering Error";
    case FileError::TransactionFailed:
        return "Transaction Error";
    case FileError::CommandFailed:
        break;
    }
    return "Data File Error";
}

// What went wrong, in the words of what the user was doing.
std::string headline(FileError error, const std::string& file, const std::string& key)
{
    switch (error) {
    case FileError::OpenFailed:
        return file + " could not be opened.";
    case FileError::CreateFailed:
        return file + " is missing and could not be created.";
    case FileError::ReadFailed:
        return "A record of " + file + " could not be read.";
    case FileError::ListIncomplete:
        return "Not every record of " + file + " could be read, so the list shows only part of them.";
    case FileError::AddFailed:
        return "The new record could not be added to " + file + ".";
    case FileError::DuplicateKey:
        return "The record could not be saved in " + file + ": another record already has the same " + key + ".";
    case FileError::ChangeFailed:
        return "The changes to the record could not be saved in " + file + ".";
    case FileError::DeleteFailed:
        return "The record could not be deleted from " + file + ".";
    case FileError::NumberingFailed:
        return "A new record could not be numbered and added to " + file + ".";
    case FileError::TransactionFailed:
        return file + " could not be changed: its transaction could not begin or end, so nothing was changed.";
    case FileError::CommandFailed:
        break;
    }
    return file + " refused a command of the program.";
}

// What the user can do about it.
std::string advice(FileError error, int code, const std::string& file, const std::string& key)
{
    switch (code) {
    case rt::FileLockedError:
        return "Another user or window is changing " + file + ". Try again in a moment.";
    case rt::AccessDeniedError:
        if (error == FileError::OpenFailed || error == FileError::CreateFailed) {
            return "Another user or program keeps " + file +
                   " to itself, or you may not use it. Close the other program or check the file's permissions, "
                   "then try again.";
        }
        return file + " is open for reading only here, or you may not change it.";
    case rt::FileNotFoundError:
    case rt::PathNotFoundError:
        return "Check that the folder of " + file + " exists and that you may write in it.";
    case rt::DuplicateKeyError:
        return "Give the record another " + key + " and save it again, or cancel.";
    case rt::EntryNotFoundError:
        return "The record is no longer in " + file +
               ": another user or window may have deleted it. Refresh the list and try again.";
    case rt::NoCurrentEntryError:
        return "No record was selected. Select a record and try again.";
    case rt::FileNotOpenError:
        return file + " is not open. Close this window and open it again.";
    case rt::DataFileError:
        return file + " may be damaged. Restore it from a copy.";
    case rt::ForeignFileError:
        return "The program has left it as it is. If it is your " + file +
               " data file, restore it from a copy; otherwise move or rename it, or start the program in another "
               "folder, where it makes a new data file.";
    case rt::NewerFileError:
        return "The program has left it as it is. Use the newer version of the program with it.";
    case rt::DiskFullError:
        return "Free some space on the disk and try again. " + file + " itself is intact.";
    case rt::NotWritableError:
        return "Give yourself write permission on the data file and on its folder, or start the program in a "
               "folder where you may write.";
    default:
        return "Try again. If the problem remains, close the program and start it again.";
    }
}

} // namespace

void ErrorReporter::TrackProcedure(std::string_view name, bool leaving)
{
    if (!leaving) {
        m_procedures.emplace_back(name);
    } else if (!m_procedures.empty()) {
        m_procedures.pop_back();
    }
}

std::string ErrorReporter::CurrentProcedure() const
{
    return m_procedures.empty() ? std::string() : m_procedures.back();
}

int ErrorReporter::ReportFileError(FileError error, std::string_view fileName, int code, std::string_view detail,
                                   std::string_view keyName)
{
    return rt::ShowMessage(FileErrorText(error, fileName, code, detail, keyName), caption(error), rt::ICON::Exclamation,
                           rt::BUTTON::Ok, rt::BUTTON::Ok);
}

std::string ErrorReporter::FileErrorText(FileError error, std::string_view fileName, int code, std::string_view detail,
                                         std::string_view keyName) const
{
    const std::string file = fileName.empty() ? std::string("the data file") : std::string(fileName);
    const std::string key = keyName.empty() ? std::string("key") : std::string(keyName);
    std::string text = headline(error, file, key);
    if (!m_procedures.empty()) {
        text += "|In: " + m_procedures.back();
    }
    if (code != 0 || !detail.empty()) {
        text += "|Details: ";
        text += detail.empty() ? std::string(rt::errorCodeText(code)) : std::string(detail);
        if (code != 0) {
            text += " (error " + std::to_string(code) + ")";
        }
    }
    text += "||" + advice(error, code, file, key);
    return text;
}

} // namespace cl

// The per-thread last error of runtime operations and the standard texts of the error codes.
#include "LastError.h"

namespace rt {

namespace {

struct ThreadError {
    int code = NoError;
    std::string detail;
};

thread_local ThreadError lastError;

} // namespace

int LastErrorCode()
{
    return lastError.code;
}

std::string PushErrorText()
{
    std::string text(errorCodeText(lastError.code));
    if (!lastError.detail.empty()) {
        text += ": ";
        text += lastError.detail;
    }
    return text;
}

void setLastError(int code, std::string_view detail)
{
    lastError.code = code;
    lastError.detail = detail;
}

void clearLastError()
{
    lastError.code = NoError;
    lastError.detail.clear();
}

std::string_view errorCodeText(int code)
{
    switch (code) {
    case NoError:
        return "No error";
    case FileNotFoundError:
        return "File not found";
    case PathNotFoundError:
        return "Path not found";
    case AccessDeniedError:
        return "Access denied";
    case EntryNotFoundError:
        return "Entry not found";
    case NoCurrentEntryError:
        return "No entry has been read";
    case DuplicateKeyError:
        return "Creates a duplicate key";
    case InvalidOrderError:
        return "Invalid order";
    case InvalidFieldError:
        return "Invalid field";
    case FileNotOpenError:
        return "File not open";
    case FileLockedError:
        return "File is locked";
    case UnknownCommandError:
        return "Unknown driver command";
    case DataFileError:
        return "Data file error";
    case InvalidPositionError:
        return "Invalid position";
    case TransactionStateError:
        return "Transaction not in the required state";
    case FileAlreadyOpenError:
        return "File already open";
    case ForeignFileError:
        return "Not a data file of this program";
    case NewerFileError:
        return "Data file of a newer version";
    case DiskFullError:
        return "Disk full";
    case NotWritableError:
        return "Write permission missing";
    case RecordChangedError:
        return "Record changed since it was read";
    case StoppedError:
        return "Stopped because the program is ending";
    default:
        return "Unknown error";
    }
}

} // namespace rt

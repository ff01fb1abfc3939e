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
    default:
        return "Unknown error";
    }
}

} // namespace rt

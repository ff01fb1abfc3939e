// The runtime's per-thread last error: every queue and data-file operation sets it, success clears it.
#pragma once

#include <string>
#include <string_view>

namespace rt {

enum ErrorCode : int {
    NoError = 0,
    FileNotFoundError = 2,
    PathNotFoundError = 3,
    AccessDeniedError = 5,
    EntryNotFoundError = 30,  // a look-up found no entry
    NoCurrentEntryError = 33, // put or delete without an entry read first
    DuplicateKeyError = 40,   // an add or change would duplicate a unique key
    InvalidOrderError = 75,   // an order text names an unknown field or is malformed
    InvalidFieldError = 76,   // a field number or key field list that the record does not have
    // The data-file driver's own.
    FileNotOpenError = 81,      // a record, view or transaction operation on a closed file
    FileLockedError = 82,       // another connection kept the file locked for longer than the wait allowed
    UnknownCommandError = 83,   // a driver command text that the driver does not know
    DataFileError = 84,         // the database itself failed: damaged, unreadable, or of another layout
    InvalidPositionError = 85,  // a view position that is malformed or belongs to another order
    TransactionStateError = 86, // commit or roll back without a transaction, or a second begin
    FileAlreadyOpenError = 87,  // an open of a file that this copy already has open
};

// The code of the last runtime operation on this thread; 0 after a success.
int LastErrorCode();

// A readable text for the last error on this thread ("No error" after a success).
std::string PushErrorText();

void setLastError(int code, std::string_view detail = {});
void clearLastError();

// The standard text of an error code, without any detail.
std::string_view errorCodeText(int code);

} // namespace rt

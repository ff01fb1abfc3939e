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
    DataFileError = 84,         // the database itself failed: damaged or unreadable
    InvalidPositionError = 85,  // a view position that is malformed or belongs to another order
    TransactionStateError = 86, // commit or roll back without a transaction, or a second begin
    FileAlreadyOpenError = 87,  // an open of a file that this copy already has open
    ForeignFileError = 88,      // not this program's data file: another program's database, another layout, a folder
    NewerFileError = 89,        // a data file written by a newer version of the program
    DiskFullError = 90,         // the disk that holds the file is full; the write was undone
    NotWritableError = 91,      // the file, or the folder that holds it and its lock and journal files, is read-only
    RecordChangedError = 92,    // another connection changed the record since it was read
    StoppedError = 93,          // long work stopped because the program is ending; nothing was changed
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

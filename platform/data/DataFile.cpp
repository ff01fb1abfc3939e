// One thread's copy of a data file: opening and creating the database, driver commands, transactions and
// the record operations.
#include "DataFile.h"

#include "CandidateSet.h"
#include "DataSql.h"
#include "DiskRoom.h"
#include "SearchIndex.h"
#include "SqlStatement.h"
#include "platform/runtime/LastError.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Utf8.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <limits>
#include <optional>
#include <thread>
#include <utility>

namespace rt {

namespace {

using detail::recordProgrammerError;
using Clock = std::chrono::steady_clock;

// An open meets a lock only in passing (another connection recovering the journal), so it may wait this
// long even without "Recover=".
constexpr int openGraceMilliseconds = 1000;
constexpr int quickScanCacheKiB = 16384;
constexpr int normalCacheKiB = 2000;

bool folderExists(const std::string& path)
{
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    std::error_code ignored;
    return parent.empty() || std::filesystem::is_directory(parent, ignored);
}

bool isBusy(int resultCode)
{
    const int primary = resultCode & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool isDuplicate(int resultCode)
{
    return resultCode == SQLITE_CONSTRAINT_PRIMARYKEY || resultCode == SQLITE_CONSTRAINT_UNIQUE;
}

std::int64_t largestNumber(FieldType type)
{
    switch (type) {
    case FieldType::Long:
        return std::numeric_limits<std::int32_t>::max();
    case FieldType::Short:
        return std::numeric_limits<std::int16_t>::max();
    case FieldType::Byte:
        return std::numeric_limits<std::uint8_t>::max();
    case FieldType::ULong:
        return std::numeric_limits<std::uint32_t>::max();
    default:
        return 0;
    }
}

bool schemaVersionOf(const SqlConnection& connection, int& version, int& resultCode)
{
    SqlStatement statement(connection, "PRAGMA user_version");
    const bool ok = statement.step() == SqlStatement::Step::HasRow;
    resultCode = statement.resultCode();
    version = ok ? static_cast<int>(statement.integerAt(0)) : 0;
    return ok;
}

bool isDiskFull(const SqlConnection& connection, int resultCode)
{
    const int primary = resultCode & 0xff;
    return primary == SQLITE_FULL ||
           (primary == SQLITE_IOERR && connection.isOpen() && sqlite3_system_errno(connection.handle()) == ENOSPC);
}

// What an existing database holds, as far as this program is concerned.
enum class Contents {
    Unreadable, // it could not be read; the result code says why
    Empty,      // no table at all and no schema version: it may be set up
    Ours,       // this program's file at its current schema version
    Older,      // this program's table at an older schema version, to be updated
    Refused,    // anything else; the last error says what it is
};

// Reads the database's schema version and layout, inside the caller's read transaction, and compares them
// with what this program makes. Writes nothing.
Contents examine(const SqlConnection& connection, const FileDeclaration& declaration, const std::string& described,
                 int& version, int& resultCode)
{
    datasql::SchemaDescription actual;
    if (!schemaVersionOf(connection, version, resultCode) || !datasql::describeSchema(connection, actual, resultCode)) {
        return Contents::Unreadable;
    }
    if (actual.empty() && version == 0) {
        return Contents::Empty;
    }
    const std::string table = "table " + declaration.label();
    if (actual.find(table) == actual.end()) {
        setLastError(ForeignFileError,
                     described + (actual.empty() ? " is an empty database of another program"
                                                 : " is another program's database: it has no " + table));
        return Contents::Refused;
    }
    if (version <= 0) {
        setLastError(ForeignFileError,
                     "the " + table + " in " + described + " was made by another program: it has no schema version");
        return Contents::Refused;
    }
    if (version > declaration.schemaVersion()) {
        setLastError(NewerFileError, described + " was written by a newer version of the program (schema version " +
                                         std::to_string(version) + "; this version reads up to " +
                                         std::to_string(declaration.schemaVersion()) + ")");
        return Contents::Refused;
    }
    if (version < declaration.schemaVersion()) {
        return Contents::Older;
    }
    const std::string difference = datasql::schemaDifference(datasql::expectedSchema(declaration), actual);
    if (!difference.empty()) {
        setLastError(ForeignFileError, described + " was made by another program: " + difference);
        return Contents::Refused;
    }
    return Contents::Ours;
}

// A small index of the records' numbers beside the layout, for files with a search index: counting the
// records through it reads a few thousand pages at 1,000,000 items, where counting them in the table reads
// every page that holds a record's start, gigabytes at that size. SQLite keeps it in step with every write,
// and a file without it is still this program's, so it is no part of the layout the open checks. Empty for a
// file without a search index, or whose key is no single number (the key's own index then serves).
std::string countIndexStatement(const FileDeclaration& declaration)
{
    const KeyDeclaration& primary = declaration.key(declaration.primaryKey());
    if (!declaration.searchIndex() || primary.components.size() != 1 ||
        declaration.columnOf(primary.components.front().field).kind != ColumnKind::Integer) {
        return {};
    }
    return "CREATE INDEX IF NOT EXISTS " + datasql::quoted(declaration.label() + "_count") + " ON " +
           datasql::quoted(declaration.label()) + " (" +
           datasql::quoted(declaration.columnOf(primary.components.front().field).name) + ")";
}

// The documents a contentless search index holds: the first number of its averages record (row 1 of its data
// table), one read however large the file; none when it cannot be read.
std::optional<std::int64_t> indexedDocuments(const SqlConnection& connection, const FileDeclaration& declaration)
{
    SqlStatement statement(connection, "SELECT block FROM " + datasql::quoted(declaration.searchIndexName() + "_data") +
                                           " WHERE id = 1");
    const SqlStatement::Step step = statement.step();
    if (step == SqlStatement::Step::Done) {
        return 0; // an index that never held a document
    }
    if (step != SqlStatement::Step::HasRow) {
        return std::nullopt;
    }
    // SQLite's variable-length number: seven bits a byte, highest first, the ninth byte whole.
    const auto bytes = statement.bytesAt(0);
    if (bytes.empty()) {
        return 0; // emptied ('delete-all') or never written
    }
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < bytes.size() && i < 9; ++i) {
        const auto byte = static_cast<std::uint8_t>(bytes[i]);
        if (i == 8) {
            return static_cast<std::int64_t>((value << 8) | byte);
        }
        value = (value << 7) | (byte & 0x7f);
        if ((byte & 0x80) == 0) {
            return static_cast<std::int64_t>(value);
        }
    }
    return std::nullopt;
}

// The expression that gives a record's search document from its columns.
std::string searchDocumentOf(const FileDeclaration& declaration)
{
    std::string call = std::string(searchDocumentSqlFunction) + "(";
    for (const int field : declaration.searchIndex()->fields) {
        call += (field == declaration.searchIndex()->fields.front() ? "" : ", ") +
                datasql::quoted(declaration.columnOf(field).name);
    }
    return call + ")";
}

class ConnectionUpdate : public SchemaUpdate {
public:
    ConnectionUpdate(SqlConnection& connection, const FileDeclaration& declaration, SchemaUpdateProgress report)
        : connection_(connection), declaration_(declaration), report_(report)
    {
    }

    bool rebuildTable(const std::function<std::string(const ColumnInfo&)>& source) override
    {
        const std::string label = declaration_.label();
        const std::string before = label + "_before_update";
        // The old table's indexes would hold the names the new table's get. Its triggers would go with it, but
        // they go first: its records are deleted as they are copied, and that must not set them off.
        std::vector<std::pair<std::string, std::string>> attached;
        {
            SqlStatement statement(connection_, "SELECT type, name FROM sqlite_master WHERE type IN ('index', "
                                                "'trigger') AND tbl_name = ?1 AND sql IS NOT NULL");
            statement.bindText(1, label);
            while (statement.step() == SqlStatement::Step::HasRow) {
                attached.emplace_back(UPPER(statement.textAt(0)), statement.textAt(1));
            }
            if (statement.resultCode() != SQLITE_DONE) {
                return fail(statement.resultCode());
            }
        }
        // Each column the copy takes over must be this program's, as this version keeps it, and every column of
        // the old table must go somewhere: otherwise the table is another program's.
        datasql::SchemaDescription actual;
        int rc = SQLITE_OK;
        if (!datasql::describeSchema(connection_, actual, rc)) {
            return fail(rc);
        }
        const std::string object = "table " + label;
        datasql::SchemaDescription reference = datasql::expectedSchema(declaration_);
        const datasql::SchemaParts& expected = reference[object];
        const datasql::SchemaParts& old = actual[object];
        for (const ColumnInfo& column : declaration_.columns()) {
            const std::string part = "column " + column.name;
            const bool derived = source && !source(column).empty();
            const auto found = old.find(part);
            if (found == old.end() && !derived) {
                foreign = "its " + object + " has no " + part;
                return false;
            }
            if (found != old.end() && expected.count(part) != 0 && found->second != expected.at(part)) {
                foreign = "the " + part + " of its " + object + " is " + found->second + " where this program keeps " +
                          expected.at(part);
                return false;
            }
        }
        for (const auto& [part, text] : old) {
            if (expected.find(part) == expected.end()) {
                foreign = "its " + object + " has a " + part + " that this program does not keep";
                return false;
            }
        }
        for (const auto& [type, name] : attached) {
            if (!execute("DROP " + type + " " + datasql::quoted(name))) {
                return false;
            }
        }
        if (!execute("ALTER TABLE " + datasql::quoted(label) + " RENAME TO " + datasql::quoted(before))) {
            return false;
        }
        for (const std::string& statement : datasql::schemaStatements(declaration_)) {
            if (!execute(statement)) {
                return false;
            }
        }
        if (const std::string count = countIndexStatement(declaration_); !count.empty() && !execute(count)) {
            return false;
        }
        std::int64_t total = 0;
        {
            SqlStatement count(connection_, "SELECT count(*) FROM " + datasql::quoted(before));
            if (count.step() != SqlStatement::Step::HasRow) {
                return fail(count.resultCode());
            }
            total = count.integerAt(0);
        }
        // Records keep their rowids, which the search index and candidate sets name them by; a primary key of
        // one number is the rowid itself.
        const KeyDeclaration& primary = declaration_.key(declaration_.primaryKey());
        const bool rowidKey = primary.components.size() == 1 &&
                              declaration_.columnOf(primary.components.front().field).kind == ColumnKind::Integer;
        std::string columns = rowidKey ? "" : "rowid";
        std::string values = columns;
        for (const ColumnInfo& column : declaration_.columns()) {
            const std::string expression = source ? source(column) : std::string();
            columns += (columns.empty() ? "" : ",") + datasql::quoted(column.name);
            values += (values.empty() ? "" : ",") + (expression.empty() ? datasql::quoted(column.name) : expression);
        }
        // In steps of rowids, so that the watcher hears how far it has come. Each step deletes what it copied:
        // the pages the old records free take the next step's new ones, so the file ends about as large as a
        // new file of the same items, not as large as both tables together. It is still one transaction.
        constexpr int recordsPerStep = 256;
        SqlStatement boundary(connection_, "SELECT max(rowid), count(*) FROM (SELECT rowid FROM " +
                                               datasql::quoted(before) + " WHERE rowid > ?1 ORDER BY rowid LIMIT " +
                                               std::to_string(recordsPerStep) + ")");
        SqlStatement copy(connection_, "INSERT INTO " + datasql::quoted(label) + " (" + columns + ") SELECT " + values +
                                           " FROM " + datasql::quoted(before) +
                                           " WHERE rowid > ?1 AND rowid <= ?2 ORDER BY rowid");
        SqlStatement copied(connection_,
                            "DELETE FROM " + datasql::quoted(before) + " WHERE rowid > ?1 AND rowid <= ?2");
        if (!boundary.ok() || !copy.ok() || !copied.ok()) {
            return fail(!boundary.ok() ? boundary.resultCode() : !copy.ok() ? copy.resultCode() : copied.resultCode());
        }
        std::int64_t done = 0;
        std::int64_t last = std::numeric_limits<std::int64_t>::min();
        progress(0, total);
        for (;;) {
            boundary.reset();
            boundary.bindInteger(1, last);
            if (boundary.step() != SqlStatement::Step::HasRow) {
                return fail(boundary.resultCode());
            }
            const std::int64_t count = boundary.integerAt(1);
            if (count == 0) {
                break;
            }
            const std::int64_t upTo = boundary.integerAt(0);
            copy.reset();
            copy.bindInteger(1, last);
            copy.bindInteger(2, upTo);
            if (copy.step() != SqlStatement::Step::Done) {
                return fail(copy.resultCode());
            }
            copied.reset();
            copied.bindInteger(1, last);
            copied.bindInteger(2, upTo);
            if (copied.step() != SqlStatement::Step::Done) {
                return fail(copied.resultCode());
            }
            done += count;
            last = upTo;
            progress(std::min(done, total), total);
        }
        // A statement still standing on the old table would keep it from being dropped.
        boundary.reset();
        copy.reset();
        copied.reset();
        return execute("DROP TABLE " + datasql::quoted(before));
    }

    void progress(std::int64_t done, std::int64_t total) override
    {
        report_.started = false;
        report_.done = done;
        report_.total = total;
        reportSchemaUpdate(report_);
    }

    bool execute(std::string_view sql) override
    {
        const int rc = connection_.execute(sql);
        if (rc != SQLITE_OK && problem.empty()) {
            problem = connection_.errorMessage();
            resultCode = rc;
            diskFull = isDiskFull(connection_, rc);
        }
        return rc == SQLITE_OK;
    }

    std::string problem;
    int resultCode = SQLITE_OK;
    bool diskFull = false;
    std::string foreign; // why the table turned out to be another program's

private:
    // Notes why a statement failed; always false.
    bool fail(int rc)
    {
        if (problem.empty()) {
            problem = connection_.errorMessage();
            resultCode = rc;
            diskFull = isDiskFull(connection_, rc);
        }
        return false;
    }

    SqlConnection& connection_;
    const FileDeclaration& declaration_;
    SchemaUpdateProgress report_;
};

} // namespace

void DataFile::BufferDelete::operator()(std::byte* bytes) const
{
    ::operator delete[](bytes, std::align_val_t(alignof(std::max_align_t)));
}

DataFile::DataFile(const FileDeclaration& declaration)
    : declaration_(declaration), path_(declaration.label() + ".sqlite3"),
      record_(static_cast<std::byte*>(
          ::operator new[](declaration.layout().size(), std::align_val_t(alignof(std::max_align_t))))),
      memoStorage_(declaration.memo() ? declaration.memo()->size : 0), memo_(memoStorage_),
      memoText_(declaration.memoText() ? memoStorage_.size() : 0), memoTextUsed_(memoText_.size())
{
    clearBuffers();
}

DataFile::~DataFile()
{
    // The database goes before the sharing lock, so that no opener it denies gets in while it is still open.
    connection_.close();
    shareLock_.release();
}

void DataFile::setPath(std::string path)
{
    if (isOpen()) {
        recordProgrammerError("the path of the data file " + declaration_.label() + " was changed while it is open");
    }
    path_ = std::move(path);
}

std::span<std::byte> DataFile::memo()
{
    completeMemo();
    return memo_;
}

std::span<const std::byte> DataFile::memo() const
{
    // Reading the body that a read left out changes no value the copy stands for: the buffer then holds what
    // a whole read would have put there.
    const_cast<DataFile*>(this)->completeMemo();
    return memo_;
}

FieldRef DataFile::field(int number)
{
    if (number >= 1 && number <= declaration_.layout().fieldCount()) {
        return declaration_.layout().fieldIn(number, record());
    }
    if (number != 0 && number == declaration_.memoField()) {
        completeMemo();
        return FieldRef(FieldType::String, memo_);
    }
    if (number != 0 && number == declaration_.memoTextField()) {
        // The caller may write anywhere in it.
        memoTextUsed_ = memoText_.size();
        return FieldRef(FieldType::CString, memoText_);
    }
    return {};
}

void DataFile::clearBuffers()
{
    const auto buffer = record();
    std::fill(buffer.begin(), buffer.end(), std::byte{0});
    for (const FieldInfo& info : declaration_.layout().fields()) {
        if (info.type == FieldType::String) {
            std::fill_n(buffer.begin() + static_cast<std::ptrdiff_t>(info.offset), info.size, std::byte{' '});
        }
    }
    std::fill(memo_.begin(), memo_.end(), std::byte{0});
    std::fill(memoText_.begin(), memoText_.end(), std::byte{0});
    memoTextUsed_ = 0;
    memoUnread_ = false;
    memoReadFailed_ = false;
}

bool DataFile::completeMemo()
{
    if (!memoUnread_) {
        return !memoReadFailed_;
    }
    memoUnread_ = false;
    SqlStatement statement(connection_,
                           "SELECT " + datasql::quoted(declaration_.columnOf(declaration_.memoField()).name) +
                               " FROM " + datasql::quoted(declaration_.label()) + " WHERE " + identityCondition(1));
    bindIdentity(statement, 1, current_);
    std::size_t kept = 0;
    switch (statement.step()) {
    case SqlStatement::Step::HasRow: {
        const auto body = statement.bytesAt(0);
        kept = std::min(body.size(), memo_.size());
        std::copy_n(body.begin(), kept, memo_.begin());
        break;
    }
    case SqlStatement::Step::Done:
        // Removed by someone else meanwhile: there is no body to write back, and a change fails anyway.
        break;
    case SqlStatement::Step::Failed:
        memoReadFailed_ = true;
        break;
    }
    std::fill(memo_.begin() + static_cast<std::ptrdiff_t>(kept), memo_.end(), std::byte{0});
    return !memoReadFailed_;
}

bool DataFile::checkMemoReadable()
{
    if (completeMemo()) {
        return true;
    }
    setLastError(DataFileError, "the body of the current record of " + describe() +
                                    " could not be read, so writing the record would lose it");
    return false;
}

void DataFile::setMemoText(std::string_view text)
{
    if (memoText_.empty()) {
        return;
    }
    text = text.substr(0, text.find('\0'));
    const std::size_t kept = utf8CutLength(text, memoText_.size() - 1);
    std::copy_n(reinterpret_cast<const std::byte*>(text.data()), kept, memoText_.begin());
    if (kept < memoTextUsed_) {
        std::fill(memoText_.begin() + static_cast<std::ptrdiff_t>(kept),
                  memoText_.begin() + static_cast<std::ptrdiff_t>(memoTextUsed_), std::byte{0});
    }
    // The terminator, when no longer text stood there before.
    memoText_[kept] = std::byte{0};
    memoTextUsed_ = kept;
}

std::string DataFile::describe() const
{
    return "the data file " + declaration_.label() + " (" + path_ + ")";
}

void DataFile::checkOwner() const
{
    if (owner_ != std::this_thread::get_id()) {
        recordProgrammerError("the data file " + declaration_.label() +
                              " was used on a thread other than the one that opened it; every thread opens its "
                              "own copy");
    }
}

bool DataFile::checkOpen()
{
    if (!isOpen()) {
        setLastError(FileNotOpenError, describe() + " is not open");
        return false;
    }
    checkOwner();
    return true;
}

bool DataFile::checkWritable()
{
    if (!checkOpen()) {
        return false;
    }
    if (readOnly_) {
        setLastError(AccessDeniedError, describe() + " is open for reading only");
        return false;
    }
    return true;
}

bool DataFile::failed(int resultCode, std::string_view doing, const std::optional<std::string>& reason)
{
    const int primary = resultCode & 0xff;
    const std::string what = std::string(doing) + " " + describe();
    const std::string message = reason                 ? *reason
                                : connection_.isOpen() ? connection_.errorMessage()
                                                       : std::string(sqlite3_errstr(resultCode));
    if (isBusy(resultCode)) {
        setLastError(FileLockedError, what + ": another connection kept it locked for too long");
    } else if (isDiskFull(connection_, resultCode)) {
        // SQLite undoes the whole transaction when the disk fills up, so nothing of it reached the file.
        setLastError(DiskFullError, what + ": the disk that holds it is full, so nothing of this change was written");
    } else if (primary == SQLITE_NOTADB) {
        setLastError(ForeignFileError, what + ": it is not a database of this program (" + message + ")");
    } else if (primary == SQLITE_READONLY || primary == SQLITE_PERM || primary == SQLITE_AUTH) {
        setLastError(AccessDeniedError, what + ": " + message);
    } else {
        setLastError(DataFileError, what + ": " + message);
    }
    return false;
}

bool DataFile::checkPlace(bool write)
{
    struct stat status {};
    const bool exists = ::stat(path_.c_str(), &status) == 0;
    if (exists && S_ISDIR(status.st_mode)) {
        setLastError(ForeignFileError, describe() + " is a folder, not a data file");
        return false;
    }
    // A pipe or a device would keep the open waiting or read something else.
    if (exists && !S_ISREG(status.st_mode)) {
        setLastError(ForeignFileError, describe() + " is not a regular file, so it cannot be a data file");
        return false;
    }
    if (!write) {
        return true;
    }
    auto deniedBy = [](int error) { return error == EACCES || error == EPERM || error == EROFS; };
    std::string folder = std::filesystem::path(path_).parent_path().string();
    if (folder.empty()) {
        folder = ".";
    }
    // SQLite keeps its journal files, and the driver its sharing lock, beside the data file.
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0 && deniedBy(errno)) {
        const bool readOnlySystem = errno == EROFS;
        setLastError(NotWritableError, "the folder " +
                                           (folder == "." ? std::filesystem::current_path().string() : folder) +
                                           " that holds " + describe() + " may not be written to" +
                                           (readOnlySystem ? " (it lies on a read-only file system)" : "") +
                                           ", and the program keeps its lock and journal files beside the data file");
        return false;
    }
    if (exists && ::faccessat(AT_FDCWD, path_.c_str(), W_OK, AT_EACCESS) != 0 && deniedBy(errno)) {
        setLastError(NotWritableError, describe() + " may only be read: you may not write to it");
        return false;
    }
    return true;
}

bool DataFile::create()
{
    if (!folderExists(path_)) {
        setLastError(PathNotFoundError, "the folder of " + describe() + " does not exist");
        return false;
    }
    if (!checkPlace(true)) {
        return false;
    }
    SqlConnection connection;
    int rc = connection.open(path_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
    if (rc != SQLITE_OK) {
        const bool refused = (rc & 0xff) == SQLITE_CANTOPEN || (rc & 0xff) == SQLITE_PERM;
        const int code = refused ? static_cast<int>(AccessDeniedError) : static_cast<int>(DataFileError);
        setLastError(code, describe() + " cannot be created: " + connection.errorMessage());
        return false;
    }
    if (connection.isReadOnly()) {
        setLastError(NotWritableError, describe() + " cannot be set up: you may not write to it");
        return false;
    }
    connection.setBusyTimeout(lockWaitMilliseconds);
    auto fail = [&](int resultCode) {
        const std::string message = connection.errorMessage();
        const int primary = resultCode & 0xff;
        const bool full = isDiskFull(connection, resultCode);
        connection.execute("ROLLBACK");
        int code = DataFileError;
        if (isBusy(resultCode)) {
            code = FileLockedError;
        } else if (full) {
            code = DiskFullError;
        } else if (primary == SQLITE_NOTADB) {
            code = ForeignFileError;
        } else if (primary == SQLITE_CANTOPEN || primary == SQLITE_PERM || primary == SQLITE_READONLY) {
            code = AccessDeniedError;
        }
        setLastError(code, describe() + " cannot be created: " + message);
        return false;
    };
    // Only an empty database is set up; anything else is left exactly as it is, so it is examined before the
    // journal mode changes, and again under the write lock in case another creator came first.
    int version = 0;
    if ((rc = connection.execute("BEGIN")) != SQLITE_OK) {
        return fail(rc);
    }
    Contents contents = examine(connection, declaration_, describe(), version, rc);
    connection.execute("COMMIT");
    if (contents == Contents::Unreadable) {
        return fail(rc);
    }
    if (contents == Contents::Refused) {
        return false;
    }
    if (contents != Contents::Empty) {
        clearLastError();
        return true;
    }
    // WAL lets readers go on while one connection writes; the mode stays with the database. Switching the
    // journal mode and taking the write lock can meet another creator without SQLite's busy wait, so both
    // are retried for as long as a lock may be waited for.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(lockWaitMilliseconds);
    for (;;) {
        rc = connection.execute("PRAGMA journal_mode = WAL");
        if (rc == SQLITE_OK) {
            rc = connection.execute("BEGIN IMMEDIATE");
        }
        if (rc == SQLITE_OK || !isBusy(rc) || std::chrono::steady_clock::now() >= giveUp) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (rc != SQLITE_OK) {
        return fail(rc);
    }
    contents = examine(connection, declaration_, describe(), version, rc);
    if (contents == Contents::Unreadable) {
        return fail(rc);
    }
    if (contents == Contents::Refused) {
        connection.execute("ROLLBACK");
        return false;
    }
    if (contents == Contents::Empty) {
        std::vector<std::string> statements = datasql::schemaStatements(declaration_);
        if (std::string count = countIndexStatement(declaration_); !count.empty()) {
            statements.push_back(std::move(count));
        }
        for (const std::string& statement : statements) {
            if ((rc = connection.execute(statement)) != SQLITE_OK) {
                return fail(rc);
            }
        }
        if ((rc = connection.execute("PRAGMA user_version = " + std::to_string(declaration_.schemaVersion()))) !=
            SQLITE_OK) {
            return fail(rc);
        }
    }
    if ((rc = connection.execute("COMMIT")) != SQLITE_OK) {
        return fail(rc);
    }
    clearLastError();
    return true;
}

bool DataFile::open(int mode)
{
    if (isOpen()) {
        checkOwner();
        setLastError(FileAlreadyOpenError, describe() + " is already open");
        return false;
    }
    const int access = mode & 0x0f;
    const int deny = mode & 0xf0;
    if ((mode & ~0xff) != 0 || access > OpenMode::ReadWrite || deny > OpenMode::DenyNone) {
        recordProgrammerError("the data file " + declaration_.label() + " was opened with the mode " +
                              std::to_string(mode) + ", which is no access and sharing mode");
    }
    const bool write = access != OpenMode::ReadOnly;
    const bool denyRead = deny == OpenMode::DenyAll || deny == OpenMode::DenyRead;
    const bool denyWrite = deny == OpenMode::DenyAll || deny == OpenMode::DenyWrite;
    const int waitMilliseconds = recoverSeconds_ * 1000;
    recoverSeconds_ = 0;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMilliseconds);

    struct stat status {};
    if (::stat(path_.c_str(), &status) != 0) {
        if (errno == ENOENT && folderExists(path_)) {
            setLastError(FileNotFoundError, describe() + " does not exist");
        } else if (errno == ENOENT || errno == ENOTDIR) {
            setLastError(PathNotFoundError, "the folder of " + describe() + " does not exist");
        } else {
            setLastError(AccessDeniedError,
                         describe() + " cannot be reached: " + std::generic_category().message(errno));
        }
        return false;
    }
    if (!checkPlace(write)) {
        return false;
    }

    for (;;) {
        std::string problem;
        const ShareLock::Result result =
            shareLock_.acquire(path_ + "-share", true, write, denyRead, denyWrite, problem);
        if (result == ShareLock::Result::Granted) {
            break;
        }
        if (result == ShareLock::Result::Failed || Clock::now() >= deadline) {
            setLastError(AccessDeniedError, describe() + " cannot be opened in this mode: " + problem);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (!openDatabase(mode, std::max(static_cast<int>(left), openGraceMilliseconds))) {
        connection_.close();
        shareLock_.release();
        return false;
    }
    clearLastError();
    return true;
}

bool DataFile::openDatabase(int mode, int waitMilliseconds)
{
    const bool write = (mode & 0x0f) != OpenMode::ReadOnly;
    const int rc =
        connection_.open(path_, (write ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX);
    if (rc != SQLITE_OK) {
        const int primary = rc & 0xff;
        if (primary == SQLITE_CANTOPEN && !std::filesystem::exists(path_)) {
            setLastError(FileNotFoundError, describe() + " does not exist");
        } else if (primary == SQLITE_CANTOPEN || primary == SQLITE_PERM || isBusy(rc)) {
            setLastError(AccessDeniedError, describe() + " cannot be opened: " + connection_.errorMessage());
        } else {
            setLastError(DataFileError, describe() + " cannot be opened: " + connection_.errorMessage());
        }
        return false;
    }
    if (write && connection_.isReadOnly()) {
        setLastError(NotWritableError, describe() + " may only be read: you may not write to it");
        return false;
    }
    if (!datasql::registerCollations(connection_)) {
        return failed(SQLITE_ERROR, "cannot prepare the orders of");
    }
    if (!datasql::registerMemoTextFunction(connection_, declaration_)) {
        return failed(SQLITE_ERROR, "cannot prepare the memo text of");
    }
    if (!datasql::registerSearchDocumentFunction(connection_, declaration_)) {
        return failed(SQLITE_ERROR, "cannot prepare the search index of");
    }
    if (!datasql::registerCandidateFunction(connection_)) {
        return failed(SQLITE_ERROR, "cannot prepare the searches of");
    }
    owner_ = std::this_thread::get_id();
    readOnly_ = !write;
    connection_.setBusyTimeout(waitMilliseconds);
    if (!prepareSchema(write)) {
        return false;
    }
    connection_.setBusyTimeout(lockWaitMilliseconds);
    applyQuickScan();
    current_.clear();
    ++changes_;
    return true;
}

bool DataFile::prepareSchema(bool writable)
{
    // Busy here means another connection holds the database in a way that keeps this one out.
    // The reason is taken before the transaction ends: ending it replaces the connection's message.
    auto refused = [this](int resultCode, const std::optional<std::string>& reason = std::nullopt) {
        if (isBusy(resultCode)) {
            setLastError(AccessDeniedError, describe() + " is locked by another connection");
            return false;
        }
        return failed(resultCode, "cannot open", reason);
    };
    // Everything is read and checked before anything is written, so a file that is refused stays as it was,
    // byte for byte. Both answers come from one read transaction, so a create committing meanwhile is seen
    // whole or not at all.
    int rc = SQLITE_OK;
    int version = 0;
    if ((rc = connection_.execute("BEGIN")) != SQLITE_OK) {
        return refused(rc);
    }
    Contents contents = examine(connection_, declaration_, describe(), version, rc);
    const std::string examineProblem = connection_.errorMessage();
    connection_.execute("COMMIT");
    switch (contents) {
    case Contents::Unreadable:
        return refused(rc, examineProblem);
    case Contents::Refused:
        return false;
    case Contents::Empty:
        // An empty database, such as one left by a create that never finished, counts as missing, so that
        // creating it again sets it up.
        setLastError(FileNotFoundError, describe() + " holds no records table yet");
        return false;
    case Contents::Older:
    case Contents::Ours:
        break;
    }
    if (contents == Contents::Older) {
        if (!writable || !declaration_.migration()) {
            setLastError(DataFileError, describe() + " has schema version " + std::to_string(version) +
                                            " and must be updated to version " +
                                            std::to_string(declaration_.schemaVersion()) +
                                            (writable ? ", which this program cannot do" : " by a writing open"));
            return false;
        }
        if ((rc = connection_.execute("BEGIN IMMEDIATE")) != SQLITE_OK) {
            return refused(rc);
        }
        // Another connection may have updated it while this one waited for the lock.
        if (!schemaVersionOf(connection_, version, rc)) {
            const std::string problem = connection_.errorMessage();
            connection_.execute("ROLLBACK");
            return refused(rc, problem);
        }
        const bool updating = version < declaration_.schemaVersion();
        if (updating && !checkRoomForUpdate(version)) {
            connection_.execute("ROLLBACK");
            return false;
        }
        if (updating) {
            SchemaUpdateProgress report{declaration_.label(), path_, version, declaration_.schemaVersion()};
            report.started = true;
            reportSchemaUpdate(report);
            report.started = false;
            ConnectionUpdate update(connection_, declaration_, report);
            const bool migrated = declaration_.migration()(update, version);
            report.finished = true;
            reportSchemaUpdate(report);
            if (!migrated || connection_.execute("PRAGMA user_version = " +
                                                 std::to_string(declaration_.schemaVersion())) != SQLITE_OK) {
                const std::string problem = update.problem.empty() ? "the update refused it" : update.problem;
                connection_.execute("ROLLBACK");
                if (!update.foreign.empty()) {
                    setLastError(ForeignFileError, describe() + " was made by another program: " + update.foreign);
                } else if (update.diskFull) {
                    setLastError(DiskFullError, describe() + " could not be updated from schema version " +
                                                    std::to_string(version) +
                                                    ": the disk that holds it is full, so nothing was changed");
                } else {
                    setLastError(DataFileError, describe() + " could not be updated from schema version " +
                                                    std::to_string(version) + ": " + problem);
                }
                return false;
            }
            // The update must end in exactly the layout a new file gets; otherwise the table was not ours.
            datasql::SchemaDescription updated;
            if (!datasql::describeSchema(connection_, updated, rc)) {
                const std::string problem = connection_.errorMessage();
                connection_.execute("ROLLBACK");
                return refused(rc, problem);
            }
            const std::string difference = datasql::schemaDifference(datasql::expectedSchema(declaration_), updated);
            if (!difference.empty()) {
                connection_.execute("ROLLBACK");
                setLastError(ForeignFileError, describe() +
                                                   " was made by another program: after the update from "
                                                   "schema version " +
                                                   std::to_string(version) + " " + difference);
                return false;
            }
        }
        if ((rc = connection_.execute("COMMIT")) != SQLITE_OK) {
            failed(rc, "cannot update");
            connection_.execute("ROLLBACK");
            return false;
        }
        if (updating) {
            // The update wrote the whole file through the log; the disk gets that space back once no one reads
            // from the log any more. Whether it can be done now or only later changes nothing else.
            connection_.execute("PRAGMA wal_checkpoint(TRUNCATE)");
        }
    }
    if (writable && !usesWriteAheadLog()) {
        if ((rc = connection_.execute("PRAGMA journal_mode = WAL")) != SQLITE_OK) {
            return refused(rc);
        }
    }
    checkSearchIndex(writable);
    return true;
}

void DataFile::checkSearchIndex(bool writable)
{
    searchIndexTrusted_ = false;
    if (!declaration_.searchIndex()) {
        return;
    }
    const std::string countIndex = countIndexStatement(declaration_);
    // Another tool can take documents out of the index ('delete', 'delete-all') where no trigger sees it; the
    // index then holds fewer documents than the file has records, and searches through it would miss items.
    // Both counts come from one read transaction, so a writer committing meanwhile is seen whole or not at all.
    // Without the small index of numbers the records are not counted here: a writing open makes it first
    // (once; it reads the whole table), a reading open searches without the search index.
    auto inStep = [&](bool& counted) {
        counted = false;
        if (connection_.execute("BEGIN") != SQLITE_OK) {
            return false;
        }
        bool agree = false;
        {
            bool canCount = countIndex.empty();
            if (!canCount) {
                SqlStatement present(connection_, "SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?1");
                present.bindText(1, declaration_.label() + "_count");
                canCount = present.step() == SqlStatement::Step::HasRow;
            }
            counted = canCount;
            if (canCount) {
                SqlStatement records(connection_, "SELECT count(*) FROM " + datasql::quoted(declaration_.label()));
                const std::optional<std::int64_t> documents = indexedDocuments(connection_, declaration_);
                agree = records.step() == SqlStatement::Step::HasRow && documents && records.integerAt(0) == *documents;
            }
        }
        connection_.execute("COMMIT");
        return agree;
    };
    bool counted = false;
    if (inStep(counted)) {
        searchIndexTrusted_ = true;
        return;
    }
    if (!writable) {
        return;
    }
    if (!counted && !countIndex.empty()) {
        SchemaUpdateProgress report{declaration_.label(), path_, declaration_.schemaVersion(),
                                    declaration_.schemaVersion()};
        report.started = true;
        reportSchemaUpdate(report);
        report.started = false;
        const int rc = connection_.execute(countIndex);
        report.finished = true;
        reportSchemaUpdate(report);
        if (rc != SQLITE_OK || inStep(counted)) {
            searchIndexTrusted_ = rc == SQLITE_OK;
            return;
        }
    }
    // Whatever stops the index being made anew (another writer's lock, a full disk) only leaves searches
    // reading every record; the open itself goes on.
    searchIndexTrusted_ = rebuildSearchIndex();
}

bool DataFile::rebuildSearchIndex()
{
    if (connection_.execute("BEGIN IMMEDIATE") != SQLITE_OK) {
        return false;
    }
    const std::string table = datasql::quoted(declaration_.label());
    const std::string index = datasql::quoted(declaration_.searchIndexName());
    std::int64_t total = 0;
    {
        SqlStatement records(connection_, "SELECT count(*) FROM " + table);
        const std::optional<std::int64_t> documents = indexedDocuments(connection_, declaration_);
        if (records.step() != SqlStatement::Step::HasRow || !documents) {
            connection_.execute("ROLLBACK");
            return false;
        }
        total = records.integerAt(0);
        // Another connection may have made it anew while this one waited for the lock.
        if (total == *documents) {
            return connection_.execute("COMMIT") == SQLITE_OK;
        }
    }
    SchemaUpdateProgress report{declaration_.label(), path_, declaration_.schemaVersion(),
                                declaration_.schemaVersion()};
    report.searchIndexOnly = true;
    report.total = total;
    report.started = true;
    reportSchemaUpdate(report);
    report.started = false;
    bool made = connection_.execute("INSERT INTO " + index + " (" + index + ") VALUES ('delete-all')") == SQLITE_OK;
    {
        // In steps of rowids, so that the watcher hears how far it has come.
        constexpr int recordsPerStep = 1024;
        SqlStatement boundary(connection_, "SELECT max(rowid), count(*) FROM (SELECT rowid FROM " + table +
                                               " WHERE rowid > ?1 ORDER BY rowid LIMIT " +
                                               std::to_string(recordsPerStep) + ")");
        SqlStatement add(connection_, "INSERT INTO " + index + " (rowid, \"document\") SELECT rowid, " +
                                          searchDocumentOf(declaration_) + " FROM " + table +
                                          " WHERE rowid > ?1 AND rowid <= ?2 ORDER BY rowid");
        made = made && boundary.ok() && add.ok();
        std::int64_t last = std::numeric_limits<std::int64_t>::min();
        while (made) {
            reportSchemaUpdate(report);
            boundary.reset();
            boundary.bindInteger(1, last);
            if (boundary.step() != SqlStatement::Step::HasRow) {
                made = false;
                break;
            }
            const std::int64_t count = boundary.integerAt(1);
            if (count == 0) {
                break;
            }
            const std::int64_t upTo = boundary.integerAt(0);
            add.reset();
            add.bindInteger(1, last);
            add.bindInteger(2, upTo);
            made = add.step() == SqlStatement::Step::Done;
            last = upTo;
            report.done = std::min(report.done + count, total);
        }
    }
    report.finished = true;
    reportSchemaUpdate(report);
    if (!made || connection_.execute("COMMIT") != SQLITE_OK) {
        connection_.execute("ROLLBACK");
        return false;
    }
    // As after an update: the log that held the whole index goes back to the disk once no one reads from it.
    connection_.execute("PRAGMA wal_checkpoint(TRUNCATE)");
    return true;
}

bool DataFile::checkRoomForUpdate(int version)
{
    std::int64_t pageSize = 0;
    std::int64_t pages = 0;
    std::int64_t freePages = 0;
    for (auto [pragma, value] :
         {std::pair{"page_size", &pageSize}, {"page_count", &pages}, {"freelist_count", &freePages}}) {
        SqlStatement statement(connection_, std::string("PRAGMA ") + pragma);
        if (statement.step() != SqlStatement::Step::HasRow) {
            return failed(statement.resultCode(), "cannot update");
        }
        *value = statement.integerAt(0);
    }
    // The new layout adds the search index, about a tenth of what the items take (a quarter is counted), and
    // the body's readable text where the file has none yet, at most as much again as the bodies.
    bool hasMemoText = !declaration_.memoText();
    if (!hasMemoText) {
        SqlStatement column(connection_, "SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2");
        column.bindText(1, declaration_.label());
        column.bindText(2, declaration_.columnOf(declaration_.memoTextField()).name);
        hasMemoText = column.step() == SqlStatement::Step::HasRow;
    }
    const std::uint64_t growthQuarters = hasMemoText ? 5 : 10;
    // The update writes every item anew in one transaction. Until it commits, the log beside the file holds
    // every page it writes, about what the new layout takes; then the file grows to that size, reusing the
    // pages the old table gave up.
    const auto used = static_cast<std::uint64_t>(std::max<std::int64_t>(pages - freePages, 0) * pageSize);
    const auto size = static_cast<std::uint64_t>(pages * pageSize);
    const std::uint64_t updated = used / 4 * growthQuarters;
    const std::uint64_t needed = updated + (updated > size ? updated - size : 0);
    const std::optional<std::uint64_t> room = diskroom::freeBytes(path_);
    if (!room || *room >= needed) {
        return true;
    }
    setLastError(DiskFullError, describe() + " must be updated from schema version " + std::to_string(version) +
                                    " for this version of the program. The update needs about " +
                                    diskroom::describe(needed) + " of free room on the disk that holds it, which has " +
                                    diskroom::describe(*room) +
                                    ": make room there and open it again. Nothing was changed");
    return false;
}

bool DataFile::usesWriteAheadLog() const
{
    SqlStatement statement(connection_, "PRAGMA journal_mode");
    return statement.step() == SqlStatement::Step::HasRow && UPPER(statement.textAt(0)) == "WAL";
}

void DataFile::applyQuickScan()
{
    if (isOpen()) {
        connection_.execute("PRAGMA cache_size = -" + std::to_string(quickScan_ ? quickScanCacheKiB : normalCacheKiB));
    }
}

void DataFile::close()
{
    if (!isOpen()) {
        return;
    }
    checkOwner();
    // The buffers keep the whole current record after closing.
    completeMemo();
    // Closing drops a transaction that was never committed.
    connection_.close();
    shareLock_.release();
    current_.clear();
    read_.clear();
    searchIndexTrusted_ = false;
    ++changes_;
}

std::shared_ptr<CandidateSet> DataFile::searchCandidates(std::string_view text, std::size_t most)
{
    if (!isOpen() || !declaration_.searchIndex()) {
        return nullptr;
    }
    checkOwner();
    const auto runs = searchindex::coveringTrigrams(text);
    if (!runs || !searchIndexTrusted_) {
        return nullptr;
    }
    const std::string index = datasql::quoted(declaration_.searchIndexName());
    SqlStatement statement(connection_, "SELECT rowid FROM " + index + " WHERE " + index + " MATCH ?1 LIMIT ?2");
    statement.bindText(1, searchindex::matchQuery(*runs));
    statement.bindInteger(2, static_cast<std::int64_t>(std::min<std::size_t>(most, INT64_MAX - 1) + 1));
    auto candidates = std::make_shared<CandidateSet>();
    SqlStatement::Step step;
    while ((step = statement.step()) == SqlStatement::Step::HasRow) {
        if (candidates->size() == most) {
            return nullptr;
        }
        candidates->add(statement.integerAt(0));
    }
    return step == SqlStatement::Step::Done ? candidates : nullptr;
}

std::int64_t DataFile::highestRowid()
{
    if (!isOpen()) {
        return 0;
    }
    checkOwner();
    SqlStatement statement(connection_, "SELECT coalesce(max(rowid), 0) FROM " + datasql::quoted(declaration_.label()));
    return statement.step() == SqlStatement::Step::HasRow ? statement.integerAt(0) : 0;
}

bool DataFile::rowidRange(std::int64_t& lowest, std::int64_t& highest)
{
    if (!isOpen()) {
        return false;
    }
    checkOwner();
    // One of min and max alone is a single step down the table's tree; both in one query would read it all.
    const std::string table = datasql::quoted(declaration_.label());
    SqlStatement bounds(connection_,
                        "SELECT (SELECT min(rowid) FROM " + table + "), (SELECT max(rowid) FROM " + table + ")");
    if (bounds.step() != SqlStatement::Step::HasRow || bounds.textAt(1).empty()) {
        return false;
    }
    lowest = bounds.integerAt(0);
    highest = bounds.integerAt(1);
    return true;
}

std::uint64_t DataFile::dataVersion()
{
    if (isOpen()) {
        checkOwner();
        SqlStatement statement(connection_, "PRAGMA data_version");
        if (statement.step() == SqlStatement::Step::HasRow) {
            const std::int64_t seen = statement.integerAt(0);
            if (seen != otherCommitsSeen_) {
                otherCommitsSeen_ = seen;
                ++otherCommits_;
            }
        } else {
            // Unknown: count it as changed, so that nothing stale is trusted.
            ++otherCommits_;
        }
    }
    return changes_ + otherCommits_;
}

bool DataFile::send(std::string_view command)
{
    const std::string_view text = trimBlanks(command);
    const std::size_t equals = text.find('=');
    const std::string name = UPPER(trimBlanks(text.substr(0, equals)));
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view() : trimBlanks(text.substr(equals + 1));
    if (equals != std::string_view::npos && name == "RECOVER" && !value.empty() && value.size() <= 6 &&
        std::all_of(value.begin(), value.end(),
                    [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; })) {
        recoverSeconds_ = static_cast<int>(textToInteger(value));
        clearLastError();
        return true;
    }
    if (equals != std::string_view::npos && name == "QUICKSCAN" && (UPPER(value) == "ON" || UPPER(value) == "OFF")) {
        quickScan_ = UPPER(value) == "ON";
        applyQuickScan();
        clearLastError();
        return true;
    }
    setLastError(UnknownCommandError, "\"" + std::string(text.substr(0, 80)) +
                                          "\" is not a driver command; the driver knows \"Recover=\" with a number "
                                          "of seconds and \"QUICKSCAN=\" with on or off");
    return false;
}

bool DataFile::begin(int timeoutSeconds)
{
    if (!checkWritable()) {
        return false;
    }
    if (inTransaction()) {
        setLastError(TransactionStateError, "a transaction on " + describe() + " has already begun");
        return false;
    }
    const int seconds = std::clamp(timeoutSeconds, 0, 24 * 60 * 60);
    connection_.setBusyTimeout(seconds * 1000);
    const int rc = connection_.execute("BEGIN IMMEDIATE");
    connection_.setBusyTimeout(lockWaitMilliseconds);
    if (isBusy(rc)) {
        setLastError(FileLockedError, "no transaction could begin on " + describe() + " within " +
                                          std::to_string(seconds) +
                                          " seconds: another connection holds its write lock");
        return false;
    }
    if (rc != SQLITE_OK) {
        return failed(rc, "cannot begin a transaction on");
    }
    clearLastError();
    return true;
}

bool DataFile::commit()
{
    if (!checkOpen()) {
        return false;
    }
    if (!inTransaction()) {
        setLastError(TransactionStateError, "no transaction on " + describe() + " is there to commit");
        return false;
    }
    const int rc = connection_.execute("COMMIT");
    if (rc != SQLITE_OK) {
        return failed(rc, "cannot commit the transaction on");
    }
    clearLastError();
    return true;
}

bool DataFile::rollback()
{
    if (!checkOpen()) {
        return false;
    }
    if (!inTransaction()) {
        setLastError(TransactionStateError, "no transaction on " + describe() + " is there to roll back");
        return false;
    }
    const int rc = connection_.execute("ROLLBACK");
    ++changes_;
    if (rc != SQLITE_OK) {
        return failed(rc, "cannot roll back the transaction on");
    }
    clearLastError();
    return true;
}

FieldValue DataFile::bufferValue(int field) const
{
    return recordvalues::fromBuffers(declaration_, field, record(), memo_, memoText_);
}

Row DataFile::identityOfRow(const Row& row) const
{
    Row identity;
    for (const KeyComponent& component : declaration_.key(declaration_.primaryKey()).components) {
        identity.push_back(row[static_cast<std::size_t>(component.field - 1)]);
    }
    return identity;
}

Row DataFile::identityOfBuffers() const
{
    Row identity;
    for (const KeyComponent& component : declaration_.key(declaration_.primaryKey()).components) {
        identity.push_back(bufferValue(component.field));
    }
    return identity;
}

// Stored values compare byte for byte here, as the key's index keeps them.
std::string DataFile::identityCondition(int firstParameter) const
{
    std::string condition;
    int parameter = firstParameter;
    for (const KeyComponent& component : declaration_.key(declaration_.primaryKey()).components) {
        condition += (condition.empty() ? "" : " AND ") + datasql::quoted(declaration_.columnOf(component.field).name) +
                     " = ?" + std::to_string(parameter++);
    }
    return condition;
}

void DataFile::bindIdentity(SqlStatement& statement, int firstParameter, const Row& identity) const
{
    const auto& components = declaration_.key(declaration_.primaryKey()).components;
    for (std::size_t i = 0; i < components.size(); ++i) {
        recordvalues::bind(statement, firstParameter + static_cast<int>(i), identity[i],
                           declaration_.columnOf(components[i].field).kind, false);
    }
}

void DataFile::loadRow(const Row& row, bool keep, bool withMemo)
{
    recordvalues::loadRecord(declaration_, row, record());
    if (const int memo = declaration_.memoField(); memo != 0) {
        if (withMemo) {
            const std::string& body = std::get<std::string>(row[static_cast<std::size_t>(memo - 1)]);
            const std::size_t kept = std::min(body.size(), memo_.size());
            std::copy_n(reinterpret_cast<const std::byte*>(body.data()), kept, memo_.begin());
            std::fill(memo_.begin() + static_cast<std::ptrdiff_t>(kept), memo_.end(), std::byte{0});
        }
        memoUnread_ = !withMemo;
        memoReadFailed_ = false;
    }
    if (const int memoText = declaration_.memoTextField(); memoText != 0) {
        setMemoText(std::get<std::string>(row[static_cast<std::size_t>(memoText - 1)]));
    }
    // The identity's values are copied into the storage they had, so that reading on allocates nothing.
    const auto& identity = declaration_.key(declaration_.primaryKey()).components;
    current_.resize(identity.size());
    for (std::size_t i = 0; i < identity.size(); ++i) {
        current_[i] = row[static_cast<std::size_t>(identity[i].field - 1)];
    }
    if (keep) {
        read_ = row;
    } else {
        read_.clear();
    }
}

void DataFile::saveInto(Saved& saved, bool withMemo)
{
    const auto buffer = record();
    saved.record.assign(buffer.begin(), buffer.end());
    if (withMemo) {
        saved.memo.assign(memo_.begin(), memo_.end());
    } else {
        saved.memo.clear();
    }
    saved.memoText.assign(memoText_.begin(), memoText_.begin() + static_cast<std::ptrdiff_t>(memoTextUsed_));
    saved.current = current_;
    saved.read = std::move(read_);
    read_.clear();
    saved.memoUnread = memoUnread_;
}

void DataFile::restore(Saved& saved)
{
    std::copy(saved.record.begin(), saved.record.end(), record().begin());
    if (!saved.memo.empty()) {
        std::copy(saved.memo.begin(), saved.memo.end(), memo_.begin());
    }
    std::copy(saved.memoText.begin(), saved.memoText.end(), memoText_.begin());
    if (saved.memoText.size() < memoTextUsed_) {
        std::fill(memoText_.begin() + static_cast<std::ptrdiff_t>(saved.memoText.size()),
                  memoText_.begin() + static_cast<std::ptrdiff_t>(memoTextUsed_), std::byte{0});
    }
    memoTextUsed_ = saved.memoText.size();
    current_ = saved.current;
    read_ = std::move(saved.read);
    memoUnread_ = saved.memoUnread;
}

bool DataFile::get(int key)
{
    const KeyDeclaration& declared = declaration_.key(key);
    if (!checkOpen()) {
        return false;
    }
    std::string where;
    std::string order;
    int parameter = 1;
    for (const KeyComponent& component : declared.components) {
        const std::string expression = datasql::orderExpression(declaration_.columnOf(component.field));
        where += (where.empty() ? "" : " AND ") + expression + " = ?" + std::to_string(parameter++);
        order += (order.empty() ? "" : ", ") + expression + (component.descending ? " DESC" : "");
    }
    for (const KeyComponent& component : declaration_.key(declaration_.primaryKey()).components) {
        order += ", " + datasql::orderExpression(declaration_.columnOf(component.field)) +
                 (component.descending ? " DESC" : "");
    }
    SqlStatement statement(connection_, "SELECT " + datasql::columnList(declaration_) + " FROM " +
                                            datasql::quoted(declaration_.label()) + " WHERE " + where + " ORDER BY " +
                                            order + " LIMIT 1");
    parameter = 1;
    for (const KeyComponent& component : declared.components) {
        recordvalues::bind(statement, parameter++, bufferValue(component.field),
                           declaration_.columnOf(component.field).kind, true);
    }
    switch (statement.step()) {
    case SqlStatement::Step::HasRow:
        loadRow(recordvalues::read(statement, declaration_), true);
        clearLastError();
        return true;
    case SqlStatement::Step::Done:
        setLastError(EntryNotFoundError,
                     "no record of " + describe() + " has these values of the key " + declared.name);
        return false;
    case SqlStatement::Step::Failed:
        break;
    }
    return failed(statement.resultCode(), "cannot read");
}

bool DataFile::insertBuffers()
{
    std::string parameters;
    for (std::size_t i = 1; i <= declaration_.columns().size(); ++i) {
        parameters += (i == 1 ? "?" : ",?") + std::to_string(i);
    }
    SqlStatement statement(connection_, "INSERT INTO " + datasql::quoted(declaration_.label()) + " (" +
                                            datasql::columnList(declaration_) + ") VALUES (" + parameters + ")");
    Row written = bindBuffers(statement, false);
    if (statement.step() == SqlStatement::Step::Done) {
        keepWritten(std::move(written));
        current_ = identityOfBuffers();
        ++changes_;
        return true;
    }
    if (isDuplicate(statement.resultCode())) {
        return explainDuplicate(false);
    }
    return failed(statement.resultCode(), "cannot add a record to");
}

Row DataFile::bindBuffers(SqlStatement& statement, bool keepUnchanged) const
{
    Row bound(declaration_.columns().size());
    const bool known = keepUnchanged && read_.size() == bound.size();
    const auto asRead = [&](int field) {
        return known && recordvalues::loadsUnchanged(declaration_, field, read_[static_cast<std::size_t>(field - 1)],
                                                     record(), memo_);
    };
    for (const ColumnInfo& column : declaration_.columns()) {
        FieldValue& value = bound[static_cast<std::size_t>(column.field - 1)];
        if (column.field == declaration_.memoTextField()) {
            // Derived from the memo, never taken from its buffer.
            const int memo = declaration_.memoField();
            value = asRead(memo) ? read_[static_cast<std::size_t>(column.field - 1)]
                                 : FieldValue(declaration_.memoTextOf(std::get<std::string>(bufferValue(memo))));
        } else {
            value =
                asRead(column.field) ? read_[static_cast<std::size_t>(column.field - 1)] : bufferValue(column.field);
        }
        recordvalues::bind(statement, column.field, value, column.kind, false);
    }
    return bound;
}

void DataFile::keepWritten(Row written)
{
    if (declaration_.memoText()) {
        setMemoText(std::get<std::string>(written[static_cast<std::size_t>(declaration_.memoTextField() - 1)]));
    }
    read_ = std::move(written);
}

bool DataFile::explainDuplicate(bool excludeCurrent)
{
    const auto& keys = declaration_.keys();
    for (int number = 1; number <= static_cast<int>(keys.size()); ++number) {
        const KeyDeclaration& key = keys[static_cast<std::size_t>(number - 1)];
        if (!key.unique) {
            continue;
        }
        std::string where;
        int parameter = 1;
        for (const KeyComponent& component : key.components) {
            where += (where.empty() ? "" : " AND ") + datasql::quoted(declaration_.columnOf(component.field).name) +
                     " = ?" + std::to_string(parameter++);
        }
        if (excludeCurrent) {
            where += " AND NOT (" + identityCondition(parameter) + ")";
        }
        SqlStatement statement(connection_, "SELECT 1 FROM " + datasql::quoted(declaration_.label()) + " WHERE " +
                                                where + " LIMIT 1");
        parameter = 1;
        for (const KeyComponent& component : key.components) {
            recordvalues::bind(statement, parameter++, bufferValue(component.field),
                               declaration_.columnOf(component.field).kind, false);
        }
        if (excludeCurrent) {
            bindIdentity(statement, parameter, current_);
        }
        if (statement.step() == SqlStatement::Step::HasRow) {
            duplicateKey_ = number;
            setLastError(DuplicateKeyError, "the key " + key.name + " of " + describe() + " already has these values");
            return false;
        }
    }
    duplicateKey_ = declaration_.primaryKey();
    setLastError(DuplicateKeyError, "a unique key of " + describe() + " already has these values");
    return false;
}

bool DataFile::add()
{
    duplicateKey_ = 0;
    if (!checkWritable() || !checkMemoReadable()) {
        return false;
    }
    if (!insertBuffers()) {
        return false;
    }
    clearLastError();
    return true;
}

bool DataFile::withWriteTransaction(bool (DataFile::*work)(int), int argument)
{
    if (inTransaction()) {
        return (this->*work)(argument);
    }
    int rc = connection_.execute("BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) {
        return failed(rc, "cannot begin a write on");
    }
    if (!(this->*work)(argument)) {
        connection_.execute("ROLLBACK");
        return false;
    }
    if ((rc = connection_.execute("COMMIT")) != SQLITE_OK) {
        // The cause first: the roll-back replaces the connection's message with its own.
        failed(rc, "cannot commit a write on");
        connection_.execute("ROLLBACK");
        return false;
    }
    return true;
}

bool DataFile::addNumberedInside(int key)
{
    const KeyComponent& component = declaration_.key(key).components.front();
    const ColumnInfo& column = declaration_.columnOf(component.field);
    SqlStatement highest(connection_, "SELECT coalesce(max(" + datasql::quoted(column.name) + "), 0) FROM " +
                                          datasql::quoted(declaration_.label()));
    if (highest.step() != SqlStatement::Step::HasRow) {
        return failed(highest.resultCode(), "cannot number a record of");
    }
    const std::int64_t next = highest.integerAt(0) + 1;
    const FieldInfo& info = declaration_.layout().field(component.field);
    if (next > largestNumber(info.type)) {
        setLastError(DataFileError, "the key " + declaration_.key(key).name + " of " + describe() +
                                        " has no number left after " + std::to_string(next - 1));
        return false;
    }
    const FieldRef field = declaration_.layout().fieldIn(component.field, record());
    const std::int64_t before = field.integer();
    field.setInteger(next);
    if (!insertBuffers()) {
        field.setInteger(before);
        return false;
    }
    return true;
}

bool DataFile::addNumbered(int key)
{
    const KeyDeclaration& declared = declaration_.key(key);
    if (declared.components.size() != 1 ||
        declaration_.columnOf(declared.components.front().field).kind != ColumnKind::Integer) {
        recordProgrammerError("the key " + declared.name + " of the data file " + declaration_.label() +
                              " cannot be numbered: it needs exactly one numeric component");
    }
    duplicateKey_ = 0;
    if (!checkWritable() || !checkMemoReadable()) {
        return false;
    }
    if (!withWriteTransaction(&DataFile::addNumberedInside, key)) {
        return false;
    }
    clearLastError();
    return true;
}

bool DataFile::put()
{
    duplicateKey_ = 0;
    if (!checkWritable() || !checkMemoReadable()) {
        return false;
    }
    if (current_.empty()) {
        setLastError(NoCurrentEntryError, "no record of " + describe() + " has been read to be changed");
        return false;
    }
    std::string assignments;
    for (const ColumnInfo& column : declaration_.columns()) {
        assignments +=
            (assignments.empty() ? "" : ", ") + datasql::quoted(column.name) + " = ?" + std::to_string(column.field);
    }
    const int identityParameter = static_cast<int>(declaration_.columns().size()) + 1;
    SqlStatement statement(connection_, "UPDATE " + datasql::quoted(declaration_.label()) + " SET " + assignments +
                                            " WHERE " + identityCondition(identityParameter));
    Row written = bindBuffers(statement, true);
    bindIdentity(statement, identityParameter, current_);
    if (statement.step() != SqlStatement::Step::Done) {
        if (isDuplicate(statement.resultCode())) {
            return explainDuplicate(true);
        }
        return failed(statement.resultCode(), "cannot change a record of");
    }
    if (connection_.changes() == 0) {
        setLastError(EntryNotFoundError, "the record of " + describe() + " to be changed was removed meanwhile");
        return false;
    }
    keepWritten(std::move(written));
    current_ = identityOfBuffers();
    ++changes_;
    clearLastError();
    return true;
}

bool DataFile::remove()
{
    if (!checkWritable()) {
        return false;
    }
    // The buffers keep the removed record whole, as far as its body can still be read.
    completeMemo();
    if (current_.empty()) {
        setLastError(NoCurrentEntryError, "no record of " + describe() + " has been read to be deleted");
        return false;
    }
    SqlStatement statement(connection_,
                           "DELETE FROM " + datasql::quoted(declaration_.label()) + " WHERE " + identityCondition(1));
    bindIdentity(statement, 1, current_);
    if (statement.step() != SqlStatement::Step::Done) {
        return failed(statement.resultCode(), "cannot delete a record of");
    }
    if (connection_.changes() == 0) {
        setLastError(EntryNotFoundError, "the record of " + describe() + " to be deleted was removed meanwhile");
        return false;
    }
    current_.clear();
    ++changes_;
    clearLastError();
    return true;
}

DataFile::Stored DataFile::compareStored(std::span<const std::byte> record, std::span<const std::byte> memo)
{
    if (!checkOpen()) {
        return Stored::Failed;
    }
    if (current_.empty()) {
        setLastError(NoCurrentEntryError, "no record of " + describe() + " has been read to be compared");
        return Stored::Failed;
    }
    SqlStatement statement(connection_, "SELECT " + datasql::columnList(declaration_) + " FROM " +
                                            datasql::quoted(declaration_.label()) + " WHERE " + identityCondition(1));
    bindIdentity(statement, 1, current_);
    switch (statement.step()) {
    case SqlStatement::Step::HasRow:
        break;
    case SqlStatement::Step::Done:
        setLastError(EntryNotFoundError, "the record of " + describe() + " was removed meanwhile");
        return Stored::Removed;
    case SqlStatement::Step::Failed:
        failed(statement.resultCode(), "cannot read");
        return Stored::Failed;
    }
    const Row row = recordvalues::read(statement, declaration_);
    clearLastError();
    std::vector<std::byte> stored(declaration_.layout().size());
    recordvalues::loadRecord(declaration_, row, stored);
    if (!std::equal(stored.begin(), stored.end(), record.begin(), record.end())) {
        return Stored::Changed;
    }
    if (const int memoField = declaration_.memoField(); memoField != 0) {
        const std::string& body = std::get<std::string>(row[static_cast<std::size_t>(memoField - 1)]);
        const std::size_t kept = std::min(body.size(), memo_.size());
        const auto* bytes = reinterpret_cast<const std::byte*>(body.data());
        if (memo.size() != memo_.size() || !std::equal(bytes, bytes + kept, memo.begin()) ||
            std::any_of(memo.begin() + static_cast<std::ptrdiff_t>(kept), memo.end(),
                        [](std::byte b) { return b != std::byte{0}; })) {
            return Stored::Changed;
        }
    }
    return Stored::Same;
}

DataFile& threadCopy(const FileDeclaration& declaration)
{
    thread_local std::vector<std::pair<const FileDeclaration*, std::unique_ptr<DataFile>>> copies;
    for (auto& [declared, copy] : copies) {
        if (declared == &declaration) {
            return *copy;
        }
    }
    copies.emplace_back(&declaration, std::make_unique<DataFile>(declaration));
    return *copies.back().second;
}

} // namespace rt

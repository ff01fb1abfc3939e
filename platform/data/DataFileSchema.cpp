// Opening a data file: creating it, checking its layout, updating an older file and keeping its search
// index whole.
#include "DataFile.h"
#include "DataFileInternal.h"
#include "DataSql.h"
#include "DiskRoom.h"
#include "SqlStatement.h"
#include "platform/runtime/LastError.h"
#include "platform/runtime/Text.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <thread>
#include <utility>

namespace rt {

namespace {

using detail::isBusy;
using detail::isDiskFull;
using detail::recordProgrammerError;
using Clock = std::chrono::steady_clock;

// An open meets a lock only in passing (another connection recovering the journal), so it may wait this
// long even without "Recover=".
constexpr int openGraceMilliseconds = 1000;

bool folderExists(const std::string& path)
{
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    std::error_code ignored;
    return parent.empty() || std::filesystem::is_directory(parent, ignored);
}

bool schemaVersionOf(const SqlConnection& connection, int& version, int& resultCode)
{
    SqlStatement statement(connection, "PRAGMA user_version");
    const bool ok = statement.step() == SqlStatement::Step::HasRow;
    resultCode = statement.resultCode();
    version = ok ? static_cast<int>(statement.integerAt(0)) : 0;
    return ok;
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

// Walks a table's records in steps of at most `records` rowids. It reads the table's own tree, never an index:
// an index that lost rows or holds wrong ones could give a step that ends where the last one did, and a loop
// over the records would never end. Such a step is told apart as Stuck.
class RowidSteps {
public:
    enum class Step { Next, Done, Failed, Stuck };

    RowidSteps(SqlConnection& connection, const std::string& quotedTable, int records)
        : boundary_(connection, "SELECT max(rowid), count(*) FROM (SELECT rowid FROM " + quotedTable +
                                    " NOT INDEXED WHERE rowid > ?1 ORDER BY rowid LIMIT " + std::to_string(records) +
                                    ")")
    {
    }

    // The next step: its count() records lie after from() up to and with upTo().
    Step next()
    {
        from_ = upTo_;
        boundary_.reset();
        boundary_.bindInteger(1, from_);
        if (boundary_.step() != SqlStatement::Step::HasRow) {
            return Step::Failed;
        }
        count_ = boundary_.integerAt(1);
        if (count_ == 0) {
            return Step::Done;
        }
        if (boundary_.integerAt(0) <= from_) {
            return Step::Stuck;
        }
        upTo_ = boundary_.integerAt(0);
        return Step::Next;
    }

    std::int64_t from() const { return from_; }
    std::int64_t upTo() const { return upTo_; }
    std::int64_t count() const { return count_; }
    bool ok() const { return boundary_.ok(); }
    int resultCode() const { return boundary_.resultCode(); }
    // A statement still standing on the table would keep it from being dropped.
    void release() { boundary_.reset(); }

private:
    SqlStatement boundary_;
    std::int64_t from_ = std::numeric_limits<std::int64_t>::min();
    std::int64_t upTo_ = std::numeric_limits<std::int64_t>::min();
    std::int64_t count_ = 0;
};

// While it lives, SQLite calls back every few thousand steps of its machine, also inside one long
// statement: the work stops (SQLITE_INTERRUPT) as soon as whoever opens the file asks for it, and `steps`
// hears how much work has been done.
class LongWork {
public:
    explicit LongWork(SqlConnection& connection, std::function<void(std::int64_t)> steps = {})
        : connection_(connection), steps_(std::move(steps))
    {
        sqlite3_progress_handler(connection_.handle(), interval, &LongWork::call, this);
    }
    ~LongWork() { sqlite3_progress_handler(connection_.handle(), 0, nullptr, nullptr); }
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    bool stopped() const { return stopped_; }

    static constexpr int interval = 1000;

private:
    static int call(void* self)
    {
        auto& work = *static_cast<LongWork*>(self);
        work.done_ += interval;
        if (work.steps_) {
            work.steps_(work.done_);
        }
        // Asking costs a lock or two, so not at every call.
        if (work.done_ % (16 * interval) == 0 && schemaUpdateStopRequested()) {
            work.stopped_ = true;
        }
        return work.stopped_ ? 1 : 0;
    }

    SqlConnection& connection_;
    std::function<void(std::int64_t)> steps_;
    std::int64_t done_ = 0;
    bool stopped_ = false;
};

// The records of a table, counted in its own tree in steps that must each move on; none when they cannot be
// counted or the work was stopped.
std::optional<std::int64_t> countRecords(SqlConnection& connection, const std::string& quotedTable)
{
    RowidSteps steps(connection, quotedTable, 65536);
    std::int64_t total = 0;
    for (;;) {
        switch (steps.next()) {
        case RowidSteps::Step::Next:
            total += steps.count();
            break;
        case RowidSteps::Step::Done:
            return total;
        case RowidSteps::Step::Failed:
        case RowidSteps::Step::Stuck:
            return std::nullopt;
        }
    }
}

// Makes the small index of numbers, or makes it anew, reporting how far it has come. The records are not
// counted first, which would read the whole table once more: the search index's count of documents stands in
// for them, and decides as for a rebuild of the search index whether a window shows.
bool makeCountIndex(SqlConnection& connection, const FileDeclaration& declaration, std::string_view path,
                    const std::string& sql)
{
    SchemaUpdateProgress report{declaration.label(), path, declaration.schemaVersion(), declaration.schemaVersion()};
    report.countIndexOnly = true;
    report.total = indexedDocuments(connection, declaration).value_or(0);
    report.started = true;
    reportSchemaUpdate(report);
    report.started = false;
    // Making an index of one number takes SQLite's machine about nine steps a record, read and written.
    constexpr std::int64_t stepsPerRecord = 9;
    int rc = SQLITE_OK;
    {
        LongWork work(connection, [&](std::int64_t steps) {
            const std::int64_t done = std::min(steps / stepsPerRecord, report.total);
            if (done != report.done) {
                report.done = done;
                reportSchemaUpdate(report);
            }
        });
        rc = connection.execute(sql);
    }
    if (rc == SQLITE_OK) {
        report.done = report.total;
        reportSchemaUpdate(report);
    }
    report.finished = true;
    reportSchemaUpdate(report);
    return rc == SQLITE_OK;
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
        // new file of the same items, not as large as both tables together. It is still one transaction. The
        // first step has no freed pages to take, so a step is a small part of a small file.
        const int recordsPerStep = static_cast<int>(std::clamp<std::int64_t>(total / 128, 4, 256));
        RowidSteps steps(connection_, datasql::quoted(before), recordsPerStep);
        SqlStatement copy(connection_, "INSERT INTO " + datasql::quoted(label) + " (" + columns + ") SELECT " + values +
                                           " FROM " + datasql::quoted(before) +
                                           " WHERE rowid > ?1 AND rowid <= ?2 ORDER BY rowid");
        SqlStatement copied(connection_,
                            "DELETE FROM " + datasql::quoted(before) + " WHERE rowid > ?1 AND rowid <= ?2");
        if (!steps.ok() || !copy.ok() || !copied.ok()) {
            return fail(!steps.ok() ? steps.resultCode() : !copy.ok() ? copy.resultCode() : copied.resultCode());
        }
        std::int64_t done = 0;
        progress(0, total);
        for (RowidSteps::Step step = steps.next(); step != RowidSteps::Step::Done; step = steps.next()) {
            if (step == RowidSteps::Step::Stuck) {
                return failStep();
            }
            if (step == RowidSteps::Step::Failed) {
                return fail(steps.resultCode());
            }
            copy.reset();
            copy.bindInteger(1, steps.from());
            copy.bindInteger(2, steps.upTo());
            if (copy.step() != SqlStatement::Step::Done) {
                return fail(copy.resultCode());
            }
            copied.reset();
            copied.bindInteger(1, steps.from());
            copied.bindInteger(2, steps.upTo());
            if (copied.step() != SqlStatement::Step::Done) {
                return fail(copied.resultCode());
            }
            done += steps.count();
            progress(std::min(done, total), total);
        }
        // A statement still standing on the old table would keep it from being dropped.
        steps.release();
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
    // A step that does not move past the last one; always false.
    bool failStep()
    {
        if (problem.empty()) {
            problem = "its records could not be read in order of their numbers (the file is damaged)";
            resultCode = SQLITE_CORRUPT;
        }
        return false;
    }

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
            bool stopped = false;
            bool migrated = false;
            {
                const LongWork work(connection_);
                migrated = declaration_.migration()(update, version);
                stopped = work.stopped();
            }
            report.finished = true;
            reportSchemaUpdate(report);
            if (!migrated || connection_.execute("PRAGMA user_version = " +
                                                 std::to_string(declaration_.schemaVersion())) != SQLITE_OK) {
                const std::string problem = update.problem.empty() ? "the update refused it" : update.problem;
                connection_.execute("ROLLBACK");
                if (!update.foreign.empty()) {
                    setLastError(ForeignFileError, describe() + " was made by another program: " + update.foreign);
                } else if (stopped) {
                    setLastError(StoppedError, describe() + " was not updated from schema version " +
                                                   std::to_string(version) +
                                                   ": the update was stopped, so nothing was changed; it starts "
                                                   "again at the next open");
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
    if (writable) {
        keepGivenNumbers();
    }
    return true;
}

void DataFile::checkSearchIndex(bool writable)
{
    searchIndexTrusted_ = false;
    if (!declaration_.searchIndex()) {
        return;
    }
    const std::string countIndex = countIndexStatement(declaration_);
    const std::string countName = declaration_.label() + "_count";
    const std::string table = datasql::quoted(declaration_.label());
    // Another tool can take documents out of the index ('delete', 'delete-all') where no trigger sees it; the
    // index then holds fewer documents than the file has records, and searches through it would miss items.
    // Both counts come from one read transaction, so a writer committing meanwhile is seen whole or not at all.
    // Without the small index of numbers the records are not counted here: a writing open makes it first
    // (once; it reads the whole table), a reading open searches without the search index. That index is only
    // counted through when its lowest and highest numbers are the table's: a damaged one is not relied on.
    struct Counts {
        bool agree = false;     // the search index holds a document for every record
        bool counted = false;   // the records could be counted through the index of numbers
        bool countSound = true; // the index of numbers ends where the table does
        std::int64_t records = 0;
    };
    auto inStep = [&] {
        Counts counts;
        if (connection_.execute("BEGIN") != SQLITE_OK) {
            return counts;
        }
        {
            bool canCount = countIndex.empty();
            if (!canCount) {
                SqlStatement present(connection_, "SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?1");
                present.bindText(1, countName);
                canCount = present.step() == SqlStatement::Step::HasRow;
            }
            if (canCount && !countIndex.empty()) {
                const std::string indexed = table + " INDEXED BY " + datasql::quoted(countName);
                const std::string own = table + " NOT INDEXED";
                SqlStatement ends(connection_, "SELECT (SELECT min(rowid) FROM " + indexed +
                                                   ") IS (SELECT min(rowid) FROM " + own +
                                                   ") AND (SELECT max(rowid) FROM " + indexed +
                                                   ") IS (SELECT max(rowid) FROM " + own + ")");
                counts.countSound = ends.step() == SqlStatement::Step::HasRow && ends.integerAt(0) == 1;
                canCount = counts.countSound;
            }
            counts.counted = canCount;
            if (canCount) {
                SqlStatement records(connection_, "SELECT count(*) FROM " + table);
                const std::optional<std::int64_t> documents = indexedDocuments(connection_, declaration_);
                if (records.step() == SqlStatement::Step::HasRow) {
                    counts.records = records.integerAt(0);
                    counts.agree = documents && counts.records == *documents;
                }
            }
        }
        connection_.execute("COMMIT");
        return counts;
    };
    Counts counts = inStep();
    if (counts.agree) {
        searchIndexTrusted_ = true;
        return;
    }
    if (!writable || schemaUpdateStopRequested()) {
        return;
    }
    if (!countIndex.empty()) {
        // The index of numbers is made when it is missing, and made anew when it ends elsewhere than the table
        // or counts other records than the table holds: a search index that seems to have lost documents may
        // only be counted wrong.
        bool make = !counts.counted;
        std::string sql = countIndex;
        if (counts.counted || !counts.countSound) {
            sql = "REINDEX " + datasql::quoted(countName);
            if (!counts.countSound) {
                make = true;
            } else {
                const LongWork work(connection_);
                const std::optional<std::int64_t> records = countRecords(connection_, table);
                make = records && *records != counts.records;
            }
        }
        if (make) {
            if (!makeCountIndex(connection_, declaration_, path_, sql)) {
                return;
            }
            counts = inStep();
            if (counts.agree) {
                searchIndexTrusted_ = true;
                return;
            }
        }
    }
    // Whatever stops the index being made anew (another writer's lock, a full disk) only leaves searches
    // reading every record; the open itself goes on.
    searchIndexTrusted_ = counts.countSound && rebuildSearchIndex();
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
    const LongWork work(connection_);
    bool made = connection_.execute("INSERT INTO " + index + " (" + index + ") VALUES ('delete-all')") == SQLITE_OK;
    {
        // In steps of rowids, so that the watcher hears how far it has come.
        constexpr int recordsPerStep = 1024;
        RowidSteps steps(connection_, table, recordsPerStep);
        SqlStatement add(connection_, "INSERT INTO " + index + " (rowid, \"document\") SELECT rowid, " +
                                          searchDocumentOf(declaration_) + " FROM " + table +
                                          " NOT INDEXED WHERE rowid > ?1 AND rowid <= ?2 ORDER BY rowid");
        made = made && steps.ok() && add.ok();
        while (made) {
            reportSchemaUpdate(report);
            const RowidSteps::Step step = steps.next();
            if (step == RowidSteps::Step::Done) {
                break;
            }
            // A step that fails, or that a damaged file sends back where the last one ended, ends the rebuild.
            made = step == RowidSteps::Step::Next;
            if (made) {
                add.reset();
                add.bindInteger(1, steps.from());
                add.bindInteger(2, steps.upTo());
                made = add.step() == SqlStatement::Step::Done;
                report.done = std::min(report.done + steps.count(), total);
            }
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
    // every page it writes, about what the new layout takes, a header for each and SQLite's shared-memory
    // index of them; the checkpoint then grows the file to that size, reusing the pages the old table gave up,
    // while the log is still whole. A tenth more, and a quarter of a megabyte, cover what a small file spends
    // on the index's own structure and what the estimate of the new layout misses.
    const auto used = static_cast<std::uint64_t>(std::max<std::int64_t>(pages - freePages, 0) * pageSize);
    const auto size = static_cast<std::uint64_t>(pages * pageSize);
    const std::uint64_t updated = used / 40 * growthQuarters * 11 + 256 * 1024;
    const std::uint64_t needed = updated + (updated > size ? updated - size : 0);
    const std::optional<std::uint64_t> room = diskroom::freeBytes(path_);
    if (!room || *room >= needed) {
        return true;
    }
    setLastError(DiskFullError, describe() + " must be updated from schema version " + std::to_string(version) +
                                    " for this version of the program. The update needs about " +
                                    diskroom::describe(needed) + " of free room on the disk that holds it, which has " +
                                    diskroom::describe(*room, diskroom::Rounding::Down) + ": make at least " +
                                    diskroom::describe(needed - *room) +
                                    " more room there and open it again. Nothing was changed");
    return false;
}
} // namespace rt

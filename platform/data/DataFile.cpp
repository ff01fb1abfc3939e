// One thread's copy of a data file: driver commands, transactions and the record operations; the opening
// and the layout's upkeep are in DataFileSchema.cpp.
#include "DataFile.h"

#include "CandidateSet.h"
#include "DataFileInternal.h"
#include "DataSql.h"
#include "SearchIndex.h"
#include "SqlStatement.h"
#include "platform/runtime/LastError.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Utf8.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <limits>
#include <optional>
#include <thread>
#include <utility>

namespace rt {

namespace detail {

bool isBusy(int resultCode)
{
    const int primary = resultCode & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool isDiskFull(const SqlConnection& connection, int resultCode)
{
    const int primary = resultCode & 0xff;
    return primary == SQLITE_FULL ||
           (primary == SQLITE_IOERR && connection.isOpen() && sqlite3_system_errno(connection.handle()) == ENOSPC);
}

} // namespace detail

namespace {

using detail::isBusy;
using detail::isDiskFull;
using detail::recordProgrammerError;

constexpr int quickScanCacheKiB = 16384;
constexpr int normalCacheKiB = 2000;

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
    const std::int64_t highestRecord = highest.integerAt(0);
    // No statement may stand open while the numbers' table is made.
    highest.reset();
    std::int64_t given = 0;
    if (!highestGiven(column.name, given)) {
        return false;
    }
    const std::int64_t next = std::max(highestRecord, given) + 1;
    const FieldInfo& info = declaration_.layout().field(component.field);
    if (next > largestNumber(info.type)) {
        setLastError(DataFileError, "the key " + declaration_.key(key).name + " of " + describe() +
                                        " has no number left after " + std::to_string(next - 1));
        return false;
    }
    if (!noteGiven(column.name, next)) {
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

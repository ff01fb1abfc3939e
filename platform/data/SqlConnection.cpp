// One SQLite connection, closed with the object.
#include "SqlConnection.h"

#include <sqlite3.h>

#include <mutex>
#include <utility>

namespace rt {

SqlConnection::~SqlConnection()
{
    close();
}

SqlConnection::SqlConnection(SqlConnection&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), openProblem_(std::move(other.openProblem_))
{
}

SqlConnection& SqlConnection::operator=(SqlConnection&& other) noexcept
{
    if (this != &other) {
        close();
        db_ = std::exchange(other.db_, nullptr);
        openProblem_ = std::move(other.openProblem_);
    }
    return *this;
}

int SqlConnection::open(const std::string& path, int flags)
{
    // SQLite counts its memory under one mutex for the whole process, which threads reading at the same time
    // would queue on; nothing here asks for the count. Only possible before SQLite starts.
    static std::once_flag configured;
    std::call_once(configured, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
    close();
    openProblem_.clear();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        openProblem_ = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        // A failed open still hands out a handle that must be released.
        sqlite3_close_v2(db);
        return rc;
    }
    sqlite3_extended_result_codes(db, 1);
    // A double-quoted name that matches no column would otherwise be taken as a text constant.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    db_ = db;
    return rc;
}

void SqlConnection::close()
{
    if (db_ != nullptr) {
        // close_v2 defers the close while a statement is still unfinalized instead of failing.
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

int SqlConnection::execute(std::string_view sql)
{
    const std::string text(sql);
    return sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr);
}

void SqlConnection::setBusyTimeout(int milliseconds)
{
    sqlite3_busy_timeout(db_, milliseconds);
}

std::string SqlConnection::errorMessage() const
{
    return db_ != nullptr ? std::string(sqlite3_errmsg(db_)) : openProblem_;
}

int SqlConnection::changes() const
{
    return sqlite3_changes(db_);
}

bool SqlConnection::inTransaction() const
{
    return db_ != nullptr && sqlite3_get_autocommit(db_) == 0;
}

bool SqlConnection::isReadOnly() const
{
    return sqlite3_db_readonly(db_, "main") == 1;
}

} // namespace rt

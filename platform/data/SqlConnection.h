// One SQLite connection, closed with the object; the only owner of a database handle.
#pragma once

#include <string>
#include <string_view>

struct sqlite3;

namespace rt {

class SqlConnection {
public:
    SqlConnection() = default;
    ~SqlConnection();
    SqlConnection(const SqlConnection&) = delete;
    SqlConnection& operator=(const SqlConnection&) = delete;
    SqlConnection(SqlConnection&& other) noexcept;
    SqlConnection& operator=(SqlConnection&& other) noexcept;

    // Opens `path` with SQLite's open flags; returns SQLite's result code. On failure the connection stays
    // closed and `errorMessage` says why.
    int open(const std::string& path, int flags);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    sqlite3* handle() const { return db_; }

    // Runs statements that return no rows; returns SQLite's result code.
    int execute(std::string_view sql);
    void setBusyTimeout(int milliseconds);
    std::string errorMessage() const;
    // Rows changed by the last INSERT, UPDATE or DELETE.
    int changes() const;
    // True while an explicit transaction is open.
    bool inTransaction() const;
    // True when the database was opened, or could only be opened, for reading.
    bool isReadOnly() const;

private:
    sqlite3* db_ = nullptr;
    std::string openProblem_; // why the last open failed, once the handle is gone
};

} // namespace rt

// One prepared SQLite statement for the length of one operation.
#include "SqlStatement.h"

#include "SqlConnection.h"

#include <sqlite3.h>

namespace rt {

SqlStatement::SqlStatement(const SqlConnection& connection, std::string_view sql)
{
    resultCode_ =
        sqlite3_prepare_v2(connection.handle(), sql.data(), static_cast<int>(sql.size()), &statement_, nullptr);
    if (resultCode_ != SQLITE_OK) {
        sqlite3_finalize(statement_);
        statement_ = nullptr;
    }
}

SqlStatement::~SqlStatement()
{
    sqlite3_finalize(statement_);
}

void SqlStatement::bindInteger(int index, std::int64_t value)
{
    sqlite3_bind_int64(statement_, index, value);
}

void SqlStatement::bindText(int index, std::string_view value)
{
    // A null pointer would bind NULL; an empty text must stay a text.
    sqlite3_bind_text(statement_, index, value.empty() ? "" : value.data(), static_cast<int>(value.size()),
                      SQLITE_TRANSIENT);
}

void SqlStatement::bindBytes(int index, std::span<const std::byte> value)
{
    if (value.empty()) {
        sqlite3_bind_zeroblob(statement_, index, 0);
        return;
    }
    sqlite3_bind_blob(statement_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
}

void SqlStatement::bindPointer(int index, const void* pointer, const char* type)
{
    sqlite3_bind_pointer(statement_, index, const_cast<void*>(pointer), type, nullptr);
}

SqlStatement::Step SqlStatement::step()
{
    if (statement_ == nullptr) {
        return Step::Failed;
    }
    resultCode_ = sqlite3_step(statement_);
    if (resultCode_ == SQLITE_ROW) {
        return Step::HasRow;
    }
    if (resultCode_ == SQLITE_DONE) {
        return Step::Done;
    }
    // The extended code of a failed step is the connection's; the step itself answers only the primary one.
    resultCode_ = sqlite3_extended_errcode(sqlite3_db_handle(statement_));
    return Step::Failed;
}

void SqlStatement::reset()
{
    if (statement_ != nullptr) {
        sqlite3_reset(statement_);
    }
}

std::int64_t SqlStatement::integerAt(int column) const
{
    return sqlite3_column_int64(statement_, column);
}

std::string_view SqlStatement::textAt(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    const int size = sqlite3_column_bytes(statement_, column);
    return text != nullptr ? std::string_view(text, static_cast<std::size_t>(size)) : std::string_view();
}

std::span<const std::byte> SqlStatement::bytesAt(int column) const
{
    const auto* bytes = static_cast<const std::byte*>(sqlite3_column_blob(statement_, column));
    const int size = sqlite3_column_bytes(statement_, column);
    return bytes != nullptr ? std::span<const std::byte>(bytes, static_cast<std::size_t>(size))
                            : std::span<const std::byte>();
}

} // namespace rt

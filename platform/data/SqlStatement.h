// One prepared SQLite statement for the length of one operation: bind, step, read columns, finalize.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

struct sqlite3_stmt;

namespace rt {

class SqlConnection;

class SqlStatement {
public:
    enum class Step { HasRow, Done, Failed };

    SqlStatement(const SqlConnection& connection, std::string_view sql);
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    // False when the text did not prepare; `resultCode` then says why, and every other call does nothing.
    bool ok() const { return statement_ != nullptr; }

    // Parameters count from 1. Texts and bytes are copied, so the caller's storage may go at once.
    void bindInteger(int index, std::int64_t value);
    void bindText(int index, std::string_view value);
    void bindBytes(int index, std::span<const std::byte> value);
    // Passes an object to the program's own SQL functions; `type` (a text that lives as long as the program)
    // must match what the function asks for, so SQL text cannot forge one. The object must outlive the step.
    void bindPointer(int index, const void* pointer, const char* type);

    Step step();
    // Makes the statement ready to run again; bound values stay until bound anew.
    void reset();
    // SQLite's extended result code of the preparation or of the last step.
    int resultCode() const { return resultCode_; }

    // Columns count from 0; the views last until the next step.
    std::int64_t integerAt(int column) const;
    std::string_view textAt(int column) const;
    std::span<const std::byte> bytesAt(int column) const;

private:
    sqlite3_stmt* statement_ = nullptr;
    int resultCode_ = 0;
};

} // namespace rt

// Field values between a record buffer, its memo and memo text buffers and the columns of the file's table.
#pragma once

#include "FileDeclaration.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace rt {

class SqlStatement;

// A number, or the bytes of a text or memo body as they are kept in the table.
using FieldValue = std::variant<std::int64_t, std::string>;
// One value per column of the file, in column order.
using Row = std::vector<FieldValue>;

namespace recordvalues {

// Field `field`'s value as the table keeps it: STRING without its blank fill, CSTRING and the memo text up
// to their terminator, the memo without trailing zero bytes.
FieldValue fromBuffers(const FileDeclaration& declaration, int field, std::span<const std::byte> record,
                       std::span<const std::byte> memo, std::span<const std::byte> memoText);

// Binds a value for storing (`forComparison` false: the memo as bytes) or for comparing with an order
// expression (the memo as text, as the collation wants it).
void bind(SqlStatement& statement, int index, const FieldValue& value, ColumnKind kind, bool forComparison);

// The row that a statement selecting every column, in column order, from `firstColumn` on, stands on.
Row read(const SqlStatement& statement, const FileDeclaration& declaration, int firstColumn = 0);

// Reads into `row` (one value per column of the file) the columns that a statement selects: column `c` of
// the file is the statement's `statementColumn[c]`, or left as it is where that is -1. The row's texts keep
// their storage, so that reading row after row into the same rows allocates nothing.
void readInto(Row& row, const SqlStatement& statement, const FileDeclaration& declaration,
              const std::vector<int>& statementColumn);

// Rebuilds the record buffer from a row: STRING fields blank-filled, CSTRING fields and the bytes between
// fields zero-filled. The memo and its text are the file's to load.
void loadRecord(const FileDeclaration& declaration, const Row& row, std::span<std::byte> record);

// True when loading `value` into field `field` (a column's field or the memo) gives exactly what the
// buffers hold now: the program has not changed the field since the value was read.
bool loadsUnchanged(const FileDeclaration& declaration, int field, const FieldValue& value,
                    std::span<const std::byte> record, std::span<const std::byte> memo);

// About how much memory the row holds, for keeping batches of rows small.
std::size_t size(const Row& row);

} // namespace recordvalues
} // namespace rt

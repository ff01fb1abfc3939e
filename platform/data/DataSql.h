// The SQL texts of a data file, built only from its declaration, and the collations they order by.
#pragma once

#include "FileDeclaration.h"

#include <string>
#include <string_view>
#include <vector>

namespace rt {

class SqlConnection;

namespace datasql {

// An identifier in double quotes, any quote inside doubled.
std::string quoted(std::string_view identifier);

// Registers the collations of orders on the connection: "varida" orders texts as the runtime's
// `collateTexts` does; "varida_memo" orders memo bodies as their zero-filled buffers would.
bool registerCollations(const SqlConnection& connection);

// Registers `memoTextSqlFunction` on the connection when the file has a memo text; the declaration must
// outlive the connection.
bool registerMemoTextFunction(const SqlConnection& connection, const FileDeclaration& declaration);

// The column as orders and range comparisons see it: numbers by value, texts and memo bodies in the
// runtime's collation.
std::string orderExpression(const ColumnInfo& column);

// "ID","KEYWORDS",... in column order.
std::string columnList(const FileDeclaration& declaration);

// The statements that make the file's empty table and the indexes of its keys.
std::vector<std::string> schemaStatements(const FileDeclaration& declaration);

} // namespace datasql
} // namespace rt

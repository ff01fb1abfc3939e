// The SQL texts of a data file, built only from its declaration, and the collations they order by.
#pragma once

#include "FileDeclaration.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class CandidateSet;
class SqlConnection;
class SqlStatement;

namespace datasql {

// An identifier in double quotes, any quote inside doubled.
std::string quoted(std::string_view identifier);

// Registers the collations of orders on the connection: "varida" orders texts as the runtime's
// `collateTexts` does; "varida_memo" orders memo bodies as their zero-filled buffers would.
bool registerCollations(const SqlConnection& connection);

// Registers `memoTextSqlFunction` on the connection when the file has a memo text; the declaration must
// outlive the connection.
bool registerMemoTextFunction(const SqlConnection& connection, const FileDeclaration& declaration);

// Registers `searchDocumentSqlFunction` on the connection when the file has a search index; the declaration
// must outlive the connection.
bool registerSearchDocumentFunction(const SqlConnection& connection, const FileDeclaration& declaration);

// Registers the function with which reads keep to a large candidate set.
bool registerCandidateFunction(const SqlConnection& connection);
// The condition, for a statement's WHERE, that holds for the rows whose rowid `candidates` has, its parameter
// bound with `bindCandidates`. A small set is looked up row by row through the rowid; a large one is tested
// on every row before any other column of it is read.
std::string candidateCondition(int parameter, const CandidateSet& candidates);
void bindCandidates(SqlStatement& statement, int parameter, const CandidateSet& candidates);

// The column as orders and range comparisons see it: numbers by value, texts and memo bodies in the
// runtime's collation.
std::string orderExpression(const ColumnInfo& column);

// "ID","KEYWORDS",... in column order.
std::string columnList(const FileDeclaration& declaration);

// The statements that make the file's empty table, the indexes of its keys, and its search index with the
// triggers that keep it. The memo's body is the table's last column, so that reading the others never walks
// the pages it overflows into.
std::vector<std::string> schemaStatements(const FileDeclaration& declaration);

// The tables, indexes, views and triggers of a database as SQLite itself describes them (each table's
// columns with their types, defaults and key positions; each index's table, columns and uniqueness; the
// statement that made a view, trigger or virtual table), keyed by kind and name. SQLite's own objects are
// left out.
using SchemaParts = std::map<std::string, std::string>; // "column ID" -> "INTEGER NOT NULL PRIMARY KEY 1"
using SchemaDescription = std::map<std::string, SchemaParts>;
// False when the database could not be read; `resultCode` then says why.
bool describeSchema(const SqlConnection& connection, SchemaDescription& description, int& resultCode);

// The layout that `schemaStatements` gives the file, described as above: what a file of this program at
// its current schema version holds.
SchemaDescription expectedSchema(const FileDeclaration& declaration);

// Empty when `actual` holds every object of `expected`, each exactly alike; otherwise the first difference
// in words. Objects that only `actual` holds (a foreign tool's index) do not count; a column that only
// `actual`'s table has does.
std::string schemaDifference(const SchemaDescription& expected, const SchemaDescription& actual);

} // namespace datasql
} // namespace rt

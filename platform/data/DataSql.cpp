// The SQL texts of a data file and its collations.
#include "DataSql.h"

#include "SqlConnection.h"
#include "SqlStatement.h"
#include "platform/runtime/Text.h"

#include <sqlite3.h>

#include <algorithm>
#include <exception>
#include <new>
#include <string>
#include <string_view>

namespace rt::datasql {

namespace {

int collateText(void*, int sizeA, const void* a, int sizeB, const void* b)
{
    return collateTexts({static_cast<const char*>(a), static_cast<std::size_t>(sizeA)},
                        {static_cast<const char*>(b), static_cast<std::size_t>(sizeB)});
}

// A memo buffer is zero-filled behind its body, so the shorter body compares as if followed by zero bytes,
// not by the blanks that `collateTexts` pads with. Bytes beyond the longer body are equal in both buffers.
int collateMemo(void*, int sizeA, const void* a, int sizeB, const void* b)
{
    std::string_view first(static_cast<const char*>(a), static_cast<std::size_t>(sizeA));
    std::string_view second(static_cast<const char*>(b), static_cast<std::size_t>(sizeB));
    if (first.size() == second.size()) {
        return collateTexts(first, second);
    }
    std::string padded(std::max(first.size(), second.size()), '\0');
    if (first.size() < second.size()) {
        std::copy(first.begin(), first.end(), padded.begin());
        return collateTexts(padded, second);
    }
    std::copy(second.begin(), second.end(), padded.begin());
    return collateTexts(first, padded);
}

// An exception must not cross SQLite's frames; the statement fails with its message instead.
void memoTextOfBody(sqlite3_context* context, int, sqlite3_value** arguments)
{
    const auto* declaration = static_cast<const FileDeclaration*>(sqlite3_user_data(context));
    // The bytes first, then their count: asking for the count first could convert the value.
    const auto* bytes = static_cast<const char*>(sqlite3_value_blob(arguments[0]));
    const auto size = static_cast<std::size_t>(sqlite3_value_bytes(arguments[0]));
    try {
        const std::string text = declaration->memoTextOf(std::string_view(bytes, bytes != nullptr ? size : 0));
        sqlite3_result_text64(context, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(context);
    } catch (const std::exception& error) {
        sqlite3_result_error(context, error.what(), -1);
    } catch (...) {
        sqlite3_result_error(context, "the memo text could not be derived", -1);
    }
}

std::string columnType(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Integer:
        return "INTEGER NOT NULL DEFAULT 0";
    case ColumnKind::Text:
        return "TEXT NOT NULL DEFAULT ''";
    case ColumnKind::Memo:
        return "BLOB NOT NULL DEFAULT x''";
    }
    return {};
}

} // namespace

std::string quoted(std::string_view identifier)
{
    std::string text = "\"";
    for (const char c : identifier) {
        text += c;
        if (c == '"') {
            text += '"';
        }
    }
    return text + "\"";
}

bool registerCollations(const SqlConnection& connection)
{
    return sqlite3_create_collation_v2(connection.handle(), "varida", SQLITE_UTF8, nullptr, collateText, nullptr) ==
               SQLITE_OK &&
           sqlite3_create_collation_v2(connection.handle(), "varida_memo", SQLITE_UTF8, nullptr, collateMemo,
                                       nullptr) == SQLITE_OK;
}

bool registerMemoTextFunction(const SqlConnection& connection, const FileDeclaration& declaration)
{
    if (!declaration.memoText()) {
        return true;
    }
    // Direct only: the function may not be reached from triggers or views that a foreign tool put into the
    // file.
    const std::string name(memoTextSqlFunction);
    return sqlite3_create_function_v2(
               connection.handle(), name.c_str(), 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY,
               const_cast<FileDeclaration*>(&declaration), memoTextOfBody, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string orderExpression(const ColumnInfo& column)
{
    switch (column.kind) {
    case ColumnKind::Integer:
        return quoted(column.name);
    case ColumnKind::Text:
        return quoted(column.name) + " COLLATE varida";
    case ColumnKind::Memo:
        // Collations apply to texts only; the body's bytes are the text.
        return "CAST(" + quoted(column.name) + " AS TEXT) COLLATE varida_memo";
    }
    return {};
}

std::string columnList(const FileDeclaration& declaration)
{
    std::string list;
    for (const ColumnInfo& column : declaration.columns()) {
        list += (list.empty() ? "" : ",") + quoted(column.name);
    }
    return list;
}

std::vector<std::string> schemaStatements(const FileDeclaration& declaration)
{
    const KeyDeclaration& primary = declaration.key(declaration.primaryKey());
    // A primary key of one number becomes the table's rowid, so it costs no index of its own.
    const bool rowidKey = primary.components.size() == 1 &&
                          declaration.columnOf(primary.components.front().field).kind == ColumnKind::Integer;
    std::string table = "CREATE TABLE " + quoted(declaration.label()) + " (";
    for (const ColumnInfo& column : declaration.columns()) {
        if (&column != &declaration.columns().front()) {
            table += ", ";
        }
        table += quoted(column.name) + " ";
        if (rowidKey && column.field == primary.components.front().field) {
            table += "INTEGER PRIMARY KEY NOT NULL";
        } else {
            table += columnType(column.kind);
        }
    }
    if (!rowidKey) {
        table += ", PRIMARY KEY (";
        for (const KeyComponent& component : primary.components) {
            table += (&component == &primary.components.front() ? "" : ", ") +
                     quoted(declaration.columnOf(component.field).name);
        }
        table += ")";
    }
    table += ")";

    std::vector<std::string> statements{table};
    for (int number = 1; number <= static_cast<int>(declaration.keys().size()); ++number) {
        const KeyDeclaration& key = declaration.key(number);
        if (key.primary) {
            continue;
        }
        std::string index = std::string("CREATE ") + (key.unique ? "UNIQUE " : "") + "INDEX " +
                            quoted(declaration.label() + "_key" + std::to_string(number)) + " ON " +
                            quoted(declaration.label()) + " (";
        for (const KeyComponent& component : key.components) {
            index += (&component == &key.components.front() ? "" : ", ") +
                     quoted(declaration.columnOf(component.field).name) + (component.descending ? " DESC" : "");
        }
        statements.push_back(index + ")");
    }
    return statements;
}

namespace {

// Every column of a pragma row as text, joined, so that two rows compare as one string.
std::string rowText(SqlStatement& statement, int columns)
{
    std::string text;
    for (int column = 0; column < columns; ++column) {
        text += (column == 0 ? "" : "|") + std::string(statement.textAt(column));
    }
    return text;
}

bool describeRows(const SqlConnection& connection, const std::string& sql, const std::string& argument, int columns,
                  std::string& description, int& resultCode)
{
    SqlStatement statement(connection, sql);
    statement.bindText(1, argument);
    SqlStatement::Step step;
    while ((step = statement.step()) == SqlStatement::Step::HasRow) {
        description += rowText(statement, columns) + ";";
    }
    resultCode = statement.resultCode();
    return step == SqlStatement::Step::Done;
}

} // namespace

bool describeSchema(const SqlConnection& connection, SchemaDescription& description, int& resultCode)
{
    description.clear();
    struct Object {
        std::string type, name, table;
    };
    std::vector<Object> objects;
    {
        SqlStatement statement(connection, "SELECT type, name, tbl_name FROM sqlite_master WHERE name NOT LIKE "
                                           "'sqlite\\_%' ESCAPE '\\' ORDER BY type, name");
        SqlStatement::Step step;
        while ((step = statement.step()) == SqlStatement::Step::HasRow) {
            objects.push_back(
                {std::string(statement.textAt(0)), std::string(statement.textAt(1)), std::string(statement.textAt(2))});
        }
        resultCode = statement.resultCode();
        if (step != SqlStatement::Step::Done) {
            return false;
        }
    }
    for (const Object& object : objects) {
        std::string text;
        if (object.type == "table") {
            // Columns are named in every statement, so their order does not count: an update adds its columns
            // at the end, a new file has them in the declaration's order.
            if (!describeRows(connection,
                              "SELECT name, type, \"notnull\", dflt_value, pk, hidden FROM pragma_table_xinfo(?1) "
                              "ORDER BY name",
                              object.name, 6, text, resultCode)) {
                return false;
            }
        } else if (object.type == "index") {
            text = "on " + object.table + ";";
            SqlStatement flags(connection, "SELECT \"unique\", partial FROM pragma_index_list(?1) WHERE name = ?2");
            flags.bindText(1, object.table);
            flags.bindText(2, object.name);
            if (flags.step() == SqlStatement::Step::HasRow) {
                text += rowText(flags, 2) + ";";
            }
            if (!describeRows(connection,
                              "SELECT seqno, cid, name, \"desc\", coll, \"key\" FROM pragma_index_xinfo(?1)",
                              object.name, 6, text, resultCode)) {
                return false;
            }
        }
        description[object.type + " " + object.name] = text;
    }
    resultCode = 0;
    return true;
}

SchemaDescription expectedSchema(const FileDeclaration& declaration)
{
    SqlConnection reference;
    SchemaDescription description;
    int resultCode = 0;
    // The program's own statements on an empty database in memory: the one place that says what a file of
    // this program holds.
    bool made =
        reference.open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX) == SQLITE_OK &&
        registerCollations(reference) && registerMemoTextFunction(reference, declaration);
    for (const std::string& statement : schemaStatements(declaration)) {
        made = made && reference.execute(statement) == SQLITE_OK;
    }
    if (!made || !describeSchema(reference, description, resultCode)) {
        // Without the reference no file can be shown to be this program's.
        description = {{"layout of this program", "(could not be made: " + reference.errorMessage() + ")"}};
    }
    return description;
}

std::string schemaDifference(const SchemaDescription& expected, const SchemaDescription& actual)
{
    for (const auto& [object, layout] : expected) {
        const auto found = actual.find(object);
        if (found == actual.end()) {
            return "it has no " + object;
        }
        if (found->second != layout) {
            return "its " + object + " is laid out differently (" + found->second.substr(0, 200) +
                   " where this program keeps " + layout.substr(0, 200) + ")";
        }
    }
    return {};
}

} // namespace rt::datasql

// The SQL texts of a data file and its collations.
#include "DataSql.h"

#include "CandidateSet.h"
#include "SearchIndex.h"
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

void searchDocumentOfRow(sqlite3_context* context, int count, sqlite3_value** arguments)
{
    const auto* declaration = static_cast<const FileDeclaration*>(sqlite3_user_data(context));
    try {
        std::vector<std::string_view> fields;
        fields.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(arguments[i]));
            const auto size = static_cast<std::size_t>(sqlite3_value_bytes(arguments[i]));
            fields.emplace_back(text != nullptr ? std::string_view(text, size) : std::string_view());
        }
        const std::string document = searchindex::document(declaration->searchIndex()->derive(fields));
        sqlite3_result_text64(context, document.data(), document.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(context);
    } catch (const std::exception& error) {
        sqlite3_result_error(context, error.what(), -1);
    } catch (...) {
        sqlite3_result_error(context, "the search text could not be derived", -1);
    }
}

constexpr const char* candidateSetType = "rt::CandidateSet";

void isCandidate(sqlite3_context* context, int, sqlite3_value** arguments)
{
    const auto* candidates = static_cast<const CandidateSet*>(sqlite3_value_pointer(arguments[0], candidateSetType));
    if (candidates == nullptr) {
        sqlite3_result_error(context, "varida_candidate needs the program's candidate set", -1);
        return;
    }
    sqlite3_result_int(context, candidates->contains(sqlite3_value_int64(arguments[1])) ? 1 : 0);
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

bool registerSearchDocumentFunction(const SqlConnection& connection, const FileDeclaration& declaration)
{
    if (!declaration.searchIndex()) {
        return true;
    }
    // The file's own triggers call it, so it may not be direct only; it reads nothing but its arguments.
    const std::string name(searchDocumentSqlFunction);
    return sqlite3_create_function_v2(
               connection.handle(), name.c_str(), static_cast<int>(declaration.searchIndex()->fields.size()),
               SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, const_cast<FileDeclaration*>(&declaration),
               searchDocumentOfRow, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool registerCandidateFunction(const SqlConnection& connection)
{
    return sqlite3_create_function_v2(connection.handle(), "varida_candidate", 2, SQLITE_UTF8 | SQLITE_DIRECTONLY,
                                      nullptr, isCandidate, nullptr, nullptr, nullptr) == SQLITE_OK;
}

namespace {

// Up to this many, each statement seeks the set's rows by rowid; reading in pages, a statement runs through
// the whole list, so beyond it testing every row in order costs less.
constexpr std::size_t listedCandidates = 4096;

} // namespace

std::string candidateCondition(int parameter, const CandidateSet& candidates)
{
    if (candidates.size() <= listedCandidates) {
        return "rowid IN (SELECT value FROM json_each(?" + std::to_string(parameter) + "))";
    }
    return "varida_candidate(?" + std::to_string(parameter) + ", rowid)";
}

void bindCandidates(SqlStatement& statement, int parameter, const CandidateSet& candidates)
{
    if (candidates.size() <= listedCandidates) {
        std::string list = "[";
        for (const std::int64_t rowid : candidates.sorted()) {
            list += (list.size() == 1 ? "" : ",") + std::to_string(rowid);
        }
        statement.bindText(parameter, list + "]");
        return;
    }
    statement.bindPointer(parameter, &candidates, candidateSetType);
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
    std::vector<const ColumnInfo*> inTableOrder;
    for (const ColumnInfo& column : declaration.columns()) {
        if (column.kind != ColumnKind::Memo) {
            inTableOrder.push_back(&column);
        }
    }
    for (const ColumnInfo& column : declaration.columns()) {
        if (column.kind == ColumnKind::Memo) {
            inTableOrder.push_back(&column);
        }
    }
    for (const ColumnInfo* each : inTableOrder) {
        const ColumnInfo& column = *each;
        if (each != inTableOrder.front()) {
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
    if (declaration.searchIndex()) {
        // Contentless and without positions: the index holds which records have each run of three characters
        // and nothing more. The document is already folded as the search folds, so the index compares bytes.
        const std::string search = quoted(declaration.searchIndexName());
        statements.push_back("CREATE VIRTUAL TABLE " + search +
                             " USING fts5(\"document\", content='', columnsize=0, detail=none, "
                             "tokenize='trigram case_sensitive 1')");
        auto documentOf = [&](const std::string& row) {
            std::string call = std::string(searchDocumentSqlFunction) + "(";
            for (const int field : declaration.searchIndex()->fields) {
                call += (field == declaration.searchIndex()->fields.front() ? "" : ", ") + row + "." +
                        quoted(declaration.columnOf(field).name);
            }
            return call + ")";
        };
        // A contentless index forgets a record only when given the very text it was given for it.
        const std::string insertNew =
            "INSERT INTO " + search + " (rowid, \"document\") VALUES (NEW.rowid, " + documentOf("NEW") + ");";
        const std::string deleteOld = "INSERT INTO " + search + " (" + search +
                                      ", rowid, \"document\") VALUES ('delete', OLD.rowid, " + documentOf("OLD") + ");";
        const std::string on = quoted(declaration.label());
        const std::string trigger = declaration.searchIndexName();
        statements.push_back("CREATE TRIGGER " + quoted(trigger + "_insert") + " AFTER INSERT ON " + on + " BEGIN " +
                             insertNew + " END");
        statements.push_back("CREATE TRIGGER " + quoted(trigger + "_update") + " AFTER UPDATE ON " + on + " BEGIN " +
                             deleteOld + " " + insertNew + " END");
        statements.push_back("CREATE TRIGGER " + quoted(trigger + "_delete") + " AFTER DELETE ON " + on + " BEGIN " +
                             deleteOld + " END");
    }
    return statements;
}

namespace {

// A column as its table declares it, in the words of a CREATE TABLE statement.
std::string columnText(const SqlStatement& statement)
{
    // name, type, not null, default, primary key position, hidden
    std::string text = std::string(statement.textAt(1));
    if (statement.integerAt(2) != 0) {
        text += " NOT NULL";
    }
    if (!statement.textAt(3).empty()) {
        text += " DEFAULT " + std::string(statement.textAt(3));
    }
    if (statement.integerAt(4) != 0) {
        text += " PRIMARY KEY " + std::to_string(statement.integerAt(4));
    }
    if (statement.integerAt(5) != 0) {
        text += " HIDDEN " + std::to_string(statement.integerAt(5));
    }
    return text.empty() ? std::string("(no type)") : text;
}

} // namespace

bool describeSchema(const SqlConnection& connection, SchemaDescription& description, int& resultCode)
{
    description.clear();
    struct Object {
        std::string type, name, table, sql;
    };
    std::vector<Object> objects;
    {
        SqlStatement statement(connection, "SELECT type, name, tbl_name, coalesce(sql, '') FROM sqlite_master WHERE "
                                           "name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY type, name");
        SqlStatement::Step step;
        while ((step = statement.step()) == SqlStatement::Step::HasRow) {
            objects.push_back({std::string(statement.textAt(0)), std::string(statement.textAt(1)),
                               std::string(statement.textAt(2)), std::string(statement.textAt(3))});
        }
        resultCode = statement.resultCode();
        if (step != SqlStatement::Step::Done) {
            return false;
        }
    }
    for (const Object& object : objects) {
        SchemaParts& parts = description[object.type + " " + object.name];
        // What a trigger does, or which module keeps a virtual table, shows only in its statement.
        if (object.type == "trigger" || object.type == "view" || object.sql.starts_with("CREATE VIRTUAL TABLE")) {
            parts["statement"] = object.sql;
        }
        SqlStatement::Step step = SqlStatement::Step::Done;
        if (object.type == "table") {
            // Columns are named in every statement, so their order does not count: an update adds its columns
            // at the end, a new file has them in the declaration's order.
            SqlStatement columns(connection, "SELECT name, type, \"notnull\", coalesce(dflt_value, ''), pk, hidden "
                                             "FROM pragma_table_xinfo(?1)");
            columns.bindText(1, object.name);
            while ((step = columns.step()) == SqlStatement::Step::HasRow) {
                parts["column " + std::string(columns.textAt(0))] = columnText(columns);
            }
            resultCode = columns.resultCode();
        } else if (object.type == "index") {
            parts["table"] = object.table;
            SqlStatement flags(connection, "SELECT \"unique\", partial FROM pragma_index_list(?1) WHERE name = ?2");
            flags.bindText(1, object.table);
            flags.bindText(2, object.name);
            if (flags.step() == SqlStatement::Step::HasRow) {
                parts["kind"] = std::string(flags.integerAt(0) != 0 ? "unique" : "not unique") +
                                (flags.integerAt(1) != 0 ? ", partial" : "");
            }
            SqlStatement keys(connection, "SELECT seqno, coalesce(name, '(expression)'), \"desc\", coll, \"key\" "
                                          "FROM pragma_index_xinfo(?1)");
            keys.bindText(1, object.name);
            while ((step = keys.step()) == SqlStatement::Step::HasRow) {
                parts["part " + std::string(keys.textAt(0))] =
                    std::string(keys.textAt(1)) + (keys.integerAt(2) != 0 ? " DESC" : "") + " COLLATE " +
                    std::string(keys.textAt(3)) + (keys.integerAt(4) != 0 ? "" : " (stored)");
            }
            resultCode = keys.resultCode();
        }
        if (step != SqlStatement::Step::Done) {
            return false;
        }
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
        registerCollations(reference) && registerMemoTextFunction(reference, declaration) &&
        registerSearchDocumentFunction(reference, declaration);
    for (const std::string& statement : schemaStatements(declaration)) {
        made = made && reference.execute(statement) == SQLITE_OK;
    }
    if (!made || !describeSchema(reference, description, resultCode)) {
        // Without the reference no file can be shown to be this program's.
        description = {{"layout of this program", {{"reference", "could not be made: " + reference.errorMessage()}}}};
    }
    return description;
}

std::string schemaDifference(const SchemaDescription& expected, const SchemaDescription& actual)
{
    for (const auto& [object, parts] : expected) {
        const auto found = actual.find(object);
        if (found == actual.end()) {
            return "it has no " + object;
        }
        for (const auto& [part, text] : parts) {
            const auto same = found->second.find(part);
            if (same == found->second.end()) {
                return "its " + object + " has no " + part;
            }
            if (same->second != text) {
                return "the " + part + " of its " + object + " is " + same->second + " where this program keeps " +
                       text;
            }
        }
        for (const auto& [part, text] : found->second) {
            if (parts.find(part) == parts.end()) {
                return "its " + object + " has a " + part + " that this program does not keep";
            }
        }
    }
    return {};
}

} // namespace rt::datasql

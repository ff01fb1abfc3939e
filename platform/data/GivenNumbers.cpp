// The highest number each automatically numbered key has given, kept in a small table beside the records, so
// that a number is never given again once its record is deleted: a window still showing the deleted record
// must not find a new one in its place.
#include "DataFile.h"
#include "DataSql.h"
#include "SqlStatement.h"

#include <sqlite3.h>

namespace rt {

namespace {

// Outside the layout the open checks, like the index of numbers: a file without it is still this program's,
// and builds that do not know it open the file as before (they only number from the highest record).
std::string givenNumbersTable(const FileDeclaration& declaration)
{
    return datasql::quoted(declaration.label() + "_numbers");
}

std::string givenNumbersStatement(const FileDeclaration& declaration)
{
    return "CREATE TABLE IF NOT EXISTS " + givenNumbersTable(declaration) +
           " (\"name\" TEXT PRIMARY KEY NOT NULL, \"highest\" INTEGER NOT NULL)";
}

} // namespace

bool DataFile::highestGiven(const std::string& column, std::int64_t& highest)
{
    highest = 0;
    // Inside the add's transaction: a file whose writing open could not make the table gets it here.
    if (const int rc = connection_.execute(givenNumbersStatement(declaration_)); rc != SQLITE_OK) {
        return failed(rc, "cannot number a record of");
    }
    SqlStatement given(connection_, "SELECT highest FROM " + givenNumbersTable(declaration_) + " WHERE name = ?1");
    given.bindText(1, column);
    switch (given.step()) {
    case SqlStatement::Step::HasRow:
        highest = given.integerAt(0);
        return true;
    case SqlStatement::Step::Done:
        return true;
    case SqlStatement::Step::Failed:
        break;
    }
    return failed(given.resultCode(), "cannot number a record of");
}

bool DataFile::noteGiven(const std::string& column, std::int64_t number)
{
    SqlStatement note(connection_, "INSERT INTO " + givenNumbersTable(declaration_) +
                                       " (name, highest) VALUES (?1, ?2) ON CONFLICT (name) DO UPDATE SET highest = "
                                       "max(highest, excluded.highest)");
    note.bindText(1, column);
    note.bindInteger(2, number);
    if (note.step() != SqlStatement::Step::Done) {
        return failed(note.resultCode(), "cannot number a record of");
    }
    return true;
}

void DataFile::keepGivenNumbers()
{
    const KeyDeclaration& primary = declaration_.key(declaration_.primaryKey());
    if (primary.components.size() != 1 ||
        declaration_.columnOf(primary.components.front().field).kind != ColumnKind::Integer) {
        return;
    }
    const std::string column = declaration_.columnOf(primary.components.front().field).name;
    {
        SqlStatement present(connection_, "SELECT 1 FROM " + givenNumbersTable(declaration_) + " WHERE name = ?1");
        present.bindText(1, column);
        if (present.step() == SqlStatement::Step::HasRow) {
            return;
        }
    }
    // A file from before the numbers were kept starts from its highest record. Whatever keeps this from being
    // written now (another writer's lock) only leaves it to the first numbered add.
    if (connection_.execute("BEGIN IMMEDIATE") != SQLITE_OK) {
        return;
    }
    bool kept = connection_.execute(givenNumbersStatement(declaration_)) == SQLITE_OK;
    if (kept) {
        SqlStatement seed(connection_, "INSERT OR IGNORE INTO " + givenNumbersTable(declaration_) +
                                           " (name, highest) SELECT ?1, coalesce(max(" + datasql::quoted(column) +
                                           "), 0) FROM " + datasql::quoted(declaration_.label()));
        seed.bindText(1, column);
        kept = seed.step() == SqlStatement::Step::Done;
    }
    if (!kept || connection_.execute("COMMIT") != SQLITE_OK) {
        connection_.execute("ROLLBACK");
    }
}

} // namespace rt

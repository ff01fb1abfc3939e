// The declaration of a data file: its label, record layout, keys, memo, the memo's derived text and schema
// version, shared by every thread's copy of the file.
#pragma once

#include "platform/runtime/RecordLayout.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class SchemaUpdate;

struct KeyComponent {
    int field; // record field number, from 1
    bool descending = false;
};

struct KeyDeclaration {
    std::string name; // as declared, e.g. "ZOR:IDKEY"
    std::vector<KeyComponent> components;
    bool unique = false;  // an add or change that would repeat the key's values is refused
    bool primary = false; // identifies a record; always unique
};

struct MemoDeclaration {
    std::string name; // as declared, e.g. "ZOR:ITEM"
    std::size_t size = 0;
};

// Derives a text from a memo's body (its bytes without the zero fill behind them).
using MemoTextFunction = std::function<std::string(std::string_view memoBody)>;

// A text kept beside the memo and derived from it by the driver, so that orders and searches can use
// what the body says rather than how it is stored.
struct MemoTextDeclaration {
    std::string name; // as declared, e.g. "ZOR:ITEMTEXT"
    MemoTextFunction derive;
};

// The SQL function, on every connection of a file with a memo text, that gives the memo text of a memo
// body: migrations fill the column of existing records with it.
inline constexpr std::string_view memoTextSqlFunction = "varida_memo_text";

// Derives the text a search index keeps for a record from some of its fields, each as the table stores it.
// It must give the same text for the same fields every time: the index forgets a record's old text by
// deriving it again.
using SearchDocumentFunction = std::function<std::string(const std::vector<std::string_view>& fields)>;

// A trigram index of one derived text per record, kept by the file's own triggers in the same transaction
// as the record. It holds no copy of the text; it answers which records may hold a search text, and the
// program still decides on each of them.
struct SearchIndexDeclaration {
    std::vector<int> fields; // file field numbers the document is derived from, in the function's order
    SearchDocumentFunction derive;
};

// The SQL function, on every connection of a file with a search index, that gives a record's document; its
// triggers call it, so a tool without it cannot write records that the index would miss.
inline constexpr std::string_view searchDocumentSqlFunction = "varida_search_document";

// How a field is kept in the file's table.
enum class ColumnKind {
    Integer, // LONG, SHORT, BYTE, ULONG
    Text,    // STRING without its blank fill, CSTRING up to its terminator, the memo text
    Memo,    // the memo's body: its buffer without trailing zero bytes
};

struct ColumnInfo {
    std::string name; // the field's name without its prefix
    int field;        // file field number
    ColumnKind kind;
};

// Brings a file written at schema version `from` up to the declaration's version. It runs inside the
// open's write transaction; returning false refuses the open and changes nothing.
using SchemaMigration = std::function<bool(SchemaUpdate& update, int from)>;

// Field numbers of a file: the record's fields 1..n as its layout numbers them, then the memo as n + 1 and
// its memo text as n + 2. Group and reference fields cannot be kept in a file: a group's bytes are its
// members', and an address means nothing to another process.
class FileDeclaration {
public:
    class Builder;

    const std::string& label() const { return label_; }
    const RecordLayout& layout() const { return layout_; }
    const std::vector<KeyDeclaration>& keys() const { return keys_; }
    const std::optional<MemoDeclaration>& memo() const { return memo_; }
    const std::optional<MemoTextDeclaration>& memoText() const { return memoText_; }
    const std::optional<SearchIndexDeclaration>& searchIndex() const { return searchIndex_; }
    // The search index's table: "<label>_search".
    std::string searchIndexName() const { return label_ + "_search"; }
    int schemaVersion() const { return schemaVersion_; }
    const SchemaMigration& migration() const { return migration_; }

    // Record fields plus the memo and its text.
    int fieldCount() const { return layout_.fieldCount() + (memo_ ? 1 : 0) + (memoText_ ? 1 : 0); }
    int memoField() const { return memo_ ? layout_.fieldCount() + 1 : 0; }
    int memoTextField() const { return memoText_ ? memoField() + 1 : 0; }
    // The memo text of a body as the file keeps it, in its column and in its buffer alike: derived from the
    // body as a read would leave it in the memo buffer, then held as a CSTRING of the memo's size (up to
    // its first zero byte, cut at a UTF-8 character boundary). Empty when the file has no memo text.
    std::string memoTextOf(std::string_view memoBody) const;
    // The declared name of field n; empty when the file has no field n.
    std::string fieldName(int number) const;
    // The number of the field with this declared name (case and surrounding blanks ignored); 0 when none.
    int fieldNumber(std::string_view name) const;

    // Key n, from 1; asserts that the file has it.
    const KeyDeclaration& key(int number) const;
    // The number of the key with this declared name (case ignored); 0 when none.
    int keyNumber(std::string_view name) const;
    int primaryKey() const { return primaryKey_; }

    // One column per record field, in field order, then the memo's, then the memo text's.
    const std::vector<ColumnInfo>& columns() const { return columns_; }
    // The column of file field n.
    const ColumnInfo& columnOf(int field) const;

private:
    FileDeclaration() = default;

    std::string label_;
    RecordLayout layout_ = RecordLayout::Builder(1).build();
    std::vector<KeyDeclaration> keys_;
    std::optional<MemoDeclaration> memo_;
    std::optional<MemoTextDeclaration> memoText_;
    std::optional<SearchIndexDeclaration> searchIndex_;
    int schemaVersion_ = 1;
    SchemaMigration migration_;
    int primaryKey_ = 0;
    std::vector<ColumnInfo> columns_;
};

// Mistakes in a declaration are programmer errors and stop the program with a message: a label or field
// name that cannot name a table or column, two fields with the same column name, a group or reference
// field, a key on fields the record does not have, no primary key or more than one, a memo text without a
// memo or without a function.
class FileDeclaration::Builder {
public:
    Builder(std::string label, RecordLayout layout);

    Builder& key(std::string name, std::vector<KeyComponent> components, bool unique, bool primary = false);
    Builder& memo(std::string name, std::size_t size);
    // A text column derived from the memo's body on every add and change; the program only reads it.
    Builder& memoText(std::string name, MemoTextFunction derive);
    // A search index of the document `derive` makes from `fields`.
    Builder& searchIndex(std::vector<int> fields, SearchDocumentFunction derive);
    Builder& schemaVersion(int version, SchemaMigration migration = {});
    FileDeclaration build() const;

private:
    FileDeclaration declaration_;
};

// What a migration may do to the file: run the program's own fixed statements.
class SchemaUpdate {
public:
    virtual ~SchemaUpdate() = default;
    // False when the statement failed; the open then fails with the database's message.
    virtual bool execute(std::string_view sql) = 0;
    // Makes the table anew with the program's own statements (its columns in their current order, its
    // indexes, its search index and triggers) and copies every record into it, reporting progress. `source`
    // gives the SQL expression over the old table's columns that fills a column; empty takes the column of
    // the same name.
    virtual bool rebuildTable(const std::function<std::string(const ColumnInfo&)>& source) = 0;
    // How far the update has come, for whoever watches (setSchemaUpdateObserver).
    virtual void progress(std::int64_t done, std::int64_t total) = 0;
};

// What an update of a file's schema reports while it runs: once with `started` before the first record, then
// as records are done, then once with `finished` (whether or not it succeeded).
struct SchemaUpdateProgress {
    std::string_view label; // the file's label
    std::string_view path;
    int fromVersion = 0;
    int toVersion = 0;
    std::int64_t done = 0;
    std::int64_t total = 0;
    bool started = false;
    bool finished = false;
    // Not the layout but only the search index is made anew: it had lost some of its records.
    bool searchIndexOnly = false;
    // Not the layout but only the small index of item numbers is made, or made anew; `done` is reckoned
    // from SQLite's work, as the index is made in one statement.
    bool countIndexOnly = false;
};
using SchemaUpdateObserver = std::function<void(const SchemaUpdateProgress&)>;

// The process's one observer of schema updates, called on the thread that opens the file; none by default.
void setSchemaUpdateObserver(SchemaUpdateObserver observer);
void reportSchemaUpdate(const SchemaUpdateProgress& progress);

// Whether whoever opens a file wants a long update of it stopped (the user is ending the program), asked
// on the thread that opens it while the work runs. A stopped update of the layout leaves the file as it was
// and the open fails; a stopped rebuild of an index leaves searches reading every record. Never by default.
using SchemaUpdateStopTest = std::function<bool()>;
void setSchemaUpdateStopTest(SchemaUpdateStopTest test);
bool schemaUpdateStopRequested();

} // namespace rt

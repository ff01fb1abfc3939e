// The declaration of a data file: its label, record layout, keys, memo and schema version, shared by every
// thread's copy of the file.
#pragma once

#include "platform/runtime/RecordLayout.h"

#include <cstddef>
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

// How a field is kept in the file's table.
enum class ColumnKind {
    Integer, // LONG, SHORT, BYTE, ULONG
    Text,    // STRING without its blank fill, CSTRING up to its terminator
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

// Field numbers of a file: the record's fields 1..n as its layout numbers them, then the memo as n + 1.
// Group and reference fields cannot be kept in a file: a group's bytes are its members', and an address
// means nothing to another process.
class FileDeclaration {
public:
    class Builder;

    const std::string& label() const { return label_; }
    const RecordLayout& layout() const { return layout_; }
    const std::vector<KeyDeclaration>& keys() const { return keys_; }
    const std::optional<MemoDeclaration>& memo() const { return memo_; }
    int schemaVersion() const { return schemaVersion_; }
    const SchemaMigration& migration() const { return migration_; }

    // Record fields plus the memo.
    int fieldCount() const { return layout_.fieldCount() + (memo_ ? 1 : 0); }
    int memoField() const { return memo_ ? layout_.fieldCount() + 1 : 0; }
    // The declared name of field n; empty when the file has no field n.
    std::string fieldName(int number) const;
    // The number of the field with this declared name (case and surrounding blanks ignored); 0 when none.
    int fieldNumber(std::string_view name) const;

    // Key n, from 1; asserts that the file has it.
    const KeyDeclaration& key(int number) const;
    // The number of the key with this declared name (case ignored); 0 when none.
    int keyNumber(std::string_view name) const;
    int primaryKey() const { return primaryKey_; }

    // One column per record field, in field order, then the memo's.
    const std::vector<ColumnInfo>& columns() const { return columns_; }
    // The column of file field n.
    const ColumnInfo& columnOf(int field) const;

private:
    FileDeclaration() = default;

    std::string label_;
    RecordLayout layout_ = RecordLayout::Builder(1).build();
    std::vector<KeyDeclaration> keys_;
    std::optional<MemoDeclaration> memo_;
    int schemaVersion_ = 1;
    SchemaMigration migration_;
    int primaryKey_ = 0;
    std::vector<ColumnInfo> columns_;
};

// Mistakes in a declaration are programmer errors and stop the program with a message: a label or field
// name that cannot name a table or column, two fields with the same column name, a group or reference
// field, a key on fields the record does not have, no primary key or more than one.
class FileDeclaration::Builder {
public:
    Builder(std::string label, RecordLayout layout);

    Builder& key(std::string name, std::vector<KeyComponent> components, bool unique, bool primary = false);
    Builder& memo(std::string name, std::size_t size);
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
};

} // namespace rt

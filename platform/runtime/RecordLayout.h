// Fixed record layouts: named, numbered, typed fields over a byte buffer, their collation and order texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

enum class FieldType {
    Long,      // int32
    Short,     // int16
    Byte,      // uint8
    ULong,     // uint32
    String,    // STRING(n): exactly n bytes, blank-filled
    CString,   // CSTRING(n): zero-terminated, zero-filled behind the terminator
    Group,     // a span of bytes; its member fields follow it in the numbering and lie inside it
    Reference, // a pointer-sized value: handles and object addresses
};

struct FieldInfo {
    std::string name; // as declared, e.g. "ZOR:SUBJECT"
    FieldType type;
    std::size_t offset;
    std::size_t size;
};

// A typed view of one field's bytes. Numbers read and write as decimal texts too; texts follow the STRING
// and CSTRING assignment rules; a group reads and writes as a STRING of its bytes. A number written to a
// narrower field keeps its low-order bits, as a machine store does. A null view (default) reads as an
// empty text and 0 and ignores writes.
class FieldRef {
public:
    FieldRef() = default;
    FieldRef(FieldType type, std::span<std::byte> bytes);

    bool valid() const { return !bytes_.empty(); }
    FieldType type() const { return type_; }
    std::span<std::byte> bytes() const { return bytes_; }

    std::string text() const;
    std::int64_t integer() const;
    void setText(std::string_view value) const;
    void setInteger(std::int64_t value) const;

private:
    FieldType type_ = FieldType::Group;
    std::span<std::byte> bytes_;
};

// The one collation of orders: texts through `collateTexts`, numbers by value (signed or unsigned by type),
// references as unsigned, groups as raw bytes. Both spans hold one value of the type. Returns <0, 0 or >0.
int collateFieldValues(FieldType type, std::span<const std::byte> a, std::span<const std::byte> b);

struct OrderTerm {
    int field; // from 1
    bool descending;
};

struct ParsedOrder {
    bool ok = true;
    std::vector<OrderTerm> terms;
    std::string problem; // names the offending term when not ok
};

class RecordLayout {
public:
    class Builder;

    std::size_t size() const { return size_; }
    int fieldCount() const { return static_cast<int>(fields_.size()); }
    std::span<const FieldInfo> fields() const { return fields_; }

    // Field n, from 1; asserts that the record has it.
    const FieldInfo& field(int number) const;

    // The first field whose declared name matches without regard to case (blanks around the name
    // ignored); 0 when none does.
    int numberOf(std::string_view name) const;

    // The first field that starts at `offset` and is `size` bytes long (a group and its first member share
    // an offset, their sizes tell them apart); 0 when none does.
    int numberAt(std::size_t offset, std::size_t size) const;

    // Field n of a record held in `record` (exactly size() bytes); a null view when the record has no
    // such field.
    FieldRef fieldIn(int number, std::span<std::byte> record) const;

    // Terms joined by ","; each term, blanks around it ignored, is an optional "+" (ascending) or "-"
    // (descending) and a declared field name. An all-blank text has no terms.
    ParsedOrder parseOrder(std::string_view text) const;

private:
    RecordLayout(std::size_t size, std::vector<FieldInfo> fields) : size_(size), fields_(std::move(fields)) {}

    std::size_t size_;
    std::vector<FieldInfo> fields_;
};

// Declares the fields of a C++ standard-layout struct in member order, with offsetof and sizeof, so the
// record buffer can also be used as that struct. Fields lying outside the record, overlapping another
// field, or given out of order are programmer errors and stop the program.
class RecordLayout::Builder {
public:
    explicit Builder(std::size_t recordSize);

    Builder& field(std::string name, FieldType type, std::size_t offset, std::size_t size);
    RecordLayout build() const;

private:
    struct OpenGroup {
        std::size_t begin;
        std::size_t end;
    };

    std::size_t size_;
    std::vector<FieldInfo> fields_;
    std::vector<OpenGroup> openGroups_;
    std::size_t cursor_ = 0; // where the next field may start
};

namespace detail {
// Reports a misuse of the record or queue interfaces and stops the program.
[[noreturn]] void recordProgrammerError(std::string_view message);
} // namespace detail

} // namespace rt

// Field values between record buffers and table columns.
#include "RecordValues.h"

#include "SqlStatement.h"
#include "platform/runtime/FixedText.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace rt::recordvalues {

// The record buffer is the in-memory layout that other code reads byte by byte: numbers least significant
// byte first.
static_assert(std::endian::native == std::endian::little, "record buffers keep numbers little-endian");

namespace {

std::string_view asText(std::span<const std::byte> bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

template <class T> std::int64_t load(std::span<const std::byte> bytes)
{
    T value;
    std::memcpy(&value, bytes.data(), sizeof value);
    return static_cast<std::int64_t>(value);
}

std::int64_t integerOf(FieldType type, std::span<const std::byte> bytes)
{
    switch (type) {
    case FieldType::Long:
        return load<std::int32_t>(bytes);
    case FieldType::Short:
        return load<std::int16_t>(bytes);
    case FieldType::Byte:
        return load<std::uint8_t>(bytes);
    case FieldType::ULong:
        return load<std::uint32_t>(bytes);
    default:
        return 0;
    }
}

} // namespace

FieldValue fromBuffers(const FileDeclaration& declaration, int field, std::span<const std::byte> record,
                       std::span<const std::byte> memo, std::span<const std::byte> memoText)
{
    const ColumnInfo& column = declaration.columnOf(field);
    if (column.kind == ColumnKind::Memo) {
        return std::string(asText(memo.first(memoBodyLength(memo))));
    }
    if (field == declaration.memoTextField()) {
        const std::string_view text = asText(memoText);
        return std::string(text.substr(0, text.find('\0')));
    }
    const FieldInfo& info = declaration.layout().field(field);
    const auto bytes = record.subspan(info.offset, info.size);
    if (column.kind == ColumnKind::Integer) {
        return integerOf(info.type, bytes);
    }
    std::string_view text = asText(bytes);
    if (info.type == FieldType::CString) {
        return std::string(text.substr(0, text.find('\0')));
    }
    const std::size_t end = text.find_last_not_of(' ');
    return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

void bind(SqlStatement& statement, int index, const FieldValue& value, ColumnKind kind, bool forComparison)
{
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
        statement.bindInteger(index, *number);
        return;
    }
    const std::string& bytes = std::get<std::string>(value);
    if (kind == ColumnKind::Memo && !forComparison) {
        statement.bindBytes(index, std::as_bytes(std::span(bytes)));
        return;
    }
    statement.bindText(index, bytes);
}

Row read(const SqlStatement& statement, const FileDeclaration& declaration, int firstColumn)
{
    Row row;
    row.reserve(declaration.columns().size());
    int index = firstColumn;
    for (const ColumnInfo& column : declaration.columns()) {
        switch (column.kind) {
        case ColumnKind::Integer:
            row.emplace_back(statement.integerAt(index));
            break;
        case ColumnKind::Text:
            row.emplace_back(std::string(statement.textAt(index)));
            break;
        case ColumnKind::Memo:
            row.emplace_back(std::string(asText(statement.bytesAt(index))));
            break;
        }
        ++index;
    }
    return row;
}

void readInto(Row& row, const SqlStatement& statement, const FileDeclaration& declaration,
              const std::vector<int>& statementColumn)
{
    const auto& columns = declaration.columns();
    row.resize(columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const int index = statementColumn[c];
        if (index < 0) {
            continue;
        }
        FieldValue& value = row[c];
        if (columns[c].kind == ColumnKind::Integer) {
            value = statement.integerAt(index);
            continue;
        }
        const std::string_view bytes =
            columns[c].kind == ColumnKind::Memo ? asText(statement.bytesAt(index)) : statement.textAt(index);
        if (auto* text = std::get_if<std::string>(&value)) {
            text->assign(bytes);
        } else {
            value.emplace<std::string>(bytes);
        }
    }
}

void loadRecord(const FileDeclaration& declaration, const Row& row, std::span<std::byte> record)
{
    std::fill(record.begin(), record.end(), std::byte{0});
    for (const ColumnInfo& column : declaration.columns()) {
        const FieldValue& value = row[static_cast<std::size_t>(column.field - 1)];
        if (column.kind == ColumnKind::Memo || column.field == declaration.memoTextField()) {
            continue;
        }
        const FieldRef field = declaration.layout().fieldIn(column.field, record);
        if (column.kind == ColumnKind::Integer) {
            field.setInteger(std::get<std::int64_t>(value));
        } else {
            field.setText(std::get<std::string>(value));
        }
    }
}

bool loadsUnchanged(const FileDeclaration& declaration, int field, const FieldValue& value,
                    std::span<const std::byte> record, std::span<const std::byte> memo)
{
    if (field == declaration.memoField()) {
        const auto* body = std::get_if<std::string>(&value);
        if (body == nullptr) {
            return false;
        }
        const std::size_t kept = std::min(body->size(), memo.size());
        return std::memcmp(memo.data(), body->data(), kept) == 0 &&
               std::all_of(memo.begin() + static_cast<std::ptrdiff_t>(kept), memo.end(),
                           [](std::byte b) { return b == std::byte{0}; });
    }
    if (field < 1 || field > declaration.layout().fieldCount()) {
        return false;
    }
    const FieldInfo& info = declaration.layout().field(field);
    std::vector<std::byte> loaded(info.size);
    const FieldRef scratch(info.type, loaded);
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
        scratch.setInteger(*number);
    } else {
        scratch.setText(std::get<std::string>(value));
    }
    const auto now = record.subspan(info.offset, info.size);
    return std::equal(loaded.begin(), loaded.end(), now.begin(), now.end());
}

std::size_t size(const Row& row)
{
    std::size_t total = 0;
    for (const FieldValue& value : row) {
        total += sizeof value;
        if (const auto* bytes = std::get_if<std::string>(&value)) {
            total += bytes->size();
        }
    }
    return total;
}

} // namespace rt::recordvalues

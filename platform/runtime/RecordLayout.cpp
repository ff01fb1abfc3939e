// Record layouts: the builder's checks, typed field access, the collation of field values, order texts.
#include "RecordLayout.h"

#include "FixedText.h"
#include "Text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace rt {

namespace detail {

void recordProgrammerError(std::string_view message)
{
    std::fprintf(stderr, "varida: %.*s\n", static_cast<int>(message.size()), message.data());
    std::fflush(stderr);
    std::abort();
}

} // namespace detail

namespace {

using detail::recordProgrammerError;

constexpr std::string_view typeName(FieldType type)
{
    switch (type) {
    case FieldType::Long:
        return "LONG";
    case FieldType::Short:
        return "SHORT";
    case FieldType::Byte:
        return "BYTE";
    case FieldType::ULong:
        return "ULONG";
    case FieldType::String:
        return "STRING";
    case FieldType::CString:
        return "CSTRING";
    case FieldType::Group:
        return "GROUP";
    case FieldType::Reference:
        return "REFERENCE";
    }
    return "?";
}

// 0 for the types whose size the declaration chooses.
constexpr std::size_t fixedSizeOf(FieldType type)
{
    switch (type) {
    case FieldType::Long:
    case FieldType::ULong:
        return 4;
    case FieldType::Short:
        return 2;
    case FieldType::Byte:
        return 1;
    case FieldType::Reference:
        return sizeof(std::uintptr_t);
    case FieldType::String:
    case FieldType::CString:
    case FieldType::Group:
        return 0;
    }
    return 0;
}

template <class T> T load(std::span<const std::byte> bytes)
{
    T value;
    std::memcpy(&value, bytes.data(), sizeof value);
    return value;
}

template <class T> void store(std::span<std::byte> bytes, T value)
{
    std::memcpy(bytes.data(), &value, sizeof value);
}

template <class T> int compareValues(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

std::string_view asText(std::span<const std::byte> bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::span<char> asChars(std::span<std::byte> bytes)
{
    return {reinterpret_cast<char*>(bytes.data()), bytes.size()};
}

int findByName(const std::vector<FieldInfo>& fields, std::string_view name)
{
    if (name.empty()) {
        return 0;
    }
    const std::string wanted = UPPER(name);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].name.size() == wanted.size() && UPPER(fields[i].name) == wanted) {
            return static_cast<int>(i + 1);
        }
    }
    return 0;
}

} // namespace

FieldRef::FieldRef(FieldType type, std::span<std::byte> bytes) : type_(type), bytes_(bytes)
{
    const std::size_t fixed = fixedSizeOf(type);
    if (bytes.empty() || (fixed != 0 && bytes.size() != fixed)) {
        recordProgrammerError("a " + std::string(typeName(type)) + " field view was given " +
                              std::to_string(bytes.size()) + " bytes");
    }
}

std::string FieldRef::text() const
{
    if (!valid()) {
        return {};
    }
    switch (type_) {
    case FieldType::String:
    case FieldType::Group:
        return std::string(asText(bytes_));
    case FieldType::CString:
        return std::string(zeroTerminatedTextValue(asChars(bytes_)));
    default:
        return numberToText(integer());
    }
}

std::int64_t FieldRef::integer() const
{
    if (!valid()) {
        return 0;
    }
    switch (type_) {
    case FieldType::Long:
        return load<std::int32_t>(bytes_);
    case FieldType::Short:
        return load<std::int16_t>(bytes_);
    case FieldType::Byte:
        return load<std::uint8_t>(bytes_);
    case FieldType::ULong:
        return load<std::uint32_t>(bytes_);
    case FieldType::Reference:
        return static_cast<std::int64_t>(load<std::uintptr_t>(bytes_));
    default:
        return textToInteger(text());
    }
}

void FieldRef::setText(std::string_view value) const
{
    if (!valid()) {
        return;
    }
    switch (type_) {
    case FieldType::String:
    case FieldType::Group:
        assignFixedText(asChars(bytes_), value);
        return;
    case FieldType::CString:
        assignZeroTerminatedText(asChars(bytes_), value);
        return;
    default:
        setInteger(textToInteger(value));
        return;
    }
}

void FieldRef::setInteger(std::int64_t value) const
{
    if (!valid()) {
        return;
    }
    switch (type_) {
    case FieldType::Long:
        store(bytes_, static_cast<std::int32_t>(value));
        return;
    case FieldType::Short:
        store(bytes_, static_cast<std::int16_t>(value));
        return;
    case FieldType::Byte:
        store(bytes_, static_cast<std::uint8_t>(value));
        return;
    case FieldType::ULong:
        store(bytes_, static_cast<std::uint32_t>(value));
        return;
    case FieldType::Reference:
        store(bytes_, static_cast<std::uintptr_t>(value));
        return;
    default:
        setText(numberToText(value));
        return;
    }
}

int collateFieldValues(FieldType type, std::span<const std::byte> a, std::span<const std::byte> b)
{
    switch (type) {
    case FieldType::Long:
        return compareValues(load<std::int32_t>(a), load<std::int32_t>(b));
    case FieldType::Short:
        return compareValues(load<std::int16_t>(a), load<std::int16_t>(b));
    case FieldType::Byte:
        return compareValues(load<std::uint8_t>(a), load<std::uint8_t>(b));
    case FieldType::ULong:
        return compareValues(load<std::uint32_t>(a), load<std::uint32_t>(b));
    case FieldType::Reference:
        return compareValues(load<std::uintptr_t>(a), load<std::uintptr_t>(b));
    case FieldType::String:
        return collateTexts(asText(a), asText(b));
    case FieldType::CString: {
        auto chars = [](std::span<const std::byte> bytes) {
            return std::span<const char>(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        };
        return collateTexts(zeroTerminatedTextValue(chars(a)), zeroTerminatedTextValue(chars(b)));
    }
    case FieldType::Group: {
        const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
        return c != 0 ? (c < 0 ? -1 : 1) : compareValues(a.size(), b.size());
    }
    }
    return 0;
}

const FieldInfo& RecordLayout::field(int number) const
{
    if (number < 1 || number > fieldCount()) {
        recordProgrammerError("field " + std::to_string(number) + " asked of a record with " +
                              std::to_string(fieldCount()) + " fields");
    }
    return fields_[static_cast<std::size_t>(number - 1)];
}

int RecordLayout::numberOf(std::string_view name) const
{
    return findByName(fields_, trimBlanks(name));
}

int RecordLayout::numberAt(std::size_t offset, std::size_t size) const
{
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i].offset == offset && fields_[i].size == size) {
            return static_cast<int>(i + 1);
        }
    }
    return 0;
}

FieldRef RecordLayout::fieldIn(int number, std::span<std::byte> record) const
{
    if (record.size() != size_) {
        recordProgrammerError("a record of " + std::to_string(record.size()) + " bytes was given for a layout of " +
                              std::to_string(size_) + " bytes");
    }
    if (number < 1 || number > fieldCount()) {
        return {};
    }
    const FieldInfo& info = fields_[static_cast<std::size_t>(number - 1)];
    return FieldRef(info.type, record.subspan(info.offset, info.size));
}

ParsedOrder RecordLayout::parseOrder(std::string_view text) const
{
    ParsedOrder order;
    if (trimBlanks(text).empty()) {
        return order;
    }
    auto fail = [&order](std::string problem) {
        order.ok = false;
        order.terms.clear();
        order.problem = std::move(problem);
        return order;
    };
    std::size_t start = 0;
    for (int index = 1;; ++index) {
        const std::size_t comma = text.find(',', start);
        const std::string_view term =
            trimBlanks(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (term.empty()) {
            return fail("term " + std::to_string(index) + " is empty");
        }
        const bool hasSign = term.front() == '+' || term.front() == '-';
        const std::string_view name = hasSign ? term.substr(1) : term;
        if (name.empty()) {
            return fail("term \"" + std::string(term) + "\" names no field");
        }
        const int number = findByName(fields_, name);
        if (number == 0) {
            return fail("term \"" + std::string(term) + "\" names a field the record does not have");
        }
        order.terms.push_back({number, term.front() == '-'});
        if (comma == std::string_view::npos) {
            return order;
        }
        start = comma + 1;
    }
}

RecordLayout::Builder::Builder(std::size_t recordSize) : size_(recordSize)
{
    if (recordSize == 0) {
        recordProgrammerError("a record layout needs at least one byte");
    }
}

RecordLayout::Builder& RecordLayout::Builder::field(std::string name, FieldType type, std::size_t offset,
                                                    std::size_t size)
{
    const std::string what = "field \"" + name + "\" (" + std::string(typeName(type)) + ", offset " +
                             std::to_string(offset) + ", " + std::to_string(size) + " bytes)";
    if (trimBlanks(name).empty()) {
        recordProgrammerError("a field of a record layout needs a name");
    }
    const std::size_t fixed = fixedSizeOf(type);
    if (size == 0 || (fixed != 0 && size != fixed)) {
        recordProgrammerError(what + " has the wrong size for its type");
    }
    if (offset > size_ || size > size_ - offset) {
        recordProgrammerError(what + " lies outside the record of " + std::to_string(size_) + " bytes");
    }
    // Leave the groups that end before this field; a field across a group's end belongs to neither side.
    while (!openGroups_.empty()) {
        const OpenGroup group = openGroups_.back();
        if (offset >= group.end) {
            cursor_ = std::max(cursor_, group.end);
            openGroups_.pop_back();
        } else if (offset + size > group.end) {
            recordProgrammerError(what + " crosses the end of the group around it");
        } else {
            break;
        }
    }
    if (offset < cursor_) {
        recordProgrammerError(what + " overlaps the field before it or is declared out of order");
    }
    fields_.push_back({std::move(name), type, offset, size});
    if (type == FieldType::Group) {
        openGroups_.push_back({offset, offset + size});
        cursor_ = offset;
    } else {
        cursor_ = offset + size;
    }
    return *this;
}

RecordLayout RecordLayout::Builder::build() const
{
    return RecordLayout(size_, fields_);
}

} // namespace rt

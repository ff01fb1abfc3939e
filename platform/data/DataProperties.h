// Properties of views and data files: the fields a view offers and the record description of a file.
#pragma once

#include "DataFile.h"
#include "View.h"

#include <cstddef>
#include <span>
#include <string>

namespace rt {

struct ViewFieldCountProperty {};
struct ViewFieldFileProperty {};
struct ViewFieldNumberProperty {};
struct FileRecordTripleProperty {};
inline constexpr ViewFieldCountProperty ViewFieldCount{};
inline constexpr ViewFieldFileProperty ViewFieldFile{};
inline constexpr ViewFieldNumberProperty ViewFieldNumber{};
inline constexpr FileRecordTripleProperty FileRecordTriple{};

// A file's record as a whole: its bytes and the declaration that names its fields.
struct RecordTriple {
    std::span<std::byte> bytes;
    const FileDeclaration* declaration = nullptr;
};

// The number of fields the view offers.
int GET_PROPERTY(const View& view, ViewFieldCountProperty);
// The file that the view's field `index` (from 1) belongs to; null outside 1..count.
DataFile* GET_PROPERTY(const View& view, ViewFieldFileProperty, int index);
// The file field number of the view's field `index` (from 1); 0 outside 1..count.
int GET_PROPERTY(const View& view, ViewFieldNumberProperty, int index);
RecordTriple GET_PROPERTY(DataFile& file, FileRecordTripleProperty);

// The declared name of field `number`: the record's fields from 1, then the memo and its text; empty beyond
// the last.
std::string PushGroupFieldName(const RecordTriple& record, int number);

} // namespace rt

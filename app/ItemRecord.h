// The item data file `Varida`: its 304-byte record, its key, its memo and the memo's readable text.
#pragma once

#include "platform/data/DataFile.h"
#include "platform/data/FileDeclaration.h"
#include "platform/runtime/FixedText.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace app {

// The record of `Varida`, byte for byte; the search reads these bytes raw.
struct ItemRecord {
    std::int32_t ID;               // ZOR:ID, numbered automatically
    rt::String<100> KEYWORDS;      // ZOR:KEYWORDS
    rt::CString<100> SUBJECT;      // ZOR:SUBJECT
    rt::CString<100> ITEMFILENAME; // ZOR:ITEMFILENAME
};
static_assert(sizeof(ItemRecord) == 304);
static_assert(offsetof(ItemRecord, KEYWORDS) == 4);
static_assert(offsetof(ItemRecord, SUBJECT) == 104);
static_assert(offsetof(ItemRecord, ITEMFILENAME) == 204);

inline constexpr std::size_t ItemMemoSize = 64000;

// Field numbers in the file declaration (the memo follows the record's fields, its readable text the memo).
namespace ZOR {
inline constexpr int ID = 1;
inline constexpr int KEYWORDS = 2;
inline constexpr int SUBJECT = 3;
inline constexpr int ITEMFILENAME = 4;
inline constexpr int ITEM = 5;
inline constexpr int ITEMTEXT = 6; // what a user reads in the body; derived by the driver, read-only
inline constexpr int IDKEY = 1;    // key number
} // namespace ZOR

// The declaration of `Varida`: fields ZOR:ID, ZOR:KEYWORDS, ZOR:SUBJECT, ZOR:ITEMFILENAME, the unique
// primary key ZOR:IDKEY on ZOR:ID, the 64,000-byte memo ZOR:ITEM and its readable text ZOR:ITEMTEXT, and the
// search index of ItemSearchText. Schema version 3; a version 1 or 2 file is made anew in this layout, with
// its index, when it is first opened for writing.
const rt::FileDeclaration& VaridaDeclaration();

// The calling thread's copy of `Varida`, its record buffer and its memo buffer.
rt::DataFile& Varida();
ItemRecord& ItemRecordBuffer();
std::span<std::byte> ItemMemoBuffer();
// The item body in that memo buffer: up to its first zero byte, the buffer's fill.
std::string_view ItemBody();

} // namespace app

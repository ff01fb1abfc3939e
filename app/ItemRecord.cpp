// The declaration of the item data file `Varida` and the calling thread's copy of it.
#include "ItemRecord.h"

#include "SearchIndexPlan.h"
#include "platform/rtf/RtfReader.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace app {

namespace {

// Version 1 kept no readable text, and versions 1 and 2 had no search index and kept the body's readable
// text behind its RTF. The table is made anew in the current layout, which fills the index as it goes.
bool migrateVarida(rt::SchemaUpdate& update, int from)
{
    if (from != 1 && from != 2) {
        return false;
    }
    return update.rebuildTable([from](const rt::ColumnInfo& column) {
        return from == 1 && column.field == ZOR::ITEMTEXT ? std::string(rt::memoTextSqlFunction) + "(\"ITEM\")"
                                                          : std::string();
    });
}

} // namespace

const rt::FileDeclaration& VaridaDeclaration()
{
    static const rt::FileDeclaration declaration = [] {
        rt::RecordLayout layout =
            rt::RecordLayout::Builder(sizeof(ItemRecord))
                .field("ZOR:ID", rt::FieldType::Long, offsetof(ItemRecord, ID), sizeof(ItemRecord::ID))
                .field("ZOR:KEYWORDS", rt::FieldType::String, offsetof(ItemRecord, KEYWORDS),
                       sizeof(ItemRecord::KEYWORDS))
                .field("ZOR:SUBJECT", rt::FieldType::CString, offsetof(ItemRecord, SUBJECT),
                       sizeof(ItemRecord::SUBJECT))
                .field("ZOR:ITEMFILENAME", rt::FieldType::CString, offsetof(ItemRecord, ITEMFILENAME),
                       sizeof(ItemRecord::ITEMFILENAME))
                .build();
        return rt::FileDeclaration::Builder("Varida", std::move(layout))
            .key("ZOR:IDKEY", {rt::KeyComponent{ZOR::ID}}, true, true)
            .memo("ZOR:ITEM", ItemMemoSize)
            .memoText("ZOR:ITEMTEXT", [](std::string_view body) { return rt::ReadableText(body); })
            .searchIndex({ZOR::KEYWORDS, ZOR::SUBJECT, ZOR::ITEMFILENAME, ZOR::ITEMTEXT}, ItemSearchText)
            .schemaVersion(3, migrateVarida)
            .build();
    }();
    return declaration;
}

rt::DataFile& Varida()
{
    return rt::threadCopy(VaridaDeclaration());
}

ItemRecord& ItemRecordBuffer()
{
    return Varida().recordAs<ItemRecord>();
}

std::span<std::byte> ItemMemoBuffer()
{
    return Varida().memo();
}

std::string_view ItemBody()
{
    const std::span<const std::byte> memo = ItemMemoBuffer();
    const auto end = std::find(memo.begin(), memo.end(), std::byte{0});
    return {reinterpret_cast<const char*>(memo.data()), static_cast<std::size_t>(end - memo.begin())};
}

} // namespace app

#include "ItemRecord.h"

namespace app {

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
            .schemaVersion(1)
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

} // namespace app

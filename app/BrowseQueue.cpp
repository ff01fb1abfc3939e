#include "BrowseQueue.h"

#include <cstddef>

namespace app {

const rt::RecordLayout& BrowseQueueLayout()
{
    static const rt::RecordLayout layout =
        rt::RecordLayout::Builder(sizeof(BrowseRow))
            .field("ZOR:ID", rt::FieldType::Long, offsetof(BrowseRow, ID), sizeof(BrowseRow::ID))
            .field("ZOR:SUBJECT", rt::FieldType::CString, offsetof(BrowseRow, SUBJECT), sizeof(BrowseRow::SUBJECT))
            .field("ZOR:ITEMFILENAME", rt::FieldType::CString, offsetof(BrowseRow, ITEMFILENAME),
                   sizeof(BrowseRow::ITEMFILENAME))
            .field("ZOR:KEYWORDS", rt::FieldType::String, offsetof(BrowseRow, KEYWORDS), sizeof(BrowseRow::KEYWORDS))
            .field("ZOR:ITEMTEXT", rt::FieldType::String, offsetof(BrowseRow, ITEM), sizeof(BrowseRow::ITEM))
            .field("ZOR:ITEM_TIP", rt::FieldType::String, offsetof(BrowseRow, ITEM_TIP), sizeof(BrowseRow::ITEM_TIP))
            .field("MARK", rt::FieldType::Byte, offsetof(BrowseRow, MARK), sizeof(BrowseRow::MARK))
            .field("VIEWPOSITION", rt::FieldType::String, offsetof(BrowseRow, VIEWPOSITION),
                   sizeof(BrowseRow::VIEWPOSITION))
            .build();
    return layout;
}

} // namespace app

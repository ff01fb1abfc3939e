// The rows of the item browse's list.
#pragma once

#include "platform/runtime/FixedText.h"
#include "platform/runtime/RecordLayout.h"

#include <cstdint>

namespace app {

struct BrowseRow {
    std::int32_t ID;               // ZOR:ID, column 1
    rt::CString<100> SUBJECT;      // ZOR:SUBJECT, column 2
    rt::CString<100> ITEMFILENAME; // ZOR:ITEMFILENAME, column 3, the link column
    rt::String<100> KEYWORDS;      // ZOR:KEYWORDS, column 4
    rt::String<64000> ITEM;        // ZOR:ITEMTEXT, column 5: the body's readable text
    rt::String<80> ITEM_TIP;       // the tip of column 5; blank in every row
    std::uint8_t MARK;
    rt::String<1024> VIEWPOSITION; // where the row's record lies in the view
};

// The queue's fields carry the data file's own field names, so a sort by column names the view's fields;
// column 5 shows and sorts by the body's readable text, which the view holds as ZOR:ITEMTEXT.
const rt::RecordLayout& BrowseQueueLayout();

namespace BrowseField {
inline constexpr int ID = 1;
inline constexpr int SUBJECT = 2;
inline constexpr int ITEMFILENAME = 3;
inline constexpr int KEYWORDS = 4;
inline constexpr int ITEM = 5;
inline constexpr int ITEM_TIP = 6;
inline constexpr int MARK = 7;
inline constexpr int VIEWPOSITION = 8;
} // namespace BrowseField

} // namespace app

// Writes a rich-text document as RTF 1.x for the item's memo.
#pragma once

#include "RichDocument.h"

#include <string>

namespace rt {

// RTF with a font table, a colour table and only the formatting that changes between runs. Every paragraph
// ends with \par. Characters beyond ASCII are written as \uN with '?' for readers without Unicode; a bulleted
// or numbered paragraph carries a {\pntext} group with its label and a {\*\pn} group with its style.
// Text bytes that are not UTF-8 are written as U+FFFD, control characters other than tab are left out, and a
// '\n' inside a run is written as a line break.
std::string WriteRtf(const RichDocument& document);

} // namespace rt

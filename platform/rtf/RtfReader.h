// Reads an item body, RTF or plain text, into a rich-text document, tolerating whatever the memo holds.
#pragma once

#include "RichDocument.h"

#include <string>
#include <string_view>

namespace rt {

// Never fails: unknown control words and {\*\...} destinations are skipped, unbalanced braces and cut-off
// input keep the text read so far, and nesting deeper than the reader keeps state for goes on with the
// innermost state it has. A body that does not start with "{\rtf" is plain text: each line is a paragraph
// (UTF-8, or Windows-1252 when it is not valid UTF-8). Zero bytes behind the body (the memo's filling) are
// ignored. A final \par does not start another paragraph.
RichDocument ReadRtf(std::string_view body);

// The text a user reads in the body: paragraphs joined by "\n", line breaks as "\n", no markup and no bullet
// labels.
std::string ReadableText(std::string_view body);
std::string ReadableText(const RichDocument& document);

} // namespace rt

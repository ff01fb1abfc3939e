// The runtime's numbers for the document model's colours and alignments, and the look at a selection built
// from its formats: shared by the editing model and the desktop's rich-text box.
#pragma once

#include "RichDocument.h"
#include "platform/runtime/RichText.h"

#include <optional>

namespace rt {

// 0xRRGGBB; -1 for none (automatic colour, no highlight).
int PackedColor(const std::optional<RichColor>& color);
std::optional<RichColor> UnpackedColor(int value);

// RICHALIGN numbers.
int AlignmentNumber(ParagraphAlignment alignment);
std::optional<ParagraphAlignment> AlignmentFromNumber(int number);

// Fills the look's character fields from `characters` and its paragraph fields from `paragraph`.
void DescribeFormats(RichSelection& look, const RichCharFormat& characters, const RichParagraph& paragraph);

} // namespace rt

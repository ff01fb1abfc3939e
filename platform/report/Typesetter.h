// Sets a rich-text body in lines as the desktop shows it, with the desktop's own fonts.
#pragma once

#include "TextLayout.h"
#include "TextMeasure.h"
#include "platform/rtf/RichDocument.h"

#include <vector>

namespace rt {

// A typesetter may be used from any runtime thread, one call at a time per thread.
class Typesetter : public TextMeasure {
public:
    // The body's lines in a box `width` thousandths of an inch wide, in order. A line's height runs to the
    // next line's top, so paragraph spacing is part of it; its items are the body's words, bullets and
    // numbers, placed relative to the line and never overlapping.
    virtual std::vector<TextLine> setBody(const RichDocument& body, int width) const = 0;
};

} // namespace rt

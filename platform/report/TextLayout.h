// Word-wraps rich text into lines of positioned runs at a given width.
#pragma once

#include "PageModel.h"
#include "ReportText.h"
#include "TextMeasure.h"

#include <vector>

namespace rt {

struct TextLine {
    int height = 0;
    // Text items placed relative to the line: x from the box's left edge, y from the line's top.
    std::vector<PageItem> items;
};

// Breaks lines at word gaps; a word wider than `width` is broken between characters, so no text is lost.
// Gaps at a break are dropped. Every paragraph gives at least one line; an empty one takes its height from
// `emptyFont`. Text of several sizes on one line shares the line's bottom.
std::vector<TextLine> layoutText(const ReportText& text, int width, const ReportFont& emptyFont,
                                 const TextMeasure& measure);

} // namespace rt

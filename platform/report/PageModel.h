// The printed pages of a report as positioned items: what a painter draws and what tests read.
#pragma once

#include "ReportText.h"

#include <string>
#include <vector>

namespace rt {

// Thousandths of an inch.
struct ReportRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const ReportRect&) const = default;
};

struct PageItem {
    enum class Kind { Text, Box };

    Kind kind = Kind::Text;
    ReportRect rect;   // on the page; a text's rect is the space its owner gave it, from the line's top
    std::string text;  // Text only
    ReportFont font;   // Text only
    int lineWidth = 0; // Box only
    int band = 0;      // the number of the band that printed the item
};

struct ReportPage {
    std::vector<PageItem> items; // in drawing order
};

struct PageModel {
    std::vector<ReportPage> pages;
};

} // namespace rt

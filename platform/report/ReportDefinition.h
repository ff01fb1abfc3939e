// A report's layout: its page, the bands it prints and the items in them, in thousandths of an inch.
#pragma once

#include "PageModel.h"
#include "ReportText.h"
#include "platform/runtime/Picture.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace rt {

// A position in a band with a size that may be left to the engine.
struct ItemRect {
    int x = 0;
    int y = 0;
    std::optional<int> width;  // default: the width of the text
    std::optional<int> height; // default: one line of the font
};

// A constant text, or the value of `field` shown through `picture` when a field is named.
struct ReportString {
    ItemRect rect;
    std::string text;
    std::string field;
    Picture picture;
    std::optional<ReportFont> font; // default: the report's font
};

// A frame; one of zero width or height is a line.
struct ReportBox {
    ReportRect rect;
    int lineWidth = 10;
};

// The rich text of `field`, word-wrapped at the box's width. The box grows with its text, and so does its
// band; items below the box move down with it.
struct ReportTextBox {
    ReportRect rect;
    std::string field;
};

using BandItem = std::variant<ReportString, ReportBox, ReportTextBox>;

// Page header, footer and form stand where their `x` and `y` put them on the page. Other bands follow each
// other down the printing area; their `x` and `y` are offsets from the place the engine gives them.
struct ReportBand {
    int number = 0;
    std::string label;
    int x = 0;
    int y = 0;
    std::optional<int> width; // default: the printing area's width
    int height = 0;
    std::vector<BandItem> items;
};

// Bands printed under one value of `field`: the header before the first of them, the footer after the last.
struct BreakGroup {
    std::string field;
    std::optional<ReportBand> header;
    std::vector<ReportBand> details;
    std::optional<ReportBand> footer;
};

struct ReportDefinition {
    std::string name;
    std::string title;
    ReportFont font;
    ReportRect printingArea; // where the bands that follow each other go on every page
    std::optional<ReportBand> pageForm;
    std::optional<ReportBand> pageHeader;
    std::vector<ReportBand> details; // printed by number, outside any break group
    std::optional<BreakGroup> breakGroup;
    std::optional<ReportBand> pageFooter;
};

} // namespace rt

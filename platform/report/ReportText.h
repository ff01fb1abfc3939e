// The rich text a report's text box prints: paragraphs of runs that each carry their own font.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rt {

struct ReportFont {
    std::string name = "MS Sans Serif";
    double points = 8;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::uint32_t colour = 0;               // 0xRRGGBB
    std::optional<std::uint32_t> highlight; // 0xRRGGBB behind the text; nothing: none

    bool operator==(const ReportFont&) const = default;
};

struct ReportRun {
    std::string text; // UTF-8; blanks, tabs and line ends all count as word gaps
    ReportFont font;

    bool operator==(const ReportRun&) const = default;
};

enum class ReportAlignment { Left, Center, Right, Justify };

struct ReportParagraph {
    ReportAlignment alignment = ReportAlignment::Left;
    std::vector<ReportRun> runs;

    bool operator==(const ReportParagraph&) const = default;
};

struct ReportText {
    std::vector<ReportParagraph> paragraphs;

    bool operator==(const ReportText&) const = default;
};

} // namespace rt

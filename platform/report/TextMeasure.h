// How the report engine measures text, so layout can use a printer's real font metrics or a fixed stand-in.
#pragma once

#include "ReportText.h"

#include <string_view>

namespace rt {

// Every length is in thousandths of an inch.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;

    virtual int textWidth(std::string_view text, const ReportFont& font) const = 0;
    // The distance from one line's top to the next line's top.
    virtual int lineHeight(const ReportFont& font) const = 0;
};

// Fixed metrics that depend on the point size alone: every character (not byte) is half an em wide and a
// line is 1.2 em high. Layout with it is exact and the same on every machine.
class SimpleTextMeasure final : public TextMeasure {
public:
    int textWidth(std::string_view text, const ReportFont& font) const override;
    int lineHeight(const ReportFont& font) const override;

    static int characterWidth(const ReportFont& font);
};

} // namespace rt

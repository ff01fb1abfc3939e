// Fixed text metrics for the report engine.
#include "TextMeasure.h"

#include <cmath>

namespace rt {

namespace {

constexpr double thousandthsPerPoint = 1000.0 / 72.0;

// Counts characters, not bytes; a byte that is not a continuation byte starts a character.
int characterCount(std::string_view text)
{
    int count = 0;
    for (char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

} // namespace

int SimpleTextMeasure::characterWidth(const ReportFont& font)
{
    return static_cast<int>(std::lround(font.points * thousandthsPerPoint / 2));
}

int SimpleTextMeasure::textWidth(std::string_view text, const ReportFont& font) const
{
    return characterCount(text) * characterWidth(font);
}

int SimpleTextMeasure::lineHeight(const ReportFont& font) const
{
    return static_cast<int>(std::lround(font.points * thousandthsPerPoint * 1.2));
}

} // namespace rt

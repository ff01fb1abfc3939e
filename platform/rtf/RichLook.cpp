#include "RichLook.h"

#include <cstdint>

namespace rt {

int PackedColor(const std::optional<RichColor>& color)
{
    return color ? (color->red << 16) | (color->green << 8) | color->blue : -1;
}

std::optional<RichColor> UnpackedColor(int value)
{
    if (value < 0) {
        return std::nullopt;
    }
    return RichColor{static_cast<std::uint8_t>((value >> 16) & 0xFF), static_cast<std::uint8_t>((value >> 8) & 0xFF),
                     static_cast<std::uint8_t>(value & 0xFF)};
}

int AlignmentNumber(ParagraphAlignment alignment)
{
    switch (alignment) {
    case ParagraphAlignment::Right:
        return RICHALIGN::Right;
    case ParagraphAlignment::Center:
        return RICHALIGN::Center;
    case ParagraphAlignment::Justify:
        return RICHALIGN::Justify;
    case ParagraphAlignment::Left:
        break;
    }
    return RICHALIGN::Left;
}

std::optional<ParagraphAlignment> AlignmentFromNumber(int number)
{
    switch (number) {
    case RICHALIGN::Left:
        return ParagraphAlignment::Left;
    case RICHALIGN::Right:
        return ParagraphAlignment::Right;
    case RICHALIGN::Center:
        return ParagraphAlignment::Center;
    case RICHALIGN::Justify:
        return ParagraphAlignment::Justify;
    default:
        return std::nullopt;
    }
}

void DescribeFormats(RichSelection& look, const RichCharFormat& characters, const RichParagraph& paragraph)
{
    look.fontName = characters.fontName;
    look.sizePoints = characters.sizePoints;
    look.charset = characters.charset;
    look.bold = characters.bold;
    look.italic = characters.italic;
    look.underline = characters.underline;
    look.color = PackedColor(characters.color);
    look.highlight = PackedColor(characters.highlight);
    look.alignment = AlignmentNumber(paragraph.alignment);
    look.bullet = static_cast<int>(paragraph.bullet);
    look.leftIndent = paragraph.leftIndent;
    look.firstLineIndent = paragraph.firstLineIndent;
    look.rightIndent = paragraph.rightIndent;
    look.tabStops = paragraph.tabStops;
}

} // namespace rt

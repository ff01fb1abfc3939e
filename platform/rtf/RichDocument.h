// The rich-text body as a document model: paragraphs with their layout, runs of UTF-8 text with their look.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rt {

struct RichColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend bool operator==(const RichColor&, const RichColor&) = default;
};

// The sixteen colours of the editor's colour lists, in list order (Black is 1, White is 16; 0 is
// "Automatic" for the font colour and "none" for the highlight).
inline constexpr std::array<RichColor, 16> kToolColors{{
    {0x00, 0x00, 0x00}, // Black
    {0x80, 0x00, 0x00}, // Maroon
    {0x00, 0x80, 0x00}, // Green
    {0x80, 0x80, 0x00}, // Olive
    {0x00, 0x00, 0x80}, // Navy
    {0x80, 0x00, 0x80}, // Purple
    {0x00, 0x80, 0x80}, // Teal
    {0x80, 0x80, 0x80}, // Gray
    {0xC0, 0xC0, 0xC0}, // Silver
    {0xFF, 0x00, 0x00}, // Red
    {0x00, 0xFF, 0x00}, // Lime
    {0xFF, 0xFF, 0x00}, // Yellow
    {0x00, 0x00, 0xFF}, // Blue
    {0xFF, 0x00, 0xFF}, // Fuchsia
    {0x00, 0xFF, 0xFF}, // Aqua
    {0xFF, 0xFF, 0xFF}, // White
}};

// The colour of a list entry (1 to 16); nothing for 0 and every other number.
std::optional<RichColor> toolColor(int listNumber);

// Colours are kept as values, not as list numbers, so colours of bodies written elsewhere survive.
struct RichCharFormat {
    std::string fontName = "Arial";
    double sizePoints = 12; // a multiple of half a point, as RTF keeps sizes
    int charset = 0;        // the Windows character set number of the font (0 Western, 204 Cyrillic, ...)
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::optional<RichColor> color;     // nothing: automatic
    std::optional<RichColor> highlight; // nothing: no highlight

    friend bool operator==(const RichCharFormat&, const RichCharFormat&) = default;
};

struct RichRun {
    RichCharFormat format;
    // UTF-8. A tab is '\t'; a line break inside the paragraph is U+2028.
    std::string text;

    friend bool operator==(const RichRun&, const RichRun&) = default;
};

enum class ParagraphAlignment { Left, Center, Right, Justify };

// The six styles of the bullet-style list, in its order; the editor numbers the paragraphs of a list itself.
enum class BulletStyle { None, Bullet, Arabic, LowerLetter, UpperLetter, LowerRoman, UpperRoman };

// The label of the paragraph numbered `number` (from 1) in a list of that style: "\u2022" for a bullet, "3.",
// "c.", "iii." and so on; empty for no style.
std::string ListLabel(BulletStyle style, int number);

struct RichParagraph {
    ParagraphAlignment alignment = ParagraphAlignment::Left;
    // Indents and tab stops in twips (1/1440 inch); the first-line indent is relative to the left indent.
    int leftIndent = 0;
    int firstLineIndent = 0;
    int rightIndent = 0;
    std::vector<int> tabStops;
    // Space above and below the paragraph, in twips.
    int spaceBefore = 0;
    int spaceAfter = 0;
    BulletStyle bullet = BulletStyle::None;
    // No empty runs, and no two neighbours with the same format: the reader merges them.
    std::vector<RichRun> runs;

    friend bool operator==(const RichParagraph&, const RichParagraph&) = default;
};

struct RichDocument {
    std::vector<RichParagraph> paragraphs;

    friend bool operator==(const RichDocument&, const RichDocument&) = default;
};

} // namespace rt

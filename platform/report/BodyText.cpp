// Rich-text bodies as report text.
#include "BodyText.h"

#include <cstdint>

namespace rt {

namespace {

std::uint32_t rgb(const RichColor& color)
{
    return (std::uint32_t{color.red} << 16) | (std::uint32_t{color.green} << 8) | color.blue;
}

} // namespace

ReportFont ReportFontOf(const RichCharFormat& format)
{
    ReportFont font;
    font.name = format.fontName;
    font.points = format.sizePoints;
    font.bold = format.bold;
    font.italic = format.italic;
    font.underline = format.underline;
    if (format.color) {
        font.colour = rgb(*format.color);
    }
    if (format.highlight) {
        font.highlight = rgb(*format.highlight);
    }
    return font;
}

ReportText ReportTextOf(const RichDocument& body)
{
    ReportText text;
    int number = 0;
    BulletStyle previous = BulletStyle::None;
    for (const RichParagraph& source : body.paragraphs) {
        // Neighbouring paragraphs of one style are one list, as the editor shows them.
        number = source.bullet == previous ? number + 1 : 1;
        previous = source.bullet;
        ReportParagraph paragraph;
        paragraph.alignment = static_cast<ReportAlignment>(source.alignment);
        if (source.bullet != BulletStyle::None) {
            ReportFont labelFont =
                source.runs.empty() ? ReportFontOf(RichCharFormat{}) : ReportFontOf(source.runs.front().format);
            labelFont.underline = false;
            labelFont.highlight.reset();
            paragraph.runs.push_back({ListLabel(source.bullet, number) + " ", labelFont});
        }
        for (const RichRun& run : source.runs) {
            paragraph.runs.push_back({run.text, ReportFontOf(run.format)});
        }
        text.paragraphs.push_back(std::move(paragraph));
    }
    return text;
}

} // namespace rt

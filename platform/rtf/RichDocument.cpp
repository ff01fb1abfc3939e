// The rich-text body as a document model: the editor's colour list numbers.
#include "RichDocument.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace rt {

std::optional<RichColor> toolColor(int listNumber)
{
    if (listNumber < 1 || listNumber > static_cast<int>(kToolColors.size())) {
        return std::nullopt;
    }
    return kToolColors[static_cast<std::size_t>(listNumber - 1)];
}

namespace {

std::string romanNumber(int value, bool upper)
{
    static constexpr std::pair<int, std::string_view> kParts[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
        {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"},
    };
    std::string out;
    for (const auto& [amount, letters] : kParts) {
        while (value >= amount) {
            out += letters;
            value -= amount;
        }
    }
    if (upper) {
        std::transform(out.begin(), out.end(), out.begin(), [](char c) { return static_cast<char>(c - 'a' + 'A'); });
    }
    return out;
}

// a..z, then aa..zz and so on, as word processors count lettered lists.
std::string letterNumber(int value, bool upper)
{
    const int repeat = (value - 1) / 26 + 1;
    return std::string(static_cast<std::size_t>(repeat), static_cast<char>((upper ? 'A' : 'a') + (value - 1) % 26));
}

} // namespace

std::string ListLabel(BulletStyle style, int number)
{
    number = std::max(number, 1);
    switch (style) {
    case BulletStyle::Bullet:
        return "\u2022";
    case BulletStyle::Arabic:
        return std::to_string(number) + ".";
    case BulletStyle::LowerLetter:
        return letterNumber(number, false) + ".";
    case BulletStyle::UpperLetter:
        return letterNumber(number, true) + ".";
    case BulletStyle::LowerRoman:
        return romanNumber(number, false) + ".";
    case BulletStyle::UpperRoman:
        return romanNumber(number, true) + ".";
    case BulletStyle::None:
        break;
    }
    return {};
}

} // namespace rt

// Rectangles and the fixed mapping between dialog units and pixels, identical in every backend.
#pragma once

#include <cstdint>

namespace rt {

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    bool operator==(const Rect&) const = default;
};

// a * b / c rounded half away from zero, as the Windows function of that name does.
constexpr int mulDiv(int a, int b, int c)
{
    if (c == 0) {
        return -1;
    }
    std::int64_t product = static_cast<std::int64_t>(a) * b;
    bool negative = (product < 0) != (c < 0);
    std::int64_t magnitude = product < 0 ? -product : product;
    std::int64_t divisor = c < 0 ? -static_cast<std::int64_t>(c) : c;
    std::int64_t result = (magnitude + divisor / 2) / divisor;
    return static_cast<int>(negative ? -result : result);
}

// Base units of the window font: 6 by 13 pixels per 4 by 8 dialog units.
constexpr int duToPixelsX(int du)
{
    return mulDiv(du, 6, 4);
}
constexpr int duToPixelsY(int du)
{
    return mulDiv(du, 13, 8);
}
constexpr int pixelsToDuX(int px)
{
    return mulDiv(px, 4, 6);
}
constexpr int pixelsToDuY(int px)
{
    return mulDiv(px, 8, 13);
}

constexpr Rect duToPixels(const Rect& du)
{
    return {duToPixelsX(du.x), duToPixelsY(du.y), duToPixelsX(du.width), duToPixelsY(du.height)};
}
constexpr Rect pixelsToDu(const Rect& px)
{
    return {pixelsToDuX(px.x), pixelsToDuY(px.y), pixelsToDuX(px.width), pixelsToDuY(px.height)};
}

// The fixed outer frame of a window in the model: border on every side and the caption bar on top.
inline constexpr int FrameBorder = 4;
inline constexpr int CaptionHeight = 22;

} // namespace rt

// The pointing-hand cursor, drawn as a monochrome bitmap with its mask.
#include "Cursors.h"

#include "platform/runtime/Text.h"

#include <QBitmap>
#include <QImage>

#include <array>
#include <string_view>

namespace rt::qt {

namespace {

// '#' black, '.' white, anything else transparent; rows shorter than 32 are transparent to the right.
constexpr std::array<std::string_view, HandCursorSize> handRows = {
    "",
    "",
    "             ##",
    "            #..#",
    "            #..#",
    "            #..#",
    "            #..#",
    "            #..###",
    "            #..#..##",
    "            #..#..#.##",
    "            #..#..#..##",
    "        ### #..#..#..#.#",
    "        #..##..#..#..#.#",
    "         #..#..........#",
    "          #............#",
    "          #............#",
    "           #...........#",
    "           #..........#",
    "            #.........#",
    "            #........#",
    "             #.......#",
    "             #########",
};

QCursor makeHand()
{
    QImage bits(HandCursorSize, HandCursorSize, QImage::Format_MonoLSB);
    QImage mask(HandCursorSize, HandCursorSize, QImage::Format_MonoLSB);
    // Index 1 is black, the bitmap's set bit: black pixels of the hand, opaque pixels of the mask.
    for (QImage* image : {&bits, &mask}) {
        image->setColor(0, qRgb(255, 255, 255));
        image->setColor(1, qRgb(0, 0, 0));
        image->fill(0);
    }
    for (int y = 0; y < HandCursorSize; ++y) {
        const std::string_view row = handRows[static_cast<std::size_t>(y)];
        for (int x = 0; x < HandCursorSize && x < static_cast<int>(row.size()); ++x) {
            const char pixel = row[static_cast<std::size_t>(x)];
            if (pixel == '#' || pixel == '.') {
                mask.setPixel(x, y, 1);
                bits.setPixel(x, y, pixel == '#' ? 1 : 0);
            }
        }
    }
    return QCursor(QBitmap::fromImage(bits), QBitmap::fromImage(mask), HandHotSpotX, HandHotSpotY);
}

} // namespace

QCursor HandCursor()
{
    return makeHand();
}

QCursor CursorFromName(const std::string& name)
{
    if (UPPER(CLIP(name)) == "~HAND2.CUR") {
        return HandCursor();
    }
    return QCursor(Qt::ArrowCursor);
}

} // namespace rt::qt

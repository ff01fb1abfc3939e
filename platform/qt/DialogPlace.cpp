#include "DialogPlace.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

namespace rt::qt {

namespace {

// Moves `framed` the least way into `screen`; a frame larger than the screen keeps its top left on it.
QRect into(QRect framed, const QRect& screen)
{
    framed.moveLeft(
        std::clamp(framed.left(), screen.left(), std::max(screen.left(), screen.right() - framed.width() + 1)));
    framed.moveTop(
        std::clamp(framed.top(), screen.top(), std::max(screen.top(), screen.bottom() - framed.height() + 1)));
    return framed;
}

int distance(const QPoint& a, const QPoint& b)
{
    return std::abs(a.x() - b.x()) + std::abs(a.y() - b.y());
}

} // namespace

std::optional<QRect> PlaceClearOf(const QRect& client, const QMargins& frame, const QRect& over, const QRect& keep,
                                  const QRect& screen)
{
    QRect centred = client.marginsAdded(frame);
    centred.moveCenter(over.center());
    centred = into(centred, screen);
    // A small gap, so the frame's shadow or border does not touch the text.
    constexpr int Gap = 4;
    std::vector<QRect> beside;
    for (int side = 0; side < 4; ++side) {
        QRect framed = centred;
        switch (side) {
        case 0:
            framed.moveTop(keep.bottom() + 1 + Gap);
            break;
        case 1:
            framed.moveBottom(keep.top() - 1 - Gap);
            break;
        case 2:
            framed.moveLeft(keep.right() + 1 + Gap);
            break;
        default:
            framed.moveRight(keep.left() - 1 - Gap);
            break;
        }
        beside.push_back(framed);
    }
    std::stable_sort(beside.begin(), beside.end(), [&](const QRect& a, const QRect& b) {
        return distance(a.center(), centred.center()) < distance(b.center(), centred.center());
    });
    beside.insert(beside.begin(), centred);
    for (const QRect& framed : beside) {
        if (screen.contains(framed) && !framed.intersects(keep) && over.contains(framed.center())) {
            return framed.marginsRemoved(frame);
        }
    }
    return std::nullopt;
}

} // namespace rt::qt

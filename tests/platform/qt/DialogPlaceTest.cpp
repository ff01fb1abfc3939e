// Where a dialog opens over the window that asked for it, clear of what must stay in view.
#include "platform/qt/DialogPlace.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using rt::qt::PlaceClearOf;

const QRect Screen(0, 0, 1280, 1024);
const QMargins Frame(4, 26, 4, 4);
const QRect Client(0, 0, 300, 100); // framed: 308 x 130

TEST(DialogPlaceTest, placesTheFramedDialogClearOfWhatMustStayInView_nearestTheCentre)
{
    const QRect form(200, 100, 800, 600); // centre 600, 400
    struct Case {
        const char* what;
        QRect keep;
        std::optional<QRect> framed; // the dialog with its frame
    };
    const Case cases[] = {
        {"the centre is clear", QRect(200, 600, 800, 20), QRect(446, 335, 308, 130)},
        {"a line at the centre: just below it", QRect(210, 390, 780, 20), QRect(446, 414, 308, 130)},
        {"a line a little below the centre: just above it", QRect(210, 430, 780, 20), QRect(446, 296, 308, 130)},
        {"a tall body: beside it, over the form", QRect(210, 150, 380, 540), QRect(594, 335, 308, 130)},
        {"no room beside it within the form", QRect(210, 110, 780, 580), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<QRect> place = PlaceClearOf(Client, Frame, form, c.keep, Screen);
        ASSERT_EQ(place.has_value(), c.framed.has_value());
        if (place) {
            EXPECT_EQ(place->marginsAdded(Frame), *c.framed);
            EXPECT_FALSE(place->marginsAdded(Frame).intersects(c.keep));
        }
    }
}

TEST(DialogPlaceTest, staysWhollyOnTheScreen_titleBarIncluded)
{
    // A form at the screen's top: the place above the line would put the title bar off the screen.
    const QRect form(0, 0, 800, 300);
    const QRect line(10, 120, 780, 20);
    const std::optional<QRect> place = PlaceClearOf(Client, Frame, form, line, Screen);
    ASSERT_TRUE(place.has_value());
    const QRect framed = place->marginsAdded(Frame);
    EXPECT_TRUE(Screen.contains(framed));
    EXPECT_GT(framed.top(), line.bottom());
}

} // namespace

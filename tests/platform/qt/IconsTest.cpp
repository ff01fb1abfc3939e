// Icons by name: colour swatches drawn from their name, and tool pictures that show without an icon theme.
#include "platform/qt/Icons.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

QImage swatch(const std::string& name)
{
    return rt::qt::IconFromName(name).pixmap(16, 16).toImage();
}

TEST(IconsTest, colorName_isAFilledSquareWithADarkBorder)
{
    const QImage red = swatch("color:#FF0000");
    ASSERT_FALSE(red.isNull());
    EXPECT_EQ(red.pixelColor(8, 8), QColor(0xFF, 0x00, 0x00));
    EXPECT_EQ(red.pixelColor(2, 8), QColor(0x40, 0x40, 0x40)) << "the border";
    EXPECT_EQ(red.pixelColor(0, 0).alpha(), 0) << "the square leaves a transparent margin";
    EXPECT_EQ(swatch("COLOR:#00ff80").pixelColor(8, 8), QColor(0x00, 0xFF, 0x80)) << "names ignore case";
}

TEST(IconsTest, malformedColorName_isNoIcon)
{
    for (const char* name : {"color:#FF00", "color:#GG0000", "color:FF0000", "color:#FF00001"}) {
        EXPECT_TRUE(rt::qt::IconFromName(name).isNull()) << name;
    }
}

TEST(IconsTest, toolIcons_showAPictureWhereTheDesktopHasNoIconTheme)
{
    // The tests run without an icon theme, as a bare desktop does.
    for (const char* name : {"RFind.ico", "RReplace.ico", "cut.ico", "Copy.ico", "Paste.ico", "undo.ico", "redo.ico",
                             "tabstop.ico", "para.ico", "JUSTLFT.ICO", "JUSTCTR.ICO", "JUSTRT.ICO", "JUSTJUST.ICO",
                             "BULLETS.ICO", "bold.ico", "italic.ico", "undrline.ico", "WACANCEL.ICO"}) {
        const QImage image = rt::qt::IconFromName(name).pixmap(16, 16).toImage();
        ASSERT_FALSE(image.isNull()) << name;
        int inked = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                inked += image.pixelColor(x, y).alpha() > 0 ? 1 : 0;
            }
        }
        EXPECT_GT(inked, 6) << name;
    }
}

} // namespace

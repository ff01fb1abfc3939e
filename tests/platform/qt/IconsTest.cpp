// Icons by name: colour swatches drawn from their name.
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

} // namespace

// Colours, fonts, cursors and icons of the model as Qt's.
#include "platform/qt/Look.h"

#include "platform/qt/Cursors.h"
#include "platform/qt/Icons.h"
#include "platform/runtime/Properties.h"

#include <QBitmap>
#include <QFontMetricsF>
#include <QImage>

#include <gtest/gtest.h>

namespace {

TEST(LookTest, colourNumbers_haveRedInTheLowByte_andNegativeMeansNone)
{
    EXPECT_EQ(rt::qt::ModelColor(COLOR::Yellow), QColor(255, 255, 0));
    EXPECT_EQ(rt::qt::ModelColor(COLOR::Blue), QColor(0, 0, 255));
    EXPECT_EQ(rt::qt::ModelColor(0x123456), QColor(0x56, 0x34, 0x12));
    EXPECT_EQ(rt::qt::ModelColor(COLOR::Black), QColor(0, 0, 0));
    EXPECT_FALSE(rt::qt::ModelColor(COLOR::None));
    EXPECT_FALSE(rt::qt::ModelColor(-2));
}

TEST(LookTest, msSansSerif_isTheWindowFont_sizedSoThatItIsNoWiderThanTheWindowsWereLaidOutFor)
{
    const QFont base = rt::qt::DesktopSansSerif(10);
    const QFont font = rt::qt::ModelFont(base, "MS Sans Serif", 8, FONT::Regular);
    EXPECT_EQ(font.families(), rt::qt::DesktopSansSerif(8).families());
    EXPECT_EQ(font.pixelSize(), rt::qt::DesktopSansSerif(8).pixelSize());
    EXPECT_EQ(font.weight(), QFont::Normal);
    // Dialog units are 6 pixels across per 4 at 8 points: the letters' average width must round to that.
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const double baseWidth = (QFontMetricsF(font).horizontalAdvance(letters) / 26.0 + 1.0) / 2.0;
    EXPECT_LT(baseWidth, 6.5);
    EXPECT_GT(baseWidth, 4.5) << "not shrunk beyond need";
    EXPECT_GT(rt::qt::ModelFont(base, "MS Sans Serif", 14, FONT::Regular).pixelSize(), font.pixelSize());
    EXPECT_EQ(rt::qt::ModelFont(base, "", 0, FONT::Regular).pixelSize(), base.pixelSize())
        << "no size keeps the base's";
}

TEST(LookTest, fontStyle_setsWeightAndFlags)
{
    const QFont base = rt::qt::DesktopSansSerif(8);
    const QFont boldUnderlined = rt::qt::ModelFont(base, "", 0, FONT::Bold | FONT::Underline);
    EXPECT_EQ(boldUnderlined.weight(), QFont::Bold);
    EXPECT_TRUE(boldUnderlined.underline());
    EXPECT_FALSE(boldUnderlined.italic());
    const QFont italicStruck = rt::qt::ModelFont(boldUnderlined, "", 0, FONT::Italic | FONT::Strikeout);
    EXPECT_EQ(italicStruck.weight(), QFont::Normal) << "style 0 weight reads as regular";
    EXPECT_TRUE(italicStruck.italic());
    EXPECT_TRUE(italicStruck.strikeOut());
    EXPECT_FALSE(italicStruck.underline());
}

TEST(LookTest, tips_showTheirTextAsWritten_evenWhenItLooksLikeHtml)
{
    EXPECT_EQ(rt::qt::PlainTip("Opens the file"), "Opens the file");
    const QString tip = rt::qt::PlainTip("<b>Subject</b> & <img src=\"x.png\">\nsecond line");
    EXPECT_EQ(tip, "<qt>&lt;b&gt;Subject&lt;/b&gt; &amp; &lt;img src=&quot;x.png&quot;&gt;<br>second line</qt>");
}

TEST(LookTest, handCursor_is32By32WithItsHotSpotOnTheFingerTip)
{
    const QCursor hand = rt::qt::CursorFromName("~HAND2.CUR");
    EXPECT_EQ(hand.shape(), Qt::BitmapCursor);
    EXPECT_EQ(hand.hotSpot(), QPoint(13, 3));
    const QImage mask = hand.mask().toImage();
    const QImage bits = hand.bitmap().toImage();
    ASSERT_EQ(mask.size(), QSize(32, 32));
    // A set bit (Qt::color1, black) in the mask is opaque; in the bitmap it is black.
    EXPECT_EQ(mask.pixelColor(13, 3), QColor(Qt::black)) << "the hot spot lies on the drawn hand";
    EXPECT_EQ(mask.pixelColor(0, 0), QColor(Qt::white)) << "around the hand the cursor is transparent";
    EXPECT_EQ(bits.pixelColor(12, 3), QColor(Qt::black)) << "the finger has a black outline";
    EXPECT_EQ(bits.pixelColor(13, 3), QColor(Qt::white)) << "inside the outline the hand is white";
    EXPECT_EQ(rt::qt::CursorFromName("").shape(), Qt::ArrowCursor);
    EXPECT_EQ(rt::qt::CursorFromName("other.cur").shape(), Qt::ArrowCursor);
}

TEST(LookTest, programIcon_isDrawn_andUnknownIconsAreNone)
{
    EXPECT_FALSE(rt::qt::IconFromName("vori.ico").isNull());
    EXPECT_FALSE(rt::qt::ProgramIcon().pixmap(32, 32).isNull());
    EXPECT_TRUE(rt::qt::IconFromName("").isNull());
    EXPECT_TRUE(rt::qt::IconFromName("no-such-icon.ico").isNull());
}

} // namespace

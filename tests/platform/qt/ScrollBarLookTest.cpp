// The thumb of a scroll bar is the dark block, and it sits where the view is scrolled to.
#include "platform/qt/ScrollBarLook.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QStyleOptionSlider>

#include <gtest/gtest.h>

namespace {

// The mean lightness of the middle column of the trough's first and last quarters.
std::pair<double, double> troughEnds(QScrollBar& bar)
{
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.value();
    option.sliderValue = bar.value();
    option.pageStep = bar.pageStep();
    option.singleStep = bar.singleStep();
    option.subControls = QStyle::SC_All;
    const QRect trough = bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, &bar);
    const QImage image = bar.grab().toImage();
    const int x = trough.center().x();
    const int quarter = trough.height() / 4;
    auto mean = [&](int from) {
        double sum = 0;
        for (int y = from; y < from + quarter; ++y) {
            sum += qGray(image.pixel(x, y));
        }
        return sum / quarter;
    };
    return {mean(trough.top()), mean(trough.bottom() + 1 - quarter)};
}

TEST(ScrollBarLookTest, theThumbIsDarkerThanItsTroughAndFollowsTheValue)
{
    rt::qt::UseScrollBarLook();
    QScrollBar bar(Qt::Vertical);
    bar.resize(16, 240);
    bar.setRange(0, 100);
    bar.setPageStep(20);

    bar.setValue(0);
    const auto [topAtStart, bottomAtStart] = troughEnds(bar);
    EXPECT_LT(topAtStart + 20, bottomAtStart) << "at the start the thumb is the dark block at the top";

    bar.setValue(100);
    const auto [topAtEnd, bottomAtEnd] = troughEnds(bar);
    EXPECT_LT(bottomAtEnd + 20, topAtEnd) << "at the end the thumb is the dark block at the bottom";
}

} // namespace

// Scroll bars whose thumb reads as the thumb.
#pragma once

#include <QProxyStyle>

namespace rt::qt {

// The desktop's style with a thumb drawn darker than its trough, as desktops draw it. The style Qt falls
// back on without a desktop of its own draws a light thumb on a darker trough, so users take the trough
// for the thumb and see every scroll bar working upside down.
class ScrollBarLook : public QProxyStyle {
public:
    explicit ScrollBarLook(QStyle* base);

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;
};

// Puts the look in place for the whole program, once, when the program runs in that fallback style.
void UseScrollBarLook();

} // namespace rt::qt

#include "ScrollBarLook.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionSlider>

namespace rt::qt {

namespace {

const QColor Trough(0xF0, 0xF0, 0xF0);
const QColor Thumb(0xB4, 0xB4, 0xB4);
const QColor ThumbHeld(0x96, 0x96, 0x96);
const QColor ThumbEdge(0x80, 0x80, 0x80);

} // namespace

ScrollBarLook::ScrollBarLook(QStyle* base) : QProxyStyle(base) {}

void ScrollBarLook::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                       const QWidget* widget) const
{
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || bar == nullptr) {
        return;
    }
    // The arrows stay as the style draws them; the trough and the thumb are drawn again over its own.
    const QRect trough = subControlRect(CC_ScrollBar, bar, SC_ScrollBarGroove, widget);
    const QRect thumb = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
    painter->save();
    painter->fillRect(trough, Trough);
    if (bar->maximum > bar->minimum && thumb.width() > 2 && thumb.height() > 2) {
        const bool held = (bar->activeSubControls & SC_ScrollBarSlider) != 0 && (bar->state & State_Sunken) != 0;
        painter->setPen(ThumbEdge);
        painter->setBrush(held ? ThumbHeld : Thumb);
        painter->drawRect(thumb.adjusted(1, 1, -2, -2));
    }
    painter->restore();
}

void UseScrollBarLook()
{
    QStyle* current = QApplication::style();
    if (current == nullptr || dynamic_cast<ScrollBarLook*>(current) != nullptr ||
        current->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0) {
        return;
    }
    QApplication::setStyle(new ScrollBarLook(QStyleFactory::create(current->name())));
}

} // namespace rt::qt

// A region's bevels.
#include "RegionWidget.h"

#include "GuiThread.h"

#include <QPainter>
#include <qdrawutil.h>

namespace rt::qt {

RegionWidget::RegionWidget(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
}

void RegionWidget::setBevels(int outer, int inner)
{
    VARIDA_ASSERT_GUI_THREAD();
    if (outer != m_outer || inner != m_inner) {
        m_outer = outer;
        m_inner = inner;
        update();
    }
}

void RegionWidget::paintEvent(QPaintEvent*)
{
    if (m_outer == 0 && m_inner == 0) {
        return;
    }
    QPainter painter(this);
    QRect area = rect();
    for (int bevel : {m_outer, m_inner}) {
        if (bevel != 0) {
            qDrawShadeRect(&painter, area, palette(), bevel < 0, 1);
            area.adjust(1, 1, -1, -1);
        }
    }
}

} // namespace rt::qt

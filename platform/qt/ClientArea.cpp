// Painting the drawing list.
#include "ClientArea.h"

#include "GuiThread.h"
#include "Look.h"

#include <QPainter>
#include <QResizeEvent>

namespace rt::qt {

namespace {

bool sameItem(const DrawItem& a, const DrawItem& b)
{
    return a.kind == b.kind && a.at == b.at && a.penColor == b.penColor && a.fillColor == b.fillColor &&
           a.fontColor == b.fontColor && a.text == b.text;
}

// A line around its parent's edge that lets every press through.
class Edge : public QWidget {
public:
    explicit Edge(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

} // namespace

ClientArea::ClientArea(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("client"));
    setAutoFillBackground(true);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

void ClientArea::setDrawing(const std::vector<DrawItem>& drawing)
{
    VARIDA_ASSERT_GUI_THREAD();
    if (drawing.size() == m_drawing.size() && std::equal(drawing.begin(), drawing.end(), m_drawing.begin(), sameItem)) {
        return;
    }
    m_drawing = drawing;
    update();
}

void ClientArea::showEdge()
{
    if (m_edge == nullptr) {
        m_edge = new Edge(this);
        m_edge->setGeometry(rect());
        m_edge->show();
    }
}

void ClientArea::raiseEdge()
{
    if (m_edge != nullptr) {
        m_edge->raise();
    }
}

void ClientArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_edge != nullptr) {
        m_edge->setGeometry(rect());
    }
}

void ClientArea::paintEvent(QPaintEvent*)
{
    if (m_drawing.empty()) {
        return;
    }
    QPainter painter(this);
    for (const DrawItem& item : m_drawing) {
        const QRect at(item.at.x, item.at.y, item.at.width, item.at.height);
        if (item.kind == DrawItem::Kind::Box) {
            if (auto fill = ModelColor(item.fillColor)) {
                painter.fillRect(at, *fill);
            }
            if (auto pen = ModelColor(item.penColor)) {
                painter.setPen(*pen);
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(at.adjusted(0, 0, -1, -1));
            }
            continue;
        }
        painter.setPen(ModelColor(item.fontColor).value_or(palette().color(QPalette::WindowText)));
        painter.setFont(font());
        const QString text = QString::fromUtf8(item.text);
        const int width = at.width() > 0 ? at.width() : painter.fontMetrics().horizontalAdvance(text) + 1;
        const int height = at.height() > 0 ? at.height() : painter.fontMetrics().height();
        painter.drawText(QRect(at.x(), at.y(), width, height), Qt::AlignLeft | Qt::AlignTop, text);
    }
}

} // namespace rt::qt

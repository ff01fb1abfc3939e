// Painting a list box from its format: columns with their widths, justification, indents and styles.
#include "ListBox.h"

#include "GuiThread.h"
#include "Look.h"
#include "platform/runtime/ListState.h"

#include <QHelpEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QStyleOptionHeader>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

namespace rt::qt {

namespace {

Qt::Alignment alignment(Justify justify)
{
    switch (justify) {
    case Justify::Right:
    case Justify::Decimal:
        return Qt::AlignRight | Qt::AlignVCenter;
    case Justify::Center:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case Justify::Left:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// The cell with its indent taken off the side the text leans to; a centred text moves right by its indent.
QRect indented(QRect cell, Justify justify, int indent)
{
    switch (justify) {
    case Justify::Right:
    case Justify::Decimal:
        return cell.adjusted(0, 0, -indent, 0);
    case Justify::Center:
        return cell.translated(indent, 0);
    case Justify::Left:
        return cell.adjusted(indent, 0, 0, 0);
    }
    return cell;
}

} // namespace

ListBox::ListBox(QWidget* parent) : QWidget(parent), m_scrollBar(new QScrollBar(Qt::Vertical, this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_scrollBar->hide();
    m_scrollBar->setFocusPolicy(Qt::NoFocus);
    m_scrollBar->setMinimum(1);
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int value) {
        if (!m_applying && m_list.thumb < 0) {
            scrollTo(value);
        }
    });
    m_scrollBar->installEventFilter(this);
    connect(m_scrollBar, &QScrollBar::actionTriggered, this, [this](int action) { scrollBarAction(action); });
    // The rows follow the thumb when it is dropped: each drop is one read of a page, however far it went.
    // A thumb pressed and let go without moving leaves the rows where they are.
    connect(m_scrollBar, &QScrollBar::sliderPressed, this,
            [this] { m_thumbPressedAt = m_scrollBar->sliderPosition(); });
    connect(m_scrollBar, &QScrollBar::sliderReleased, this, [this] {
        const int pressedAt = std::exchange(m_thumbPressedAt, -1);
        if (m_list.thumb >= 0 && onThumb && m_scrollBar->sliderPosition() != pressedAt) {
            onThumb(m_scrollBar->sliderPosition());
        }
    });
}

void ListBox::scrollBarAction(int action)
{
    if (m_list.thumb < 0) {
        return;
    }
    const int page = visibleRows();
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        scrollTo(m_list.firstRow + 1);
        break;
    case QAbstractSlider::SliderSingleStepSub:
        scrollTo(m_list.firstRow - 1);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        scrollTo(m_list.firstRow + page);
        break;
    case QAbstractSlider::SliderPageStepSub:
        scrollTo(m_list.firstRow - page);
        break;
    case QAbstractSlider::SliderToMinimum:
    case QAbstractSlider::SliderToMaximum:
        if (onThumb) {
            onThumb(action == QAbstractSlider::SliderToMinimum ? 0 : ListState::ThumbRange);
        }
        break;
    default:
        // A drag: the thumb follows the mouse until it is dropped.
        return;
    }
    // The thumb stays where the model has it until the model answers with the rows.
    m_scrollBar->setSliderPosition(m_list.thumb);
}

void ListBox::setList(const ListSnapshot& list)
{
    VARIDA_ASSERT_GUI_THREAD();
    m_list = list;
    m_applying = true;
    m_scrollBar->setVisible(m_list.vscroll);
    if (m_list.thumb >= 0) {
        // A fixed range, with a thumb a tenth of it: the list holds a page, and the thumb shows the place.
        m_scrollBar->setMinimum(0);
        m_scrollBar->setMaximum(ListState::ThumbRange);
        m_scrollBar->setPageStep(ListState::ThumbRange / 10);
        if (!m_scrollBar->isSliderDown()) {
            m_scrollBar->setValue(m_list.thumb);
        }
    } else {
        m_scrollBar->setMinimum(1);
        m_scrollBar->setMaximum(std::max(1, m_list.rowCount - visibleRows() + 1));
        m_scrollBar->setPageStep(std::max(1, visibleRows()));
        m_scrollBar->setValue(m_list.firstRow);
    }
    m_applying = false;
    placeScrollBar();
    update();
}

int ListBox::visibleRows() const
{
    const int rowHeight = std::max(1, m_list.rowHeight);
    return std::max(1, (height() - m_list.headerHeight) / rowHeight);
}

int ListBox::rowAt(QPoint point) const
{
    if (point.y() < m_list.headerHeight) {
        return 0;
    }
    const int index = (point.y() - m_list.headerHeight) / std::max(1, m_list.rowHeight);
    return index < static_cast<int>(m_list.rows.size()) ? m_list.firstRow + index : -1;
}

const ListStyleSnapshot* ListBox::columnStyle(const ListColumnSnapshot& column) const
{
    if (column.style < 1 || column.style > static_cast<int>(m_list.styles.size())) {
        return nullptr;
    }
    return &m_list.styles[static_cast<std::size_t>(column.style - 1)];
}

void ListBox::placeScrollBar()
{
    // Inside the list's one-pixel border, as part of the list.
    const int width = m_scrollBar->sizeHint().width();
    m_scrollBar->setGeometry(this->width() - 1 - width, 1, width, std::max(0, height() - 2));
}

void ListBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeScrollBar();
}

void ListBox::scrollTo(int firstRow)
{
    const int last = std::max(1, m_list.rowCount - visibleRows() + 1);
    if (m_list.thumb < 0) {
        firstRow = std::clamp(firstRow, 1, last);
    }
    if (firstRow != m_list.firstRow && onScroll) {
        onScroll(firstRow);
    }
}

void ListBox::wheelEvent(QWheelEvent* event)
{
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0) {
        scrollTo(m_list.firstRow - steps * 3);
    }
    event->accept();
}

bool ListBox::eventFilter(QObject* watched, QEvent* event)
{
    // The wheel over the scroll bar moves the rows as over the list, beyond the page it holds too.
    if (watched == m_scrollBar && event->type() == QEvent::Wheel && m_list.thumb >= 0) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool ListBox::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int row = rowAt(help->pos());
        const int index = row - m_list.firstRow;
        if (row > 0 && index >= 0 && index < static_cast<int>(m_list.tips.size()) &&
            !m_list.tips[static_cast<std::size_t>(index)].empty()) {
            QToolTip::showText(help->globalPos(), PlainTip(m_list.tips[static_cast<std::size_t>(index)]), this);
            return true;
        }
    }
    return QWidget::event(event);
}

void ListBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().brush(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Base));
    paintRows(painter);
    paintFocus(painter);
    paintHeader(painter);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ListBox::paintFocus(QPainter& painter)
{
    // The runtime gives the list the focus itself, never the keyboard as far as the style knows, so the style
    // is told: otherwise it would draw no focus marker.
    const int index = m_list.selectedRow - m_list.firstRow;
    if (!hasFocus() || index < 0 || index >= static_cast<int>(m_list.rows.size())) {
        return;
    }
    const int rowHeight = std::max(1, m_list.rowHeight);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.state |= QStyle::State_KeyboardFocusChange;
    option.rect = QRect(1, m_list.headerHeight + index * rowHeight, width() - 2, rowHeight);
    option.backgroundColor = palette().color(QPalette::Highlight);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

void ListBox::paintHeader(QPainter& painter)
{
    if (m_list.headerHeight <= 0) {
        return;
    }
    int left = 0;
    for (const auto& column : m_list.columns) {
        QStyleOptionHeader option;
        option.initFrom(this);
        option.rect = QRect(left, 0, column.width, m_list.headerHeight);
        option.state |= QStyle::State_Raised;
        option.orientation = Qt::Horizontal;
        style()->drawControl(QStyle::CE_HeaderSection, &option, &painter, this);
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.setFont(font());
        const QRect textRect = indented(option.rect.adjusted(2, 0, -2, 0), column.headerJustify, column.headerIndent);
        painter.save();
        painter.setClipRect(option.rect);
        painter.drawText(textRect, alignment(column.headerJustify), QString::fromUtf8(column.header));
        painter.restore();
        left += column.width;
    }
    // The header runs on to the right edge as an empty section.
    if (left < width()) {
        QStyleOptionHeader option;
        option.initFrom(this);
        option.rect = QRect(left, 0, width() - left, m_list.headerHeight);
        option.orientation = Qt::Horizontal;
        style()->drawControl(QStyle::CE_HeaderSection, &option, &painter, this);
    }
}

void ListBox::paintRows(QPainter& painter)
{
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    const int rowHeight = std::max(1, m_list.rowHeight);
    for (std::size_t index = 0; index < m_list.rows.size(); ++index) {
        const int row = m_list.firstRow + static_cast<int>(index);
        const bool selected = row == m_list.selectedRow;
        const int top = m_list.headerHeight + static_cast<int>(index) * rowHeight;
        if (selected) {
            painter.fillRect(QRect(0, top, width(), rowHeight), palette().brush(group, QPalette::Highlight));
        }
        const auto& cells = m_list.rows[index];
        int left = 0;
        for (std::size_t c = 0; c < m_list.columns.size(); ++c) {
            const ListColumnSnapshot& column = m_list.columns[c];
            const QRect cell(left, top, column.width, rowHeight);
            left += column.width;
            QFont cellFont = font();
            QColor text = palette().color(group, selected ? QPalette::HighlightedText : QPalette::Text);
            std::optional<QColor> back;
            if (const ListStyleSnapshot* s = columnStyle(column)) {
                cellFont = ModelFont(font(), s->font, s->fontSize, s->fontStyle);
                if (auto color = ModelColor(selected ? s->selectedTextColor : s->textColor)) {
                    text = *color;
                }
                back = ModelColor(selected ? s->selectedBackColor : s->backColor);
            }
            if (back) {
                painter.fillRect(cell, *back);
            }
            if (column.rightBorder) {
                painter.setPen(palette().color(group, QPalette::Mid));
                painter.drawLine(cell.topRight(), cell.bottomRight());
            }
            if (c >= cells.size()) {
                continue;
            }
            painter.save();
            painter.setClipRect(cell);
            painter.setFont(cellFont);
            painter.setPen(text);
            painter.drawText(indented(cell.adjusted(1, 0, -1, 0), column.dataJustify, column.dataIndent),
                             alignment(column.dataJustify), QString::fromUtf8(cells[c]));
            painter.restore();
        }
        // A list without columns shows its one cell across the whole row.
        if (m_list.columns.empty() && !cells.empty()) {
            painter.setPen(palette().color(group, selected ? QPalette::HighlightedText : QPalette::Text));
            painter.drawText(QRect(2, top, width() - 4, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                             QString::fromUtf8(cells.front()));
        }
    }
}

} // namespace rt::qt

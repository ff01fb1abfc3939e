// A list box drawn from the runtime's list snapshot: header row, rows, columns and styles, selection and a
// scroll bar. The runtime hit-tests the mouse itself, so the widget only draws and reports scrolling.
#pragma once

#include "platform/runtime/Snapshot.h"

#include <QWidget>

#include <functional>

class QScrollBar;

namespace rt::qt {

class ListBox : public QWidget {
public:
    explicit ListBox(QWidget* parent);

    // Shows the list as the model has it now.
    void setList(const ListSnapshot& list);
    const ListSnapshot& list() const { return m_list; }

    // The user scrolled (scroll bar or wheel) so that `firstRow` should be the top row; for a list that holds
    // a page of a longer one, a row before the first or after the last it holds.
    std::function<void(int firstRow)> onScroll;
    // The user dropped the thumb of a list that holds a page of a longer one at `share` of its trough
    // (ListState::ThumbRange parts).
    std::function<void(int share)> onThumb;

    // Whole rows below the header.
    int visibleRows() const;
    // The visible row at a point of the widget, from 1; 0 on the header, -1 on no row.
    int rowAt(QPoint point) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const ListStyleSnapshot* columnStyle(const ListColumnSnapshot& column) const;
    void paintHeader(QPainter& painter);
    void paintRows(QPainter& painter);
    void paintFocus(QPainter& painter);
    void placeScrollBar();
    void scrollTo(int firstRow);
    // The scroll bar of a list that holds a page: its thumb shows the place in the whole list, and its
    // arrows, trough and thumb ask the model for rows instead of moving the bar themselves.
    void scrollBarAction(int action);

    ListSnapshot m_list;
    QScrollBar* m_scrollBar = nullptr;
    bool m_applying = false;
    // Where the thumb was when it was pressed: released there, it asks for nothing.
    int m_thumbPressedAt = -1;
};

} // namespace rt::qt

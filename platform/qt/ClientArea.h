// The client area of a window: holds the control widgets and paints the window's drawing (boxes and texts)
// underneath them.
#pragma once

#include "platform/runtime/Window.h"

#include <QWidget>

#include <vector>

namespace rt::qt {

class ClientArea : public QWidget {
public:
    explicit ClientArea(QWidget* parent);

    void setDrawing(const std::vector<DrawItem>& drawing);
    // A window without caption and border keeps a thin edge over everything on it, which sets it apart
    // from what lies behind it.
    void showEdge();
    // Brings the edge back over controls raised since.
    void raiseEdge();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<DrawItem> m_drawing;
    QWidget* m_edge = nullptr;
};

} // namespace rt::qt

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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<DrawItem> m_drawing;
};

} // namespace rt::qt

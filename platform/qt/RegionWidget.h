// An invisible region: it draws nothing but an optional bevel, shows its cursor and takes the mouse.
#pragma once

#include <QWidget>

namespace rt::qt {

class RegionWidget : public QWidget {
public:
    explicit RegionWidget(QWidget* parent);

    // -1 sunken, 1 raised, 0 none (the outer bevel is drawn first, the inner one inside it).
    void setBevels(int outer, int inner);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_outer = 0;
    int m_inner = 0;
};

} // namespace rt::qt

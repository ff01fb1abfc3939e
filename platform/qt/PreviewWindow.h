// The print preview window: a report's pages at a zoom the user may change, printed from its tool bar.
#pragma once

#include "platform/report/PageModel.h"
#include "platform/runtime/Backend.h"

#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QPrinter;
class QScrollArea;

namespace rt::qt {

class PreviewPages;

class PreviewWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int MinZoom = 10;
    static constexpr int MaxZoom = 400;

    // `answer` is called once, when the window closes; the window deletes itself then. `printer` must
    // outlive the window.
    PreviewWindow(const PreviewRequest& request, QPrinter& printer, std::function<void(PreviewAnswer)> answer);
    ~PreviewWindow() override;

    int zoom() const;
    // Clamped to MinZoom..MaxZoom.
    void setZoom(int percent);
    // The zoom at which one page fills the visible width.
    void fitWidth();
    // Opens the print dialog; once the user accepts it the pages are printed and the window closes.
    void print();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void finish();

    std::shared_ptr<const PageModel> m_pages;
    QPrinter& m_printer;
    std::function<void(PreviewAnswer)> m_answer;
    PreviewAnswer m_result;
    PreviewPages* m_view = nullptr;
    QScrollArea* m_scroll = nullptr;
    QAction* m_zoomIn = nullptr;
    QAction* m_zoomOut = nullptr;
    QAction* m_fit = nullptr;
};

} // namespace rt::qt

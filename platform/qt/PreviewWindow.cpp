// The print preview window: pages stacked in a scroll area, zoom, print and close on a tool bar.
#include "PreviewWindow.h"

#include "PagePainter.h"

#include <QAction>
#include <QCloseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace rt::qt {

// The pages one below the other, drawn at the preview's zoom.
class PreviewPages : public QWidget {
public:
    PreviewPages(std::shared_ptr<const PageModel> pages, QWidget* parent) : QWidget(parent), m_pages(std::move(pages))
    {
        setObjectName(QStringLiteral("previewPages"));
        setBackgroundRole(QPalette::Dark);
        setAutoFillBackground(true);
    }

    int zoom() const { return m_zoom; }
    void setZoom(int percent)
    {
        m_zoom = percent;
        resize(sizeHint());
        update();
    }

    // Dots per inch at the current zoom: the screen's own, so that 100 shows the page at its printed size.
    double dotsPerInch() const { return logicalDpiX() * m_zoom / 100.0; }

    QSize sizeHint() const override
    {
        double width = 0;
        double height = Gap;
        for (const ReportPage& page : m_pages->pages) {
            const QSizeF inches = PageSizeInches(page);
            width = std::max(width, inches.width() * dotsPerInch());
            height += inches.height() * dotsPerInch() + Gap;
        }
        return {static_cast<int>(width) + 2 * Gap, static_cast<int>(height)};
    }

    // The widest page in inches, for fitting the width.
    double widestPage() const
    {
        double width = 8.5;
        for (const ReportPage& page : m_pages->pages) {
            width = std::max(width, PageSizeInches(page).width());
        }
        return width;
    }

    static constexpr int Gap = 12;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        double top = Gap;
        for (const ReportPage& page : m_pages->pages) {
            const QSizeF inches = PageSizeInches(page);
            const QRectF sheet(Gap, top, inches.width() * dotsPerInch(), inches.height() * dotsPerInch());
            painter.fillRect(sheet, Qt::white);
            painter.save();
            painter.translate(sheet.topLeft());
            PaintPage(painter, page, dotsPerInch());
            painter.restore();
            top += sheet.height() + Gap;
        }
    }

private:
    std::shared_ptr<const PageModel> m_pages;
    int m_zoom = 100;
};

PreviewWindow::PreviewWindow(const PreviewRequest& request, QPrinter& printer,
                             std::function<void(PreviewAnswer)> answer)
    : QWidget(nullptr, Qt::Window), m_pages(request.pages ? request.pages : std::make_shared<const PageModel>()),
      m_printer(printer), m_answer(std::move(answer))
{
    setObjectName(QStringLiteral("printPreview"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromStdString(request.title));

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("previewTools"));
    QAction* printAction = bar->addAction(tr("Print..."), this, &PreviewWindow::print);
    printAction->setObjectName(QStringLiteral("print"));
    bar->addSeparator();
    m_zoomIn = bar->addAction(tr("Zoom In"), this, [this] { setZoom(zoom() * 5 / 4); });
    m_zoomIn->setObjectName(QStringLiteral("zoomIn"));
    m_zoomOut = bar->addAction(tr("Zoom Out"), this, [this] { setZoom(zoom() * 4 / 5); });
    m_zoomOut->setObjectName(QStringLiteral("zoomOut"));
    m_fit = bar->addAction(tr("Fit Width"), this, &PreviewWindow::fitWidth);
    m_fit->setObjectName(QStringLiteral("fitWidth"));
    for (QAction* action : {m_zoomIn, m_zoomOut, m_fit}) {
        action->setEnabled(request.allowZoom);
    }
    bar->addSeparator();
    QAction* closeAction = bar->addAction(tr("Close"), this, [this] { close(); });
    closeAction->setObjectName(QStringLiteral("close"));

    m_scroll = new QScrollArea(this);
    m_view = new PreviewPages(m_pages, m_scroll);
    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignHCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_scroll);
    setZoom(request.zoom);

    const Rect& place = request.place;
    if (place.width > 0 && place.height > 0) {
        resize(place.width, place.height);
    } else {
        resize(800, 600);
    }
    if (place.x >= 0 && place.y >= 0) {
        move(place.x, place.y);
    }
    if (request.maximized) {
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

PreviewWindow::~PreviewWindow()
{
    finish();
}

int PreviewWindow::zoom() const
{
    return m_view->zoom();
}

void PreviewWindow::setZoom(int percent)
{
    m_view->setZoom(std::clamp(percent, MinZoom, MaxZoom));
}

void PreviewWindow::fitWidth()
{
    const int available = m_scroll->viewport()->width() - 2 * PreviewPages::Gap;
    const double inches = m_view->widestPage();
    setZoom(static_cast<int>(available * 100.0 / (inches * m_view->logicalDpiX())));
}

void PreviewWindow::print()
{
    auto* dialog = new QPrintDialog(&m_printer, this);
    dialog->setObjectName(QStringLiteral("previewPrint"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QDialog::accepted, this, [this] {
        // The page is laid out from the paper's corner, not from the printer's margins.
        m_printer.setFullPage(true);
        if (PrintPages(*m_pages, m_printer, false)) {
            m_result.printed = true;
            if (m_printer.outputFormat() == QPrinter::PdfFormat) {
                m_result.pdfPath = m_printer.outputFileName().toStdString();
            }
            close();
        }
    });
    dialog->open();
}

void PreviewWindow::closeEvent(QCloseEvent* event)
{
    finish();
    event->accept();
}

void PreviewWindow::finish()
{
    if (!m_answer) {
        return;
    }
    m_result.maximized = isMaximized();
    const QRect normal = isMaximized() ? normalGeometry() : geometry();
    if (normal.isValid()) {
        m_result.place = {normal.x(), normal.y(), normal.width(), normal.height()};
    }
    auto answer = std::exchange(m_answer, nullptr);
    answer(m_result);
}

} // namespace rt::qt

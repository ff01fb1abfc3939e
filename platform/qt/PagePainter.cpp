// The report painter: page items in thousandths of an inch to device pixels.
#include "PagePainter.h"

#include "QtTypesetter.h"

#include <QFile>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>

#include <algorithm>

namespace rt::qt {

namespace {

constexpr double Thousandths = 1000.0;
constexpr double A4Width = 8.268;
constexpr double A4Height = 11.693;

// The typesetter's font, sized for the page's resolution on a device of another: a point on the page is
// dotsPerInch / 72 dots, wherever the painter draws it.
QFont pageFont(const ReportFont& font, double dotsPerInch, const QPaintDevice* device)
{
    QFont qfont = ReportQFont(font);
    const int deviceDpi = device != nullptr && device->logicalDpiY() > 0 ? device->logicalDpiY() : 72;
    qfont.setPointSizeF(std::max(0.01, font.points * dotsPerInch / deviceDpi));
    return qfont;
}

} // namespace

QSizeF PageSizeInches(const ReportPage& page)
{
    double width = A4Width;
    double height = A4Height;
    for (const PageItem& item : page.items) {
        width = std::max(width, (item.rect.x + item.rect.width) / Thousandths);
        height = std::max(height, (item.rect.y + item.rect.height) / Thousandths);
    }
    return {width, height};
}

void PaintPage(QPainter& painter, const ReportPage& page, double dotsPerInch)
{
    const double scale = dotsPerInch / Thousandths;
    auto toDevice = [scale](const ReportRect& rect) {
        return QRectF(rect.x * scale, rect.y * scale, rect.width * scale, rect.height * scale);
    };
    painter.save();
    for (const PageItem& item : page.items) {
        if (item.kind == PageItem::Kind::Box) {
            QPen pen(Qt::black);
            pen.setWidthF(std::max(1.0, item.lineWidth * scale));
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(toDevice(item.rect));
            continue;
        }
        if (item.text.empty()) {
            continue;
        }
        if (item.font.highlight) {
            painter.fillRect(toDevice(item.rect), QColor::fromRgb(*item.font.highlight & 0xFFFFFFu));
        }
        painter.setFont(pageFont(item.font, dotsPerInch, painter.device()));
        const QRgb rgb = item.font.colour & 0xFFFFFFu;
        painter.setPen(QColor::fromRgb(rgb));
        // The layout already broke the lines; a text never wraps or clips again here.
        painter.drawText(toDevice(item.rect), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine,
                         QString::fromUtf8(item.text.data(), static_cast<qsizetype>(item.text.size())));
    }
    painter.restore();
}

bool PrintPages(const PageModel& pages, QPagedPaintDevice& device, bool reportPaper)
{
    QPainter painter;
    bool first = true;
    for (const ReportPage& page : pages.pages) {
        if (reportPaper) {
            device.setPageLayout(
                QPageLayout(QPageSize(PageSizeInches(page), QPageSize::Inch), QPageLayout::Portrait, QMarginsF()));
        }
        if (first) {
            if (!painter.begin(&device)) {
                return false;
            }
            first = false;
        } else if (!device.newPage()) {
            return false;
        }
        PaintPage(painter, page, device.logicalDpiX());
    }
    if (first) {
        // A report without pages still makes one blank page, so that a PDF file is valid.
        if (!painter.begin(&device)) {
            return false;
        }
    }
    return painter.end();
}

bool WritePdf(const PageModel& pages, const std::string& path)
{
    const QString name = QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
    {
        QPdfWriter writer(name);
        writer.setResolution(300);
        writer.setCreator(QStringLiteral("Varida"));
        if (!PrintPages(pages, writer, true)) {
            return false;
        }
    }
    QFile written(name);
    return written.exists() && written.size() > 0;
}

} // namespace rt::qt

// Draws the pages of a report's page model with QPainter: on screen in the preview, on a printer, into PDF.
#pragma once

#include "platform/report/PageModel.h"

#include <QSizeF>

#include <string>

class QPagedPaintDevice;
class QPainter;

namespace rt::qt {

// The page in inches: A4 (the reports are laid out to fit it), or larger when an item reaches beyond it.
QSizeF PageSizeInches(const ReportPage& page);

// Draws a page with its top left corner at the painter's origin; `dotsPerInch` of the painter's device.
void PaintPage(QPainter& painter, const ReportPage& page, double dotsPerInch);

// Prints every page on `device` (a QPrinter or QPdfWriter), one page each; false when it cannot paint.
// With `reportPaper` each page gets the report's page size; otherwise the device keeps the paper the user
// chose.
bool PrintPages(const PageModel& pages, QPagedPaintDevice& device, bool reportPaper);

// Writes the pages as a PDF file; false when the file cannot be written. Needs a QGuiApplication for its
// fonts; any thread may call it.
bool WritePdf(const PageModel& pages, const std::string& path);

} // namespace rt::qt

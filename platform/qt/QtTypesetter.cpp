// Qt's text layout as the report's typesetter.
#include "QtTypesetter.h"

#include "RichTextConvert.h"
#include "platform/report/BodyText.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>

#include <cmath>

namespace rt::qt {

namespace {

constexpr double Thousandths = 1000.0;
// The resolution the editor's indents and tab stops are written for (kTwipsPerPixel).
constexpr double LayoutDpi = 1440.0 / kTwipsPerPixel;
constexpr double InchesPerMeter = 39.37007874;

// A paint device of a known resolution, so that point sizes turn into the same pixels on every desktop.
QImage deviceAt(double dotsPerInch)
{
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    const int dotsPerMeter = static_cast<int>(std::lround(dotsPerInch * InchesPerMeter));
    device.setDotsPerMeterX(dotsPerMeter);
    device.setDotsPerMeterY(dotsPerMeter);
    return device;
}

int toThousandths(double pixels)
{
    return static_cast<int>(std::lround(pixels * Thousandths / LayoutDpi));
}

bool isGap(QChar c)
{
    return c == u' ' || c == u'\t' || c == QChar(QChar::LineSeparator) || c == QChar(QChar::ParagraphSeparator);
}

std::string utf8(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Printed text is copied and searched from the paper's file: "fi" must stay two letters there, not the one
// sign of a ligature. Scripts that cannot be read without shaping are still shaped.
constexpr QFont::StyleStrategy NoLigatures = QFont::PreferNoShaping;

void withoutLigatures(QTextDocument& document)
{
    QTextCharFormat unshaped;
    unshaped.setFontStyleStrategy(NoLigatures);
    QTextCursor all(&document);
    all.select(QTextCursor::Document);
    all.mergeCharFormat(unshaped);
    all.mergeBlockCharFormat(unshaped);
}

struct PlacedLine {
    double top = 0;              // in layout pixels, from the document's top
    std::vector<PageItem> items; // y in layout pixels from the document's top until the lines are cut
};

PageItem wordItem(const std::string& text, const QTextCharFormat& format, const QPaintDevice& device, double left,
                  double right, double baseline)
{
    const QFontMetricsF metrics(format.font(), const_cast<QPaintDevice*>(&device));
    PageItem item;
    item.kind = PageItem::Kind::Text;
    item.text = text;
    item.font = ReportFontOf(FromCharFormat(format));
    const int x = toThousandths(left);
    const int top = toThousandths(baseline - metrics.ascent());
    item.rect = {x, top, std::max(0, toThousandths(right) - x), toThousandths(baseline + metrics.descent()) - top};
    return item;
}

// The words of one line: every stretch without gaps inside one fragment. A word's place reaches over the
// gaps behind it, so that a highlight runs on between words, but never past the line's last word.
void placeWords(const QTextBlock& block, const QTextLine& line, const QPointF& origin, const QPaintDevice& device,
                PlacedLine& placed)
{
    const int lineStart = line.textStart();
    const int lineEnd = lineStart + line.textLength();
    const double baseline = origin.y() + line.y() + line.ascent();
    const int blockStart = block.position();
    const QString blockText = block.text();
    int lastWordEnd = lineStart;
    for (int i = lineEnd - 1; i >= lineStart; --i) {
        if (!isGap(blockText[i])) {
            lastWordEnd = i + 1;
            break;
        }
    }
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid()) {
            continue;
        }
        const int fragmentStart = std::max(fragment.position() - blockStart, lineStart);
        const int fragmentEnd = std::min(fragment.position() - blockStart + fragment.length(), lineEnd);
        int at = fragmentStart;
        while (at < fragmentEnd) {
            if (isGap(blockText[at])) {
                ++at;
                continue;
            }
            int end = at;
            while (end < fragmentEnd && !isGap(blockText[end])) {
                ++end;
            }
            int reach = end;
            while (reach < fragmentEnd && reach < lastWordEnd && isGap(blockText[reach])) {
                ++reach;
            }
            const double left = origin.x() + line.cursorToX(at);
            const double right = origin.x() + line.cursorToX(reach);
            placed.items.push_back(wordItem(utf8(blockText.mid(at, end - at)), fragment.charFormat(), device,
                                            std::min(left, right), std::max(left, right), baseline));
            at = end;
        }
    }
}

// A list paragraph's number or bullet, right-aligned a blank's width left of its first line.
void placeLabel(const QTextBlock& block, const QTextLine& line, const QPointF& origin, const QPaintDevice& device,
                PlacedLine& placed)
{
    const QTextList* list = block.textList();
    if (list == nullptr) {
        return;
    }
    const BulletStyle style = FromListFormat(list->format());
    const QString label = QString::fromStdString(ListLabel(style, list->itemNumber(block) + 1));
    QTextCharFormat format = block.charFormat();
    if (auto first = block.begin(); !first.atEnd() && first.fragment().isValid()) {
        format = first.fragment().charFormat();
    }
    format.setFontUnderline(false);
    format.clearBackground();
    const QFontMetricsF metrics(format.font(), const_cast<QPaintDevice*>(&device));
    const double right = origin.x() + line.x() - metrics.horizontalAdvance(u' ');
    const double left = right - metrics.horizontalAdvance(label);
    const double baseline = origin.y() + line.y() + line.ascent();
    placed.items.push_back(wordItem(utf8(label), format, device, left, right, baseline));
}

} // namespace

QFont ReportQFont(const ReportFont& font)
{
    QFont qfont;
    qfont.setFamilies(ShownFamilies(QString::fromStdString(font.name)));
    qfont.setPointSizeF(font.points > 0 ? font.points : 1);
    qfont.setBold(font.bold);
    qfont.setItalic(font.italic);
    qfont.setUnderline(font.underline);
    qfont.setHintingPreference(QFont::PreferNoHinting);
    qfont.setStyleStrategy(NoLigatures);
    return qfont;
}

void EnsureOffscreenApplication()
{
    if (QCoreApplication::instance() != nullptr) {
        return;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "varida";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
}

int QtTypesetter::textWidth(std::string_view text, const ReportFont& font) const
{
    QImage device = deviceAt(Thousandths);
    const QFontMetricsF metrics(ReportQFont(font), &device);
    const double width = metrics.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    return static_cast<int>(std::ceil(width));
}

int QtTypesetter::lineHeight(const ReportFont& font) const
{
    QImage device = deviceAt(Thousandths);
    const QFontMetricsF metrics(ReportQFont(font), &device);
    return static_cast<int>(std::ceil(metrics.height()));
}

std::vector<TextLine> QtTypesetter::setBody(const RichDocument& body, int width) const
{
    if (body.paragraphs.empty()) {
        return {};
    }
    QImage device = deviceAt(LayoutDpi);
    QTextDocument document;
    document.documentLayout()->setPaintDevice(&device);
    document.setUseDesignMetrics(true);
    document.setDocumentMargin(0);
    ToTextDocument(body, document);
    withoutLigatures(document);
    document.setTextWidth(std::max(1, width) * LayoutDpi / Thousandths);
    const double height = document.size().height();

    std::vector<PlacedLine> placed;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        if (layout == nullptr) {
            continue;
        }
        const QPointF origin = layout->position();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            PlacedLine current;
            current.top = origin.y() + line.y();
            if (i == 0) {
                placeLabel(block, line, origin, device, current);
            }
            placeWords(block, line, origin, device, current);
            placed.push_back(std::move(current));
        }
    }

    // Lines meet without gaps: the first starts at the top, each runs to the next one's top and the last to
    // the document's end, so that paragraph spacing is kept and the heights add up to the body's.
    std::vector<TextLine> lines;
    const int bottom = toThousandths(height);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const int top = i == 0 ? 0 : toThousandths(placed[i].top);
        const int next = i + 1 < placed.size() ? toThousandths(placed[i + 1].top) : bottom;
        TextLine line;
        line.height = std::max(0, next - top);
        for (PageItem& item : placed[i].items) {
            item.rect.y -= top;
            line.items.push_back(std::move(item));
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace rt::qt

// Runs and paragraphs of the model as QTextDocument blocks, fragments and lists, and back.
#include "RichTextConvert.h"

#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QMutex>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <cmath>

namespace rt::qt {

namespace {

constexpr char16_t kObjectReplacement = 0xFFFC; // an image or other inline object
constexpr char16_t kFrameStart = 0xFDD0;
constexpr char16_t kFrameEnd = 0xFDD1;

RichColor fromQColor(const QColor& color)
{
    return {static_cast<std::uint8_t>(color.red()), static_cast<std::uint8_t>(color.green()),
            static_cast<std::uint8_t>(color.blue())};
}

std::optional<RichColor> brushColor(const QTextFormat& format, int property)
{
    if (!format.hasProperty(property)) {
        return std::nullopt;
    }
    const QBrush brush = format.brushProperty(property);
    if (brush.style() == Qt::NoBrush) {
        return std::nullopt;
    }
    return fromQColor(brush.color());
}

double toPixels(int twips)
{
    return twips / kTwipsPerPixel;
}

int toTwips(double pixels)
{
    return static_cast<int>(std::lround(pixels * kTwipsPerPixel));
}

// Half points, as the model keeps sizes.
double roundedSize(double points)
{
    return std::round(points * 2) / 2;
}

ParagraphAlignment fromQtAlignment(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignHCenter) {
        return ParagraphAlignment::Center;
    }
    if (alignment & Qt::AlignJustify) {
        return ParagraphAlignment::Justify;
    }
    if (alignment & Qt::AlignRight) {
        return ParagraphAlignment::Right;
    }
    return ParagraphAlignment::Left;
}

QTextListFormat::Style qtListStyle(BulletStyle style)
{
    switch (style) {
    case BulletStyle::Arabic:
        return QTextListFormat::ListDecimal;
    case BulletStyle::LowerLetter:
        return QTextListFormat::ListLowerAlpha;
    case BulletStyle::UpperLetter:
        return QTextListFormat::ListUpperAlpha;
    case BulletStyle::LowerRoman:
        return QTextListFormat::ListLowerRoman;
    case BulletStyle::UpperRoman:
        return QTextListFormat::ListUpperRoman;
    case BulletStyle::Bullet:
    case BulletStyle::None:
        break;
    }
    return QTextListFormat::ListDisc;
}

BulletStyle fromListStyle(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListDecimal:
        return BulletStyle::Arabic;
    case QTextListFormat::ListLowerAlpha:
        return BulletStyle::LowerLetter;
    case QTextListFormat::ListUpperAlpha:
        return BulletStyle::UpperLetter;
    case QTextListFormat::ListLowerRoman:
        return BulletStyle::LowerRoman;
    case QTextListFormat::ListUpperRoman:
        return BulletStyle::UpperRoman;
    default:
        return BulletStyle::Bullet;
    }
}

// Text the model can hold: inline objects and frame marks go, a paragraph separator inside a block (pasted
// text may hold one) becomes a line break.
std::string modelText(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit == kObjectReplacement || unit == kFrameStart || unit == kFrameEnd) {
            continue;
        }
        if (unit == QChar::ParagraphSeparator || unit == u'\n' || unit == u'\r') {
            kept += QChar(QChar::LineSeparator);
        } else if (unit >= 0x20 || unit == u'\t') {
            kept += c;
        }
    }
    const QByteArray bytes = kept.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void appendRun(std::vector<RichRun>& runs, const RichCharFormat& format, std::string text)
{
    if (text.empty()) {
        return;
    }
    if (!runs.empty() && runs.back().format == format) {
        runs.back().text += text;
    } else {
        runs.push_back({format, std::move(text)});
    }
}

void appendBlockRuns(const QTextBlock& block, std::vector<RichRun>& runs)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.isValid()) {
            appendRun(runs, FromCharFormat(fragment.charFormat()), modelText(fragment.text()));
        }
    }
}

void appendFrame(const QTextFrame& frame, RichDocument& out);

// The runs of a table cell's blocks, joined by line breaks; a frame inside it is read as text too.
void appendCellRuns(const QTextTableCell& cell, std::vector<RichRun>& runs)
{
    RichDocument inner;
    for (auto it = cell.begin(); !it.atEnd(); ++it) {
        if (const QTextFrame* frame = it.currentFrame()) {
            appendFrame(*frame, inner);
        } else {
            RichParagraph paragraph;
            appendBlockRuns(it.currentBlock(), paragraph.runs);
            inner.paragraphs.push_back(std::move(paragraph));
        }
    }
    for (std::size_t i = 0; i < inner.paragraphs.size(); ++i) {
        if (i > 0) {
            appendRun(runs, runs.empty() ? RichCharFormat{} : runs.back().format, "\u2028");
        }
        for (RichRun& run : inner.paragraphs[i].runs) {
            appendRun(runs, run.format, std::move(run.text));
        }
    }
}

void appendTable(const QTextTable& table, RichDocument& out)
{
    for (int row = 0; row < table.rows(); ++row) {
        RichParagraph paragraph;
        bool firstCell = true;
        for (int column = 0; column < table.columns(); ++column) {
            const QTextTableCell cell = table.cellAt(row, column);
            if (!cell.isValid() || cell.row() != row || cell.column() != column) {
                continue; // covered by a spanning cell
            }
            if (!firstCell) {
                const RichCharFormat format = paragraph.runs.empty() ? RichCharFormat{} : paragraph.runs.back().format;
                appendRun(paragraph.runs, format, "\t");
            }
            firstCell = false;
            appendCellRuns(cell, paragraph.runs);
        }
        out.paragraphs.push_back(std::move(paragraph));
    }
}

void appendFrame(const QTextFrame& frame, RichDocument& out)
{
    bool afterFrame = false;
    for (auto it = frame.begin(); !it.atEnd(); ++it) {
        if (const QTextFrame* child = it.currentFrame()) {
            if (const auto* table = qobject_cast<const QTextTable*>(child)) {
                appendTable(*table, out);
            } else {
                appendFrame(*child, out);
            }
            afterFrame = true;
            continue;
        }
        const QTextBlock block = it.currentBlock();
        auto next = it;
        ++next;
        const bool beforeFrame = !next.atEnd() && next.currentFrame() != nullptr;
        // Qt keeps an empty block on each side of a table or frame; it is no paragraph of the text.
        const bool besideFrame = (afterFrame || beforeFrame) && block.length() <= 1 && block.textList() == nullptr;
        afterFrame = false;
        if (!block.isValid() || besideFrame) {
            continue;
        }
        RichParagraph paragraph = ParagraphOf(block);
        appendBlockRuns(block, paragraph.runs);
        out.paragraphs.push_back(std::move(paragraph));
    }
}

} // namespace

QStringList ShownFamilies(const QString& name)
{
    static QMutex mutex;
    static QHash<QString, QString> closest;
    QString installed;
    {
        const QMutexLocker lock(&mutex);
        const auto found = closest.constFind(name);
        if (found != closest.constEnd()) {
            installed = *found;
        }
    }
    if (installed.isNull()) {
        installed = name;
        if (!name.isEmpty() && !QFontDatabase::hasFamily(name)) {
            // A font of this name alone: the font database asks the desktop's font configuration for the
            // closest face, as the desktop's other programs get it.
            installed = QFontInfo(QFont(name)).family();
        }
        const QMutexLocker lock(&mutex);
        closest.insert(name, installed);
    }
    if (installed.isEmpty() || installed.compare(name, Qt::CaseInsensitive) == 0) {
        return {name};
    }
    return {name, installed};
}

QColor ToQColor(const RichColor& color)
{
    return QColor(color.red, color.green, color.blue);
}

Qt::Alignment ToQtAlignment(ParagraphAlignment alignment)
{
    switch (alignment) {
    case ParagraphAlignment::Center:
        return Qt::AlignHCenter;
    case ParagraphAlignment::Right:
        return Qt::AlignRight;
    case ParagraphAlignment::Justify:
        return Qt::AlignJustify;
    case ParagraphAlignment::Left:
        break;
    }
    return Qt::AlignLeft;
}

QTextCharFormat ToCharFormat(const RichCharFormat& format)
{
    QTextCharFormat qt;
    qt.setFontFamilies(ShownFamilies(QString::fromUtf8(format.fontName)));
    qt.setFontPointSize(format.sizePoints);
    qt.setFontWeight(format.bold ? QFont::Bold : QFont::Normal);
    qt.setFontItalic(format.italic);
    qt.setFontUnderline(format.underline);
    if (format.color) {
        qt.setForeground(ToQColor(*format.color));
    }
    if (format.highlight) {
        qt.setBackground(ToQColor(*format.highlight));
    }
    qt.setProperty(kCharsetProperty, format.charset);
    return qt;
}

RichCharFormat FromCharFormat(const QTextCharFormat& format, const RichCharFormat& unset)
{
    RichCharFormat rich = unset;
    const QStringList families = format.property(QTextFormat::FontFamilies).toStringList();
    if (!families.isEmpty() && !families.front().isEmpty()) {
        const QByteArray name = families.front().toUtf8();
        rich.fontName.assign(name.constData(), static_cast<std::size_t>(name.size()));
    }
    if (format.fontPointSize() > 0) {
        rich.sizePoints = roundedSize(format.fontPointSize());
    } else if (format.hasProperty(QTextFormat::FontPixelSize) && format.intProperty(QTextFormat::FontPixelSize) > 0) {
        rich.sizePoints = roundedSize(format.intProperty(QTextFormat::FontPixelSize) * 0.75); // 96 dpi
    }
    if (format.hasProperty(QTextFormat::FontWeight)) {
        rich.bold = format.fontWeight() >= QFont::DemiBold;
    }
    if (format.hasProperty(QTextFormat::FontItalic)) {
        rich.italic = format.fontItalic();
    }
    if (format.hasProperty(QTextFormat::TextUnderlineStyle) || format.hasProperty(QTextFormat::FontUnderline)) {
        rich.underline = format.fontUnderline();
    }
    if (format.hasProperty(QTextFormat::ForegroundBrush)) {
        rich.color = brushColor(format, QTextFormat::ForegroundBrush);
    }
    if (format.hasProperty(QTextFormat::BackgroundBrush)) {
        rich.highlight = brushColor(format, QTextFormat::BackgroundBrush);
    }
    if (format.hasProperty(kCharsetProperty)) {
        rich.charset = format.intProperty(kCharsetProperty);
    }
    return rich;
}

QTextListFormat ToListFormat(BulletStyle style)
{
    QTextListFormat format;
    format.setStyle(qtListStyle(style));
    return format;
}

BulletStyle FromListFormat(const QTextListFormat& format)
{
    return fromListStyle(format.style());
}

QTextBlockFormat ToBlockFormat(const RichParagraph& paragraph)
{
    QTextBlockFormat block;
    block.setAlignment(ToQtAlignment(paragraph.alignment));
    block.setLeftMargin(toPixels(paragraph.leftIndent));
    block.setTextIndent(toPixels(paragraph.firstLineIndent));
    block.setRightMargin(toPixels(paragraph.rightIndent));
    block.setTopMargin(toPixels(paragraph.spaceBefore));
    block.setBottomMargin(toPixels(paragraph.spaceAfter));
    QList<QTextOption::Tab> tabs;
    for (const int stop : paragraph.tabStops) {
        tabs.append(QTextOption::Tab(toPixels(stop), QTextOption::LeftTab));
    }
    block.setTabPositions(tabs);
    return block;
}

RichParagraph ParagraphOf(const QTextBlock& block)
{
    RichParagraph paragraph;
    const QTextBlockFormat format = block.blockFormat();
    paragraph.alignment = fromQtAlignment(format.alignment());
    // A block indent (from pasted HTML) is part of the left indent; a list's own indent is not.
    double left = format.leftMargin();
    if (format.indent() > 0 && block.document() != nullptr) {
        left += format.indent() * block.document()->indentWidth();
    }
    paragraph.leftIndent = toTwips(left);
    paragraph.firstLineIndent = toTwips(format.textIndent());
    paragraph.rightIndent = toTwips(format.rightMargin());
    paragraph.spaceBefore = std::max(0, toTwips(format.topMargin()));
    paragraph.spaceAfter = std::max(0, toTwips(format.bottomMargin()));
    for (const QTextOption::Tab& tab : format.tabPositions()) {
        const int twips = toTwips(tab.position);
        if (twips > 0) {
            paragraph.tabStops.push_back(twips);
        }
    }
    std::sort(paragraph.tabStops.begin(), paragraph.tabStops.end());
    paragraph.tabStops.erase(std::unique(paragraph.tabStops.begin(), paragraph.tabStops.end()),
                             paragraph.tabStops.end());
    if (const QTextList* list = block.textList()) {
        paragraph.bullet = FromListFormat(list->format());
    }
    return paragraph;
}

void ToTextDocument(const RichDocument& document, QTextDocument& target)
{
    target.clear();
    QTextCursor cursor(&target);
    cursor.beginEditBlock();
    QTextList* list = nullptr;
    BulletStyle listStyle = BulletStyle::None;
    bool first = true;
    for (const RichParagraph& paragraph : document.paragraphs) {
        const QTextBlockFormat blockFormat = ToBlockFormat(paragraph);
        // An empty paragraph keeps the look that typing in it takes.
        const QTextCharFormat blockChars =
            ToCharFormat(paragraph.runs.empty() ? RichCharFormat{} : paragraph.runs.front().format);
        if (first) {
            cursor.setBlockFormat(blockFormat);
            cursor.setBlockCharFormat(blockChars);
            first = false;
        } else {
            cursor.insertBlock(blockFormat, blockChars);
        }
        if (paragraph.bullet == BulletStyle::None) {
            list = nullptr;
        } else if (list != nullptr && listStyle == paragraph.bullet) {
            list->add(cursor.block());
        } else {
            list = cursor.createList(ToListFormat(paragraph.bullet));
        }
        listStyle = paragraph.bullet;
        for (const RichRun& run : paragraph.runs) {
            // A '\n' inside a run is a line break, as the writer reads it; a new block would be a paragraph.
            QString text = QString::fromUtf8(run.text);
            text.replace(QLatin1Char('\r'), QString());
            text.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
            text.replace(QChar(QChar::ParagraphSeparator), QChar(QChar::LineSeparator));
            cursor.insertText(text, ToCharFormat(run.format));
        }
    }
    if (first) {
        cursor.setBlockCharFormat(ToCharFormat(RichCharFormat{}));
    }
    cursor.endEditBlock();
}

RichDocument FromTextDocument(const QTextDocument& document)
{
    RichDocument out;
    if (const QTextFrame* root = document.rootFrame()) {
        appendFrame(*root, out);
    }
    if (out.paragraphs.size() == 1 && out.paragraphs.front() == RichParagraph{}) {
        out.paragraphs.clear();
    }
    return out;
}

int ModelPosition(const QString& rawText, int qtPosition)
{
    const int end = std::clamp(qtPosition, 0, static_cast<int>(rawText.size()));
    int position = end;
    for (int i = 1; i < end; ++i) {
        if (rawText[i].isLowSurrogate() && rawText[i - 1].isHighSurrogate()) {
            --position;
        }
    }
    return position;
}

int QtPosition(const QString& rawText, int modelPosition)
{
    int i = 0;
    for (int left = modelPosition; left > 0 && i < rawText.size(); --left) {
        const bool pair = rawText[i].isHighSurrogate() && i + 1 < rawText.size() && rawText[i + 1].isLowSurrogate();
        i += pair ? 2 : 1;
    }
    return i;
}

} // namespace rt::qt

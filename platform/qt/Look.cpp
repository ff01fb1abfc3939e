// Colours and fonts.
#include "Look.h"

#include "platform/runtime/Properties.h"
#include "platform/runtime/Text.h"

#include <QFontDatabase>
#include <QTextDocument>

#include <algorithm>

namespace rt::qt {

namespace {

bool isWindowsSansSerif(const std::string& name)
{
    const std::string upper = UPPER(CLIP(name));
    return upper.empty() || upper == "MS SANS SERIF" || upper == "MICROSOFT SANS SERIF" || upper == "MS SHELL DLG" ||
           upper == "MS SHELL DLG 2";
}

} // namespace

std::optional<QColor> ModelColor(int color)
{
    if (color < 0) {
        return std::nullopt;
    }
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

QString PlainTip(const std::string& text)
{
    const QString tip = QString::fromUtf8(text);
    if (!Qt::mightBeRichText(tip)) {
        return tip;
    }
    QString escaped = tip.toHtmlEscaped();
    escaped.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return QStringLiteral("<qt>") + escaped + QStringLiteral("</qt>");
}

QFont DesktopSansSerif(int pointSize)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setStyleHint(QFont::SansSerif);
    if (pointSize > 0) {
        font.setPointSize(pointSize);
    }
    return font;
}

QFont ModelFont(const QFont& base, const std::string& name, int size, int style)
{
    QFont font = base;
    if (!CLIP(name).empty()) {
        if (isWindowsSansSerif(name)) {
            font.setFamilies(DesktopSansSerif(0).families());
        } else {
            font.setFamilies({QString::fromUtf8(CLIP(name))});
        }
        font.setStyleHint(QFont::SansSerif);
    }
    if (size > 0) {
        font.setPointSize(size);
    }
    const int weight = style & FONT::WeightMask;
    font.setWeight(static_cast<QFont::Weight>(weight == 0 ? FONT::Regular : std::clamp(weight, 1, 1000)));
    font.setItalic((style & FONT::Italic) != 0);
    font.setUnderline((style & FONT::Underline) != 0);
    font.setStrikeOut((style & FONT::Strikeout) != 0);
    return font;
}

} // namespace rt::qt

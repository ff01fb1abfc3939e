// Colours and fonts.
#include "Look.h"

#include "platform/runtime/Properties.h"
#include "platform/runtime/Text.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace rt::qt {

namespace {

bool isWindowsSansSerif(const std::string& name)
{
    const std::string upper = UPPER(CLIP(name));
    return upper.empty() || upper == "MS SANS SERIF" || upper == "MICROSOFT SANS SERIF" || upper == "MS SHELL DLG" ||
           upper == "MS SHELL DLG 2";
}

// The windows are laid out for a font whose base width is 6 pixels at 8 points: a dialog unit across is a
// quarter of it. A font's base width is the average width of the 52 letters, measured the same way.
constexpr double DesignedBaseWidthPerPoint = 6.0 / 8.0;

double baseWidth(const QFont& font)
{
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const QFontMetricsF metrics(font);
    return (metrics.horizontalAdvance(letters) / 26.0 + 1.0) / 2.0;
}

// The largest pixel size, at most the font's size at 96 dots per inch, whose base width rounds to the
// designed one: captions then take no more room than the windows give them, whatever font the desktop has.
int fittingPixelSize(const QFont& font, int points)
{
    static std::map<std::pair<QString, int>, int> known; // used on the GUI thread only
    const auto key = std::make_pair(font.families().join(QLatin1Char(',')), points);
    if (auto found = known.find(key); found != known.end()) {
        return found->second;
    }
    const double designed = DesignedBaseWidthPerPoint * points;
    int pixels = std::max(1, static_cast<int>(std::lround(points * 96.0 / 72.0)));
    QFont probe = font;
    probe.setWeight(QFont::Normal);
    probe.setItalic(false);
    for (; pixels > 1; --pixels) {
        probe.setPixelSize(pixels);
        if (baseWidth(probe) < designed + 0.5) {
            break;
        }
    }
    known.emplace(key, pixels);
    return pixels;
}

QStringList windowsSansSerifFamilies()
{
    // Liberation Sans has the proportions of the fonts the windows were designed with; without it the
    // desktop's own sans serif is sized to fit.
    static const QStringList families = [] {
        QStringList chosen;
        for (const QString& family : {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")}) {
            if (QFontDatabase::hasFamily(family)) {
                chosen << family;
            }
        }
        chosen << QFontDatabase::systemFont(QFontDatabase::GeneralFont).families();
        return chosen;
    }();
    return families;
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
    font.setFamilies(windowsSansSerifFamilies());
    font.setStyleHint(QFont::SansSerif);
    if (pointSize > 0) {
        font.setPixelSize(fittingPixelSize(font, pointSize));
    }
    return font;
}

QFont ModelFont(const QFont& base, const std::string& name, int size, int style)
{
    QFont font = base;
    if (!CLIP(name).empty()) {
        if (isWindowsSansSerif(name)) {
            font.setFamilies(windowsSansSerifFamilies());
        } else {
            font.setFamilies({QString::fromUtf8(CLIP(name))});
        }
        font.setStyleHint(QFont::SansSerif);
    }
    if (size > 0) {
        font.setPixelSize(fittingPixelSize(font, size));
    }
    const int weight = style & FONT::WeightMask;
    font.setWeight(static_cast<QFont::Weight>(weight == 0 ? FONT::Regular : std::clamp(weight, 1, 1000)));
    font.setItalic((style & FONT::Italic) != 0);
    font.setUnderline((style & FONT::Underline) != 0);
    font.setStrikeOut((style & FONT::Strikeout) != 0);
    return font;
}

} // namespace rt::qt

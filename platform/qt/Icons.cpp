// Icon look-up by name and the drawn program icon.
#include "Icons.h"

#include "platform/runtime/Text.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <optional>
#include <string_view>

namespace rt::qt {

namespace {

QPixmap drawProgramIcon(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // A dark blue card with a light "V" and an underline: a knowledge base's index card.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1f, 0x4e, 0x8c));
    painter.drawRoundedRect(QRectF(0.5, 0.5, s - 1, s - 1), s / 6, s / 6);
    QPainterPath v;
    v.moveTo(s * 0.22, s * 0.2);
    v.lineTo(s * 0.5, s * 0.72);
    v.lineTo(s * 0.78, s * 0.2);
    QPen pen(QColor(0xf2, 0xf2, 0xe6), s * 0.13, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(v);
    painter.setPen(QPen(QColor(0xf2, 0xb6, 0x32), s * 0.07, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(s * 0.25, s * 0.86), QPointF(s * 0.75, s * 0.86));
    return pixmap;
}

QPixmap drawSwatch(int size, const QColor& color)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const int inset = size / 8;
    const QRect square(inset, inset, size - 2 * inset - 1, size - 2 * inset - 1);
    painter.setPen(QColor(0x40, 0x40, 0x40));
    painter.setBrush(color);
    painter.drawRect(square);
    return pixmap;
}

// "COLOR:#RRGGBB", already in upper case.
std::optional<QColor> swatchColor(const std::string& key)
{
    static constexpr std::string_view prefix = "COLOR:#";
    if (key.size() != prefix.size() + 6 || !key.starts_with(prefix)) {
        return std::nullopt;
    }
    const std::string_view digits = std::string_view(key).substr(prefix.size());
    if (!std::all_of(digits.begin(), digits.end(),
                     [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); })) {
        return std::nullopt;
    }
    return QColor::fromString(QString::fromLatin1(key.substr(prefix.size() - 1)));
}

// Icon names of the program and the standard theme icons that show the same thing.
const std::map<std::string, const char*>& themeNames()
{
    static const std::map<std::string, const char*> names = {
        {"RFIND.ICO", "edit-find"},
        {"RREPLACE.ICO", "edit-find-replace"},
        {"CUT.ICO", "edit-cut"},
        {"COPY.ICO", "edit-copy"},
        {"PASTE.ICO", "edit-paste"},
        {"UNDO.ICO", "edit-undo"},
        {"REDO.ICO", "edit-redo"},
        {"TABSTOP.ICO", "format-indent-more"},
        {"PARA.ICO", "format-text-direction-ltr"},
        {"JUSTLFT.ICO", "format-justify-left"},
        {"JUSTCTR.ICO", "format-justify-center"},
        {"JUSTRT.ICO", "format-justify-right"},
        {"JUSTJUST.ICO", "format-justify-fill"},
        {"BULLETS.ICO", "format-list-unordered"},
        {"BOLD.ICO", "format-text-bold"},
        {"ITALIC.ICO", "format-text-italic"},
        {"UNDRLINE.ICO", "format-text-underline"},
        {"WACANCEL.ICO", "process-stop"},
    };
    return names;
}

// The tool pictures drawn when the desktop's icon theme has none (no theme, or a theme without them), so
// a toolbar never shows blank buttons.
QPixmap drawToolPicture(const std::string& key, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    const QColor ink(0x20, 0x20, 0x20);
    painter.setPen(QPen(ink, std::max(1.0, s / 16)));
    const auto lines = [&](const std::array<qreal, 4>& starts, const std::array<qreal, 4>& ends) {
        for (int i = 0; i < 4; ++i) {
            const qreal y = s * (0.22 + 0.19 * i);
            painter.drawLine(QPointF(s * starts[i], y), QPointF(s * ends[i], y));
        }
    };
    const auto glyph = [&](const QString& text, bool bold, bool italic, bool underline) {
        QFont font = painter.font();
        font.setPixelSize(static_cast<int>(s * 0.75));
        font.setBold(bold);
        font.setItalic(italic);
        font.setUnderline(underline);
        painter.setFont(font);
        painter.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, text);
    };
    if (key == "JUSTLFT.ICO") {
        lines({0.15, 0.15, 0.15, 0.15}, {0.85, 0.6, 0.85, 0.5});
    } else if (key == "JUSTCTR.ICO") {
        lines({0.15, 0.3, 0.15, 0.3}, {0.85, 0.7, 0.85, 0.7});
    } else if (key == "JUSTRT.ICO") {
        lines({0.15, 0.4, 0.15, 0.5}, {0.85, 0.85, 0.85, 0.85});
    } else if (key == "JUSTJUST.ICO") {
        lines({0.15, 0.15, 0.15, 0.15}, {0.85, 0.85, 0.85, 0.85});
    } else if (key == "BULLETS.ICO") {
        painter.setBrush(ink);
        for (int i = 0; i < 3; ++i) {
            const qreal y = s * (0.25 + 0.25 * i);
            painter.drawEllipse(QPointF(s * 0.2, y), s / 14, s / 14);
            painter.drawLine(QPointF(s * 0.38, y), QPointF(s * 0.88, y));
        }
    } else if (key == "RFIND.ICO" || key == "RREPLACE.ICO") {
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(s * 0.42, s * 0.42), s * 0.24, s * 0.24);
        painter.drawLine(QPointF(s * 0.6, s * 0.6), QPointF(s * 0.88, s * 0.88));
        if (key == "RREPLACE.ICO") {
            painter.drawLine(QPointF(s * 0.1, s * 0.9), QPointF(s * 0.45, s * 0.9));
        }
    } else if (key == "COPY.ICO" || key == "PASTE.ICO") {
        painter.setBrush(Qt::white);
        if (key == "COPY.ICO") {
            painter.drawRect(QRectF(s * 0.15, s * 0.15, s * 0.45, s * 0.55));
            painter.drawRect(QRectF(s * 0.4, s * 0.3, s * 0.45, s * 0.55));
        } else {
            painter.drawRect(QRectF(s * 0.2, s * 0.18, s * 0.6, s * 0.7));
            painter.setBrush(ink);
            painter.drawRect(QRectF(s * 0.38, s * 0.1, s * 0.24, s * 0.14));
        }
    } else {
        static const std::map<std::string, std::pair<QString, int>> glyphs = {
            {"CUT.ICO", {QString(QChar(0x2702)), 0}},      {"UNDO.ICO", {QString(QChar(0x21B6)), 0}},
            {"REDO.ICO", {QString(QChar(0x21B7)), 0}},     {"TABSTOP.ICO", {QString(QChar(0x21E5)), 0}},
            {"PARA.ICO", {QString(QChar(0x00B6)), 0}},     {"BOLD.ICO", {QStringLiteral("B"), 1}},
            {"ITALIC.ICO", {QStringLiteral("I"), 2}},      {"UNDRLINE.ICO", {QStringLiteral("U"), 4}},
            {"WACANCEL.ICO", {QString(QChar(0x2715)), 0}},
        };
        if (const auto found = glyphs.find(key); found != glyphs.end()) {
            const int style = found->second.second;
            glyph(found->second.first, (style & 1) != 0, (style & 2) != 0, (style & 4) != 0);
        }
    }
    return pixmap;
}

} // namespace

QIcon ProgramIcon()
{
    // Drawn each time: a static QIcon would outlive the application object.
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64}) {
        icon.addPixmap(drawProgramIcon(size));
    }
    return icon;
}

QIcon IconFromName(const std::string& name)
{
    const std::string key = UPPER(CLIP(name));
    if (key.empty()) {
        return {};
    }
    if (key == "VORI.ICO") {
        return ProgramIcon();
    }
    if (const auto color = swatchColor(key)) {
        QIcon icon;
        for (int size : {16, 32}) {
            icon.addPixmap(drawSwatch(size, *color));
        }
        return icon;
    }
    const auto& names = themeNames();
    if (auto found = names.find(key); found != names.end()) {
        const QString themeName = QString::fromLatin1(found->second);
        if (QIcon::hasThemeIcon(themeName)) {
            return QIcon::fromTheme(themeName);
        }
        QIcon icon;
        for (int size : {16, 32}) {
            icon.addPixmap(drawToolPicture(key, size));
        }
        return icon;
    }
    const QFileInfo file(QString::fromUtf8(CLIP(name)));
    if (file.isFile()) {
        return QIcon(file.absoluteFilePath());
    }
    return {};
}

} // namespace rt::qt

// Icon look-up by name and the drawn program icon.
#include "Icons.h"

#include "platform/runtime/Text.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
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
        return QIcon::fromTheme(QString::fromLatin1(found->second));
    }
    const QFileInfo file(QString::fromUtf8(CLIP(name)));
    if (file.isFile()) {
        return QIcon(file.absoluteFilePath());
    }
    return {};
}

} // namespace rt::qt

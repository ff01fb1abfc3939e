// Message boxes from requests, and file filters.
#include "Dialogs.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QVariant>

#include <array>
#include <utility>

namespace rt::qt {

namespace {

constexpr const char* AnswerProperty = "varidaAnswer";

constexpr std::array<std::pair<int, QMessageBox::StandardButton>, 8> buttons = {{
    {BUTTON::Ok, QMessageBox::Ok},
    {BUTTON::Yes, QMessageBox::Yes},
    {BUTTON::No, QMessageBox::No},
    {BUTTON::Abort, QMessageBox::Abort},
    {BUTTON::Retry, QMessageBox::Retry},
    {BUTTON::Ignore, QMessageBox::Ignore},
    {BUTTON::Cancel, QMessageBox::Cancel},
    {BUTTON::Help, QMessageBox::Help},
}};

QMessageBox::Icon boxIcon(int icon)
{
    switch (icon) {
    case ICON::Information:
        return QMessageBox::Information;
    case ICON::Exclamation:
        return QMessageBox::Warning;
    case ICON::Question:
        return QMessageBox::Question;
    case ICON::Hand:
        return QMessageBox::Critical;
    default:
        return QMessageBox::NoIcon;
    }
}

int offered(const MessageRequest& request)
{
    return request.buttons == 0 ? BUTTON::Ok : request.buttons;
}

} // namespace

QString MessageText(const std::string& text)
{
    QString shown = QString::fromUtf8(text);
    shown.replace(QLatin1Char('|'), QLatin1Char('\n'));
    return shown;
}

QMessageBox* CreateMessageBox(const MessageRequest& request, QWidget* parent)
{
    auto* box = new QMessageBox(parent);
    box->setWindowTitle(QString::fromUtf8(request.caption));
    box->setTextFormat(Qt::PlainText);
    box->setText(MessageText(request.text));
    box->setIcon(boxIcon(request.icon));
    const int wanted = offered(request);
    for (const auto& [value, standard] : buttons) {
        if ((wanted & value) == 0) {
            continue;
        }
        QPushButton* button = box->addButton(standard);
        button->setProperty(AnswerProperty, value);
        if (value == request.defaultButton) {
            box->setDefaultButton(button);
        }
    }
    return box;
}

int MessageAnswer(const QAbstractButton* button)
{
    if (button == nullptr) {
        return 0;
    }
    const QVariant answer = button->property(AnswerProperty);
    return answer.isValid() ? answer.toInt() : 0;
}

int UnansweredMessage(const MessageRequest& request)
{
    const int wanted = offered(request);
    if ((wanted & BUTTON::Cancel) != 0) {
        return BUTTON::Cancel;
    }
    if ((request.defaultButton & wanted) != 0) {
        return request.defaultButton;
    }
    for (const auto& entry : buttons) {
        if ((wanted & entry.first) != 0) {
            return entry.first;
        }
    }
    return BUTTON::Ok;
}

QStringList FileDialogFilters(const std::vector<FileFilter>& filters)
{
    QStringList result;
    for (const auto& filter : filters) {
        QStringList patterns;
        for (const QString& pattern : QString::fromUtf8(filter.pattern).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString p = pattern.trimmed();
            // "*.*" means every file, also those without a dot in the name.
            patterns << (p == QLatin1String("*.*") ? QStringLiteral("*") : p);
        }
        if (patterns.isEmpty()) {
            patterns << QStringLiteral("*");
        }
        QString description = QString::fromUtf8(filter.description).trimmed();
        if (description.isEmpty()) {
            description = patterns.join(QLatin1Char(' '));
        }
        result << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    if (result.isEmpty()) {
        result << QStringLiteral("All Files (*)");
    }
    return result;
}

} // namespace rt::qt

// Finding, reading and showing help topics.
#include "HelpViewer.h"

#include "GuiThread.h"
#include "HelpFile.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>

namespace rt::qt {

namespace {

bool startsOwnLine(const QString& line)
{
    static const QRegularExpression item(QStringLiteral("^(\\s+\\S|[-*\u2022]\\s|\\d+[.)]\\s)"));
    return item.match(line).hasMatch();
}

QString pageHtml(const HelpTopic& topic)
{
    QString html = QStringLiteral("<h2>") + QString::fromUtf8(topic.title).toHtmlEscaped() + QStringLiteral("</h2>");
    const QStringList paragraphs = QString::fromUtf8(topic.page).split(QStringLiteral("\n\n"), Qt::SkipEmptyParts);
    for (const QString& paragraph : paragraphs) {
        // The file's lines are wrapped for reading in a text editor; the window wraps them to its own width.
        // A line that starts a list item or is indented keeps its own line.
        QString joined;
        for (const QString& line : paragraph.trimmed().split(QLatin1Char('\n'))) {
            if (!joined.isEmpty()) {
                joined += startsOwnLine(line) ? QStringLiteral("\n") : QStringLiteral(" ");
            }
            joined += line.trimmed();
        }
        QString escaped = joined.toHtmlEscaped();
        escaped.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        html += QStringLiteral("<p>") + escaped + QStringLiteral("</p>");
    }
    return html;
}

} // namespace

HelpViewer::HelpViewer() : m_text(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("help"));
    setWindowTitle(QStringLiteral("Help"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_text);
    m_text->setOpenLinks(false);
    resize(480, 360);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

std::vector<std::filesystem::path> HelpViewer::helpFolders()
{
    std::vector<std::filesystem::path> folders;
    folders.emplace_back(QCoreApplication::applicationDirPath().toStdString());
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        folders.emplace_back((data + QStringLiteral("/varida")).toStdString());
    }
    return folders;
}

QString HelpViewer::shownText() const
{
    return m_text->toPlainText();
}

void HelpViewer::fail(const QString& message)
{
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Help"), message, QMessageBox::Ok);
    box->setObjectName(QStringLiteral("helpMessage"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void HelpViewer::showTopic(const std::string& file, const std::string& context)
{
    VARIDA_ASSERT_GUI_THREAD();
    if (context.empty()) {
        return; // a window without a help context has no page to show
    }
    const QString name = QString::fromUtf8(file);
    if (name.trimmed().isEmpty()) {
        fail(QStringLiteral("The program names no help file."));
        return;
    }
    const auto path = LocateHelpFile(file, helpFolders());
    if (!path) {
        fail(QStringLiteral("The help file \"%1\" was not found beside the program or in its data folders.").arg(name));
        return;
    }
    QFile help(QString::fromStdString(path->string()));
    if (!help.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("The help file \"%1\" could not be read: %2").arg(name, help.errorString()));
        return;
    }
    const QByteArray text = help.readAll();
    const auto topic =
        FindHelpTopic(std::string_view(text.constData(), static_cast<std::size_t>(text.size())), context);
    if (!topic) {
        fail(QStringLiteral("The help file \"%1\" has no page for \"%2\".").arg(name, QString::fromUtf8(context)));
        return;
    }
    setWindowTitle(topic->title.empty() ? QStringLiteral("Help")
                                        : QStringLiteral("Help - ") + QString::fromUtf8(topic->title));
    m_text->setHtml(pageHtml(*topic));
    if (!isVisible()) {
        // Over the window that asked for help.
        if (QWidget* asking = QApplication::activeWindow(); asking != nullptr && asking != this) {
            QRect place(QPoint(0, 0), size());
            place.moveCenter(asking->frameGeometry().center());
            if (const QScreen* screen = asking->screen()) {
                const QRect area = screen->availableGeometry();
                place.moveLeft(
                    std::clamp(place.left(), area.left(), std::max(area.left(), area.right() - place.width())));
                place.moveTop(
                    std::clamp(place.top(), area.top(), std::max(area.top(), area.bottom() - place.height())));
            }
            move(place.topLeft());
        }
    }
    show();
    raise();
    activateWindow();
}

} // namespace rt::qt

// Finding, reading and showing help topics.
#include "HelpViewer.h"

#include "GuiThread.h"
#include "HelpFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace rt::qt {

namespace {

QString pageHtml(const HelpTopic& topic)
{
    QString html = QStringLiteral("<h2>") + QString::fromUtf8(topic.title).toHtmlEscaped() + QStringLiteral("</h2>");
    const QStringList paragraphs = QString::fromUtf8(topic.page).split(QStringLiteral("\n\n"), Qt::SkipEmptyParts);
    for (const QString& paragraph : paragraphs) {
        QString escaped = paragraph.trimmed().toHtmlEscaped();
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
    show();
    raise();
    activateWindow();
}

} // namespace rt::qt

// The help viewer: one window that shows a topic of the help file, or says clearly why it cannot.
#pragma once

#include <QString>
#include <QWidget>

#include <filesystem>
#include <string>
#include <vector>

class QTextBrowser;

namespace rt::qt {

class HelpViewer : public QWidget {
public:
    HelpViewer();

    // Shows the topic `context` of the help file `file` (HelpFile.h), looked for beside the program and in
    // the installed data folders. A missing file, an unreadable one or a missing topic shows a message; an
    // empty context shows nothing.
    void showTopic(const std::string& file, const std::string& context);

    // The text shown now (tests).
    QString shownText() const;

    // Where help files are looked for.
    static std::vector<std::filesystem::path> helpFolders();

private:
    void fail(const QString& message);

    QTextBrowser* m_text;
};

} // namespace rt::qt

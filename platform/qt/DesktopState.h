// A plain-text account of the windows on the screen, written for desktop checks that cannot read the
// windows inside the frame from the X server: places, captions, status bar texts and the focus.
#pragma once

#include <QObject>
#include <QString>

class QTimer;

namespace rt::qt {

class DesktopState : public QObject {
public:
    // Writes the account to `path` a few times a second while the object lives.
    explicit DesktopState(QString path, QObject* parent = nullptr);

    // The account as it stands.
    static QString describe();

private:
    void write();

    QString m_path;
    QString m_written;
};

} // namespace rt::qt

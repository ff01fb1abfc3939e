// The rich-text box: a QTextEdit that shows the item body, reports it as RTF after the user's changes with the
// look at its selection, and carries out the program's editing commands.
#pragma once

#include "platform/runtime/RichText.h"

#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>

class QMimeData;

namespace rt::qt {

class RichTextBox : public QTextEdit {
public:
    explicit RichTextBox(QWidget* parent = nullptr);
    ~RichTextBox() override;
    RichTextBox(const RichTextBox&) = delete;
    RichTextBox& operator=(const RichTextBox&) = delete;

    // The body as RTF after a burst of the user's changes; only when it differs from what the box showed.
    std::function<void(const std::string& rtf)> onText;
    // The look at the selection whenever it differs from the one last reported, and once after each load.
    std::function<void(const RichSelection& selection)> onSelection;

    // Shows `body` (RTF or plain text; zeros and blanks behind it are fill) unless the box already shows it,
    // that is unless it is the text the box last loaded or reported; a new body puts the caret at the start
    // and forgets the undo steps. Nothing happens while a change of the user's still waits to be reported.
    void showBody(const std::string& body);
    // Carries out a command of the program's tools; its text and look are reported before this returns.
    RichResult execute(const RichCommand& command);
    // Reports what waits to be reported now instead of on the next turn of the event loop.
    void flush();

    RichSelection selection() const;
    // The lines the selection (or the caret) takes up, as far as the box shows them, on the screen.
    QRect selectionOnScreen() const;
    // The body as RTF as it is on the screen.
    std::string rtf() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void load(const std::string& body);
    void keepBodyFont();
    void schedule();
    bool find(const RichCommand& command);
    bool replace(const RichCommand& command);
    int replaceAll(const RichCommand& command);
    bool isMatch(const QTextCursor& range, const QString& needle, const RichCommand& command) const;
    bool setCharacters(const std::function<void(QTextCharFormat&)>& change);
    bool setParagraphs(const QTextBlockFormat& change);
    bool setBullet(int style);
    void joinLists();
    QTextCharFormat formatAt(int position) const;
    int qtPosition(int modelPosition) const;

    QTimer m_report;
    std::string m_shown; // the body the box last loaded or reported
    bool m_loading = false;
    bool m_textChanged = false;
    std::optional<RichSelection> m_reported;
};

} // namespace rt::qt

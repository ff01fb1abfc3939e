// Message boxes and file filters of the runtime's dialog requests.
#pragma once

#include "platform/runtime/Backend.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

class QAbstractButton;
class QMessageBox;
class QWidget;

namespace rt::qt {

// A message text with "|" as line breaks.
QString MessageText(const std::string& text);

// A message box for a request, with its icon, its buttons in the order of their BUTTON:: values and its
// default button; not shown yet. The caller owns it.
QMessageBox* CreateMessageBox(const MessageRequest& request, QWidget* parent);

// The BUTTON:: value of a button of a box made by CreateMessageBox; 0 for any other button.
int MessageAnswer(const QAbstractButton* button);

// What a box answers when it goes away without the user choosing: Cancel when offered, else the default.
int UnansweredMessage(const MessageRequest& request);

// The name filters of a file dialog: "All Files (*)" for {"All Files", "*.*"}; patterns joined by ";"
// become one filter. No filters: one that shows every file.
QStringList FileDialogFilters(const std::vector<FileFilter>& filters);

} // namespace rt::qt

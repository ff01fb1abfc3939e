// The widget of one control: made for the control's kind, updated from each snapshot, and the source of the
// control's mouse, key and text input.
#pragma once

#include "InputEcho.h"
#include "KeyCodes.h"
#include "RichTextBox.h"
#include "platform/runtime/Snapshot.h"

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

class QTabBar;

namespace rt::qt {

class WindowView;

// A tab of a sheet, as the sheet's tab bar shows it.
struct SheetTab {
    int number = 0;
    std::string text;
    bool hidden = false;
    bool disabled = false;
};

// What a control needs of the rest of its window to be shown.
struct ControlContext {
    QFont windowFont;
    std::uint64_t taken = 0;    // the input the snapshot's thread had taken
    bool enabled = true;        // neither the control nor a container of it is disabled
    bool radioChecked = false;  // a radio whose option group holds its value
    std::vector<SheetTab> tabs; // a sheet's tabs in number order
};

class ControlView : public QObject {
public:
    // `parent` is the window's client area, or the toolbar for a control on the toolbar.
    ControlView(WindowView& window, const ControlSnapshot& control, QWidget* parent, bool onToolbar);
    ~ControlView() override;
    ControlView(const ControlView&) = delete;
    ControlView& operator=(const ControlView&) = delete;

    int number() const { return m_number; }
    ControlType type() const { return m_type; }
    // Null for controls that have no widget of their own (tabs, menus, the toolbar).
    QWidget* widget() const { return m_widget; }
    // The widget that takes the keyboard when the control has the focus.
    QWidget* focusTarget() const;
    // Stacking: decorations and containers lowest, regions on top.
    int layer() const;
    // The rich-text box of a TEXT control that edits rich text; null for every other control.
    RichTextBox* richTextBox() const { return m_richText; }

    void apply(const ControlSnapshot& control, const ControlContext& context);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void create(QWidget* parent);
    void watch(QWidget* widget);
    void applyLook(const ControlSnapshot& control, const ControlContext& context);
    void applyContent(const ControlSnapshot& control, const ControlContext& context);
    void applyText(const QString& text, std::uint64_t taken);
    void applyTabs(const ControlSnapshot& sheet, const std::vector<SheetTab>& tabs);
    void applyEntries(const ControlSnapshot& control);
    QString widgetText() const;
    void userEdited(const QString& text);
    bool mouseInput(QWidget* from, QEvent* event);
    bool keyInput(QKeyEvent* event);
    bool takesNativeMouse() const;

    WindowView& m_window;
    int m_number;
    ControlType m_type;
    bool m_editsRichText;
    bool m_showsPicture; // a check box or radio drawn as a tool button
    bool m_onToolbar;
    KeyTarget m_keyTarget = KeyTarget::Other;
    QPointer<QWidget> m_widget;
    QPointer<QTabBar> m_tabBar;
    QPointer<RichTextBox> m_richText;
    std::vector<int> m_tabNumbers;
    std::vector<std::string> m_entries;
    std::vector<std::string> m_entryIcons;
    std::string m_message;
    std::string m_icon;
    InputEcho m_textEcho;
    InputEcho m_choiceEcho;
    bool m_applying = false;
};

} // namespace rt::qt

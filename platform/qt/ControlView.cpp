// Widgets for every control kind, updated from snapshots, and the input they send back.
#include "ControlView.h"

#include "Cursors.h"
#include "GuiThread.h"
#include "Icons.h"
#include "ListBox.h"
#include "Look.h"
#include "RegionWidget.h"
#include "RichTextBox.h"
#include "WindowView.h"
#include "platform/runtime/Events.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcutEvent>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFocusRect>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace rt::qt {

namespace {

// "&" marks a mnemonic letter and "&&" is a literal "&"; a prompt shows neither marker.
QString withoutMnemonics(const std::string& text)
{
    QString shown;
    const QString source = QString::fromUtf8(text);
    for (qsizetype i = 0; i < source.size(); ++i) {
        if (source[i] == QLatin1Char('&')) {
            if (i + 1 < source.size() && source[i + 1] == QLatin1Char('&')) {
                shown += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        shown += source[i];
    }
    return shown;
}

bool isStandardEditKey(const QKeyEvent* event)
{
    static const QKeySequence::StandardKey keys[] = {
        QKeySequence::Copy,
        QKeySequence::Cut,
        QKeySequence::Paste,
        QKeySequence::Undo,
        QKeySequence::Redo,
        QKeySequence::SelectAll,
        QKeySequence::MoveToNextWord,
        QKeySequence::MoveToPreviousWord,
        QKeySequence::SelectNextWord,
        QKeySequence::SelectPreviousWord,
        QKeySequence::DeleteStartOfWord,
        QKeySequence::DeleteEndOfWord,
        QKeySequence::MoveToStartOfDocument,
        QKeySequence::MoveToEndOfDocument,
        QKeySequence::SelectStartOfDocument,
        QKeySequence::SelectEndOfDocument,
    };
    return std::any_of(std::begin(keys), std::end(keys),
                       [event](QKeySequence::StandardKey key) { return const_cast<QKeyEvent*>(event)->matches(key); });
}

QStringList entryTexts(const std::vector<std::string>& entries)
{
    QStringList texts;
    for (const auto& entry : entries) {
        texts << QString::fromUtf8(entry);
    }
    return texts;
}

void setColorRoles(QPalette& palette, std::initializer_list<QPalette::ColorRole> roles, const QColor& color)
{
    for (QPalette::ColorRole role : roles) {
        palette.setColor(QPalette::Active, role, color);
        palette.setColor(QPalette::Inactive, role, color);
    }
}

// An entry keeps its selection while the menu bar has the keyboard (Alt, or an Alt letter of a menu), as it
// does while a menu the mouse opened is up: the Edit menu's items act on that selection, and the keyboard
// comes back to the entry when the menu closes.
class Entry : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void focusOutEvent(QFocusEvent* event) override
    {
        if (event->reason() != Qt::MenuBarFocusReason || !hasSelectedText()) {
            QLineEdit::focusOutEvent(event);
            return;
        }
        const int start = selectionStart();
        const int length = static_cast<int>(selectedText().size());
        const bool caretAtStart = cursorPosition() == start;
        QLineEdit::focusOutEvent(event);
        if (caretAtStart) {
            setSelection(start + length, -length);
        } else {
            setSelection(start, length);
        }
    }
};

// The runtime moves the focus itself, so as far as the style knows the keyboard never moved it, and it would
// draw no focus marker on a button, check box, radio or drop-down list: these tell the style the keyboard
// has it.
template <class Button, class Option> class FocusShown : public Button {
public:
    using Button::Button;

protected:
    void initStyleOption(Option* option) const override
    {
        Button::initStyleOption(option);
        if (option->state & QStyle::State_HasFocus) {
            option->state |= QStyle::State_KeyboardFocusChange;
        }
    }
};

// A push button draws the focus frame inside it as well: the style marks a button with the focus and the
// window's default button alike.
class PushButton : public FocusShown<QPushButton, QStyleOptionButton> {
public:
    using FocusShown::FocusShown;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        FocusShown::paintEvent(event);
        if (!hasFocus()) {
            return;
        }
        QStyleOptionButton button;
        initStyleOption(&button);
        QStyleOptionFocusRect frame;
        frame.initFrom(this);
        frame.state |= QStyle::State_KeyboardFocusChange;
        frame.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &button, this);
        frame.backgroundColor = palette().color(QPalette::Button);
        QStylePainter painter(this);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, frame);
    }
};

using ToolButton = FocusShown<QToolButton, QStyleOptionToolButton>;
using CheckBox = FocusShown<QCheckBox, QStyleOptionButton>;
using RadioButton = FocusShown<QRadioButton, QStyleOptionButton>;
// A drop-down list tells when its list closes: the click that chose an entry went to the list, never to the
// window, so the window learns from this that the mouse is up again.
class ComboBox : public FocusShown<QComboBox, QStyleOptionComboBox> {
public:
    using FocusShown::FocusShown;
    std::function<void()> onPopupClosed;

    void hidePopup() override
    {
        FocusShown::hidePopup();
        if (onPopupClosed) {
            onPopupClosed();
        }
    }
};

} // namespace

ControlView::ControlView(WindowView& window, const ControlSnapshot& control, QWidget* parent, bool onToolbar)
    : m_window(window), m_number(control.number), m_type(control.type), m_editsRichText(control.richText),
      m_showsPicture(!control.icon.empty() &&
                     (control.type == ControlType::CHECK || control.type == ControlType::RADIO)),
      m_onToolbar(onToolbar)
{
    VARIDA_ASSERT_GUI_THREAD();
    create(parent);
    if (m_widget == nullptr) {
        return;
    }
    watch(m_widget);
    // A list's scroll bar scrolls; the runtime must not take it for a press on the rows.
    if (m_type != ControlType::LIST) {
        for (QWidget* child : m_widget->findChildren<QWidget*>()) {
            watch(child);
        }
    }
}

ControlView::~ControlView()
{
    VARIDA_ASSERT_GUI_THREAD();
    QWidget* widget = m_widget.data();
    if (widget == nullptr) {
        return;
    }
    // The widget reports its own destruction; nothing of it reaches the runtime any more.
    widget->removeEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>()) {
        child->removeEventFilter(this);
    }
    delete widget;
}

void ControlView::create(QWidget* parent)
{
    QWidget* widget = nullptr;
    bool keyboard = false;
    switch (m_type) {
    case ControlType::STRING:
    case ControlType::STRSTRING:
    case ControlType::PROMPT: {
        auto* label = new QLabel(parent);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        widget = label;
        break;
    }
    case ControlType::ENTRY:
    case ControlType::SPIN: {
        auto* edit = new Entry(parent);
        connect(edit, &QLineEdit::textEdited, this, [this](const QString& text) { userEdited(text); });
        widget = edit;
        keyboard = true;
        m_keyTarget = KeyTarget::Text;
        break;
    }
    case ControlType::TEXT: {
        keyboard = true;
        m_keyTarget = KeyTarget::MultiLineText;
        if (m_editsRichText) {
            auto* box = new RichTextBox(parent);
            box->onText = [this](const std::string& rtf) {
                m_textEcho.sent(m_window.sendTracked(TextInput{m_number, rtf}));
            };
            box->onSelection = [this](const RichSelection& look) { m_window.send(RichSelectionInput{m_number, look}); };
            m_richText = box;
            widget = box;
            break;
        }
        auto* edit = new QPlainTextEdit(parent);
        connect(edit, &QPlainTextEdit::textChanged, this, [this, edit] {
            if (!m_applying) {
                userEdited(edit->toPlainText());
            }
        });
        widget = edit;
        break;
    }
    case ControlType::COMBO:
    case ControlType::DROPCOMBO:
    case ControlType::DROPLIST: {
        auto* combo = new ComboBox(parent);
        const bool editable = m_type != ControlType::DROPLIST;
        combo->setEditable(editable);
        combo->setInsertPolicy(QComboBox::NoInsert);
        if (editable) {
            connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) { userEdited(text); });
        }
        combo->onPopupClosed = [this, combo] { m_window.popupClosed(combo); };
        connect(combo, &QComboBox::activated, this, [this](int index) {
            if (m_applying || index < 0) {
                return;
            }
            const std::uint64_t sequence = m_window.sendTracked(ActivateInput{m_number, index + 1});
            m_choiceEcho.sent(sequence);
            m_textEcho.sent(sequence);
        });
        widget = combo;
        keyboard = true;
        m_keyTarget = editable ? KeyTarget::Text : KeyTarget::DropDown;
        break;
    }
    case ControlType::BUTTON: {
        auto* button = new PushButton(parent);
        button->setAutoDefault(false);
        if (m_onToolbar) {
            connect(button, &QPushButton::clicked, this, [this] { m_window.send(ActivateInput{m_number, 0}); });
        }
        widget = button;
        break;
    }
    case ControlType::CHECK:
    case ControlType::RADIO: {
        QAbstractButton* button = nullptr;
        if (m_showsPicture) {
            // A check box or radio with a picture is a tool: a button that stays pressed while it is on.
            auto* tool = new ToolButton(parent);
            tool->setCheckable(true);
            tool->setAutoRaise(true);
            button = tool;
        } else if (m_type == ControlType::CHECK) {
            button = new CheckBox(parent);
        } else {
            auto* radio = new RadioButton(parent);
            // Radios of different option groups share the client area; the model says which one is on.
            radio->setAutoExclusive(false);
            button = radio;
        }
        if (m_type == ControlType::CHECK && m_onToolbar) {
            connect(button, &QAbstractButton::clicked, this, [this](bool checked) {
                m_window.send(ActivateInput{m_number, checked ? 1 : 0});
            });
        }
        widget = button;
        break;
    }
    case ControlType::GROUP:
    case ControlType::OPTION:
        widget = new QGroupBox(parent);
        break;
    case ControlType::SHEET: {
        auto* sheet = new QWidget(parent);
        auto* layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        m_tabBar = new QTabBar(sheet);
        m_tabBar->setFocusPolicy(Qt::NoFocus);
        m_tabBar->setDrawBase(false);
        auto* page = new QFrame(sheet);
        page->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
        layout->addWidget(m_tabBar);
        layout->addWidget(page, 1);
        connect(m_tabBar, &QTabBar::tabBarClicked, this, [this](int index) {
            if (index >= 0 && index < static_cast<int>(m_tabNumbers.size())) {
                m_window.send(ActivateInput{m_tabNumbers[static_cast<std::size_t>(index)], 0});
            }
        });
        widget = sheet;
        break;
    }
    case ControlType::PROGRESS: {
        auto* progress = new QProgressBar(parent);
        progress->setTextVisible(false);
        widget = progress;
        break;
    }
    case ControlType::BOX: {
        // An etched frame, as desktops draw decorative boxes; applyLook makes a thin wide one a rule.
        auto* box = new QFrame(parent);
        box->setFrameStyle(QFrame::Box | QFrame::Sunken);
        widget = box;
        break;
    }
    case ControlType::IMAGE: {
        auto* image = new QLabel(parent);
        image->setScaledContents(true);
        widget = image;
        break;
    }
    case ControlType::REGION:
        widget = new RegionWidget(parent);
        break;
    case ControlType::LIST: {
        auto* list = new ListBox(parent);
        list->onScroll = [this](int firstRow) {
            m_choiceEcho.sent(m_window.sendTracked(ScrollInput{m_number, firstRow}));
        };
        list->onThumb = [this](int share) { m_choiceEcho.sent(m_window.sendTracked(ThumbInput{m_number, share})); };
        widget = list;
        break;
    }
    case ControlType::TAB:
    case ControlType::MENU:
    case ControlType::MenuItemKind:
    case ControlType::TOOLBAR:
        return;
    }
    widget->setFocusPolicy(keyboard ? Qt::ClickFocus : Qt::NoFocus);
    widget->setObjectName(QStringLiteral("control%1").arg(m_number));
    m_widget = widget;
}

void ControlView::watch(QWidget* widget)
{
    widget->installEventFilter(this);
    widget->setMouseTracking(true);
}

QWidget* ControlView::focusTarget() const
{
    return m_widget;
}

int ControlView::layer() const
{
    switch (m_type) {
    case ControlType::BOX:
    case ControlType::IMAGE:
        return 0;
    case ControlType::SHEET:
        return 1;
    case ControlType::GROUP:
    case ControlType::OPTION:
        return 2;
    case ControlType::REGION:
        return 4;
    default:
        return 3;
    }
}

void ControlView::apply(const ControlSnapshot& control, const ControlContext& context)
{
    VARIDA_ASSERT_GUI_THREAD();
    if (m_widget == nullptr) {
        return;
    }
    m_applying = true;
    applyLook(control, context);
    applyContent(control, context);
    m_applying = false;
}

void ControlView::applyLook(const ControlSnapshot& control, const ControlContext& context)
{
    QWidget* widget = m_widget;
    if (!m_onToolbar) {
        const QRect place(control.rect.x, control.rect.y, control.rect.width, control.rect.height);
        if (widget->geometry() != place) {
            widget->setGeometry(place);
        }
    }
    if (widget->isVisibleTo(widget->parentWidget()) != control.visible) {
        widget->setVisible(control.visible);
    }
    if (widget->isEnabled() != context.enabled) {
        widget->setEnabled(context.enabled);
    }
    const QString tip = PlainTip(control.tip);
    if (widget->toolTip() != tip) {
        widget->setToolTip(tip);
    }
    const QFont font = ModelFont(context.windowFont, control.font.name, control.font.size, control.fontStyle);
    if (widget->font() != font) {
        widget->setFont(font);
    }
    QPalette palette = widget->parentWidget() != nullptr ? widget->parentWidget()->palette() : QApplication::palette();
    const auto foreground = ModelColor(control.fontColor);
    const auto background = ModelColor(control.background);
    if (foreground) {
        setColorRoles(palette, {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}, *foreground);
    }
    if (background) {
        setColorRoles(palette, {QPalette::Window, QPalette::Base, QPalette::Button}, *background);
    }
    if (widget->palette() != palette) {
        widget->setPalette(palette);
    }
    if (m_type == ControlType::BOX) {
        // A box with a fill and no border colour is a plain fill. Otherwise it is etched; one no higher than a
        // line of text and much wider than high separates what lies above and below it, as an empty box there
        // would look like an entry field.
        const bool rule = control.rect.height <= 20 && control.rect.width >= 4 * control.rect.height;
        const int style = background && !foreground ? QFrame::NoFrame
                          : rule                    ? (QFrame::HLine | QFrame::Sunken)
                                                    : (QFrame::Box | QFrame::Sunken);
        auto* box = static_cast<QFrame*>(widget);
        if (box->frameStyle() != style) {
            box->setFrameStyle(style);
        }
    }
    const bool fill = background.has_value() && m_type != ControlType::REGION;
    if (widget->autoFillBackground() != fill) {
        widget->setAutoFillBackground(fill);
    }
    if (control.cursor.empty()) {
        if (widget->testAttribute(Qt::WA_SetCursor)) {
            widget->unsetCursor();
        }
    } else {
        widget->setCursor(CursorFromName(control.cursor));
    }
    m_message = control.message;
}

void ControlView::applyContent(const ControlSnapshot& control, const ControlContext& context)
{
    QWidget* widget = m_widget;
    const QString text = QString::fromUtf8(control.text);
    switch (m_type) {
    case ControlType::STRING:
    case ControlType::STRSTRING: {
        auto* label = static_cast<QLabel*>(widget);
        const QString shown = QString::fromUtf8(control.screenText);
        if (label->text() != shown) {
            label->setText(shown);
        }
        break;
    }
    case ControlType::PROMPT: {
        auto* label = static_cast<QLabel*>(widget);
        const QString shown = withoutMnemonics(control.text);
        if (label->text() != shown) {
            label->setText(shown);
        }
        break;
    }
    case ControlType::ENTRY:
    case ControlType::SPIN:
        static_cast<QLineEdit*>(widget)->setReadOnly(control.readOnly);
        applyText(QString::fromUtf8(control.screenText), context.taken);
        break;
    case ControlType::TEXT:
        if (RichTextBox* box = m_richText) {
            box->setReadOnly(control.readOnly);
            // The body as RTF: the box compares it with what it shows, so its own report never reloads it.
            if (m_textEcho.modelCurrent(context.taken)) {
                box->showBody(control.screenText);
            }
            break;
        }
        static_cast<QPlainTextEdit*>(widget)->setReadOnly(control.readOnly);
        applyText(QString::fromUtf8(control.screenText), context.taken);
        break;
    case ControlType::COMBO:
    case ControlType::DROPCOMBO:
    case ControlType::DROPLIST: {
        auto* combo = static_cast<QComboBox*>(widget);
        applyEntries(control);
        if (m_type == ControlType::DROPLIST) {
            // The model's chosen row, once the model has taken the user's own choices.
            if (m_choiceEcho.modelCurrent(context.taken)) {
                const int chosen = control.value - 1;
                if (chosen >= 0 && chosen < combo->count() && chosen != combo->currentIndex()) {
                    combo->setCurrentIndex(chosen);
                }
            }
        } else {
            m_choiceEcho.modelCurrent(context.taken);
            applyText(QString::fromUtf8(control.screenText), context.taken);
        }
        break;
    }
    case ControlType::BUTTON:
    case ControlType::CHECK:
    case ControlType::RADIO: {
        auto* button = static_cast<QAbstractButton*>(widget);
        if (button->text() != text) {
            button->setText(text);
        }
        if (control.icon != m_icon) {
            m_icon = control.icon;
            button->setIcon(IconFromName(m_icon));
        }
        if (m_type == ControlType::BUTTON) {
            static_cast<QPushButton*>(widget)->setDefault(control.isDefault);
        } else {
            const bool on = m_type == ControlType::CHECK ? control.checked != 0 : context.radioChecked;
            if (button->isChecked() != on) {
                button->setChecked(on);
            }
        }
        break;
    }
    case ControlType::GROUP:
    case ControlType::OPTION: {
        auto* group = static_cast<QGroupBox*>(widget);
        if (group->title() != text) {
            group->setTitle(text);
        }
        // An option group without a caption only groups its radios.
        const QString look =
            text.isEmpty() && m_type == ControlType::OPTION ? QStringLiteral("QGroupBox{border:0}") : QString();
        if (group->styleSheet() != look) {
            group->setStyleSheet(look);
        }
        break;
    }
    case ControlType::SHEET:
        applyTabs(control, context.tabs);
        break;
    case ControlType::PROGRESS: {
        auto* progress = static_cast<QProgressBar*>(widget);
        const int low = std::min(control.rangeLow, control.rangeHigh);
        const int high = std::max(control.rangeLow, control.rangeHigh);
        progress->setRange(low, high);
        progress->setValue(std::clamp(control.value, low, high));
        break;
    }
    case ControlType::IMAGE: {
        const std::string source = control.icon.empty() ? control.text : control.icon;
        if (source != m_icon) {
            m_icon = source;
            auto* image = static_cast<QLabel*>(widget);
            const QString file = QString::fromUtf8(source);
            if (QFileInfo(file).isFile()) {
                image->setPixmap(QPixmap(file));
            } else {
                image->setPixmap(
                    IconFromName(source).pixmap(std::max(16, control.rect.width), std::max(16, control.rect.height)));
            }
        }
        break;
    }
    case ControlType::REGION:
        static_cast<RegionWidget*>(widget)->setBevels(control.bevelOuter, control.bevelInner);
        break;
    case ControlType::LIST:
        if (control.list) {
            auto* list = static_cast<ListBox*>(widget);
            ListSnapshot shown = *control.list;
            // While the user's scrolling is on the way, the scroll bar stays where the user put it.
            if (!m_choiceEcho.modelCurrent(context.taken)) {
                shown.firstRow = list->list().firstRow;
            }
            list->setList(shown);
        }
        break;
    default:
        break;
    }
}

void ControlView::applyEntries(const ControlSnapshot& control)
{
    if (control.entries == m_entries && control.entryIcons == m_entryIcons) {
        return;
    }
    auto* combo = static_cast<QComboBox*>(m_widget.data());
    const int kept = combo->currentIndex();
    if (control.entries != m_entries) {
        m_entries = control.entries;
        combo->clear();
        combo->addItems(entryTexts(m_entries));
    }
    m_entryIcons = control.entryIcons;
    for (int i = 0; i < combo->count(); ++i) {
        const auto index = static_cast<std::size_t>(i);
        combo->setItemIcon(i, index < m_entryIcons.size() ? IconFromName(m_entryIcons[index]) : QIcon());
    }
    combo->setCurrentIndex(kept < combo->count() ? kept : -1);
}

void ControlView::applyText(const QString& text, std::uint64_t taken)
{
    // The user's typing that the runtime has not taken yet stays on the screen.
    if (!m_textEcho.modelCurrent(taken) || widgetText() == text) {
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(m_widget)) {
        edit->setText(text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(m_widget)) {
        plain->setPlainText(text);
    } else if (auto* rich = qobject_cast<QTextEdit*>(m_widget)) {
        rich->setPlainText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(m_widget)) {
        combo->setEditText(text);
    }
}

QString ControlView::widgetText() const
{
    if (auto* edit = qobject_cast<QLineEdit*>(m_widget)) {
        return edit->text();
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(m_widget)) {
        return plain->toPlainText();
    }
    if (auto* rich = qobject_cast<QTextEdit*>(m_widget)) {
        return rich->toPlainText();
    }
    if (auto* combo = qobject_cast<QComboBox*>(m_widget)) {
        return combo->currentText();
    }
    return {};
}

void ControlView::applyTabs(const ControlSnapshot& sheet, const std::vector<SheetTab>& tabs)
{
    QTabBar* bar = m_tabBar;
    if (bar == nullptr) {
        return;
    }
    const QSignalBlocker blocker(bar);
    std::vector<int> numbers;
    for (const auto& tab : tabs) {
        numbers.push_back(tab.number);
    }
    if (numbers != m_tabNumbers) {
        m_tabNumbers = numbers;
        while (bar->count() > 0) {
            bar->removeTab(0);
        }
        for (const auto& tab : tabs) {
            bar->addTab(QString::fromUtf8(tab.text));
        }
    }
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        const int index = static_cast<int>(i);
        const QString text = QString::fromUtf8(tabs[i].text);
        if (bar->tabText(index) != text) {
            bar->setTabText(index, text);
        }
        bar->setTabVisible(index, !tabs[i].hidden);
        bar->setTabEnabled(index, !tabs[i].disabled);
    }
    const auto chosen = std::find(m_tabNumbers.begin(), m_tabNumbers.end(), sheet.value);
    const int index = chosen == m_tabNumbers.end() ? 0 : static_cast<int>(chosen - m_tabNumbers.begin());
    if (index < bar->count() && bar->currentIndex() != index) {
        bar->setCurrentIndex(index);
    }
}

void ControlView::userEdited(const QString& text)
{
    if (m_applying) {
        return;
    }
    const QByteArray bytes = text.toUtf8();
    m_textEcho.sent(m_window.sendTracked(TextInput{m_number, std::string(bytes.constData(), bytes.size())}));
}

bool ControlView::takesNativeMouse() const
{
    switch (m_type) {
    case ControlType::ENTRY:
    case ControlType::SPIN:
    case ControlType::TEXT:
    case ControlType::COMBO:
    case ControlType::DROPCOMBO:
    case ControlType::DROPLIST:
    case ControlType::SHEET:
        return true;
    default:
        return false;
    }
}

bool ControlView::mouseInput(QWidget* from, QEvent* event)
{
    if (m_onToolbar) {
        return false;
    }
    if (m_window.suspended()) {
        return true;
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    m_window.sendMouse(from, mouse);
    if (event->type() == QEvent::MouseMove) {
        return false;
    }
    // Buttons look pressed while the mouse holds them; the runtime decides on the release what it means.
    if (auto* button = qobject_cast<QAbstractButton*>(m_widget); button && mouse->button() == Qt::LeftButton) {
        button->setDown(event->type() != QEvent::MouseButtonRelease &&
                        button->rect().contains(button->mapFrom(from, mouse->position().toPoint())));
    }
    return !takesNativeMouse() || !from->isEnabled();
}

bool ControlView::keyInput(QKeyEvent* event)
{
    if (m_window.suspended()) {
        return true;
    }
    const int keyCode = KeyCode(event->key(), event->modifiers());
    bool standard =
        m_keyTarget == KeyTarget::Text || m_keyTarget == KeyTarget::MultiLineText ? isStandardEditKey(event) : false;
    if (m_keyTarget == KeyTarget::DropDown || m_type == ControlType::COMBO || m_type == ControlType::DROPCOMBO) {
        // Alt+Down and Alt+Up open and close the drop-down list.
        const int base = KEY::base(keyCode);
        standard = standard || ((keyCode & KEY::Alt) != 0 && (base == KEY::Down || base == KEY::Up));
    }
    switch (RouteKey(m_keyTarget, keyCode, standard)) {
    case KeyRoute::Widget:
        return false;
    case KeyRoute::Both:
        m_window.sendKey(keyCode);
        return false;
    case KeyRoute::Runtime:
        m_window.sendKey(keyCode);
        return true;
    }
    return false;
}

bool ControlView::eventFilter(QObject* watched, QEvent* event)
{
    VARIDA_ASSERT_GUI_THREAD();
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr) {
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return mouseInput(widget, event);
    case QEvent::KeyPress:
        return keyInput(static_cast<QKeyEvent*>(event));
    case QEvent::Shortcut: {
        // A mnemonic in a caption: the runtime decides what Alt and the letter do.
        const auto* shortcut = static_cast<QShortcutEvent*>(event);
        if (!shortcut->key().isEmpty()) {
            const QKeyCombination combination = shortcut->key()[0];
            if (const int keyCode = KeyCode(combination.key(), combination.keyboardModifiers()); keyCode != 0) {
                m_window.sendKey(keyCode);
            }
        }
        return true;
    }
    case QEvent::Enter:
        if (!m_message.empty()) {
            m_window.showTransient(m_message);
        }
        return false;
    case QEvent::Leave:
        if (!m_message.empty()) {
            m_window.clearTransient();
        }
        return false;
    default:
        return false;
    }
}

} // namespace rt::qt

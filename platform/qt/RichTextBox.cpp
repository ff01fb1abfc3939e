// The rich-text box's loading and reporting, its RTF clipboard and the program's editing commands.
#include "RichTextBox.h"

#include "RichTextConvert.h"
#include "platform/rtf/RichLook.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace rt::qt {

namespace {

const QString kRtfType = QStringLiteral("text/rtf");
const QString kRtfApplicationType = QStringLiteral("application/rtf");

// Enough of the selection to start a search from; a longer one is no search text.
constexpr int kSelectedTextLimit = 255;

std::string utf8(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QTextDocument::FindFlags findFlags(const RichCommand& command, bool backwards)
{
    QTextDocument::FindFlags flags;
    if (command.matchCase) {
        flags |= QTextDocument::FindCaseSensitively;
    }
    if (command.wholeWord) {
        flags |= QTextDocument::FindWholeWords;
    }
    if (backwards) {
        flags |= QTextDocument::FindBackward;
    }
    return flags;
}

// Paragraph ends and line breaks read as new lines.
QString readableText(QString text)
{
    text.replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
    text.replace(QChar(QChar::LineSeparator), QLatin1Char('\n'));
    return text;
}

QString lineBreaksOnly(QString text)
{
    text.remove(QLatin1Char('\r'));
    text.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
    return text;
}

} // namespace

RichTextBox::RichTextBox(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(true);
    m_report.setSingleShot(true);
    m_report.setInterval(0);
    connect(&m_report, &QTimer::timeout, this, [this] { flush(); });
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (!m_loading) {
            m_textChanged = true;
            schedule();
        }
    });
    const auto lookMayHaveChanged = [this] {
        if (!m_loading) {
            schedule();
        }
    };
    connect(this, &QTextEdit::cursorPositionChanged, this, lookMayHaveChanged);
    connect(this, &QTextEdit::selectionChanged, this, lookMayHaveChanged);
    connect(this, &QTextEdit::currentCharFormatChanged, this, lookMayHaveChanged);
    connect(this, &QTextEdit::undoAvailable, this, lookMayHaveChanged);
    connect(this, &QTextEdit::redoAvailable, this, lookMayHaveChanged);
    // An empty box types in the body's default look, not in the widget's font.
    keepBodyFont();
    load(std::string());
    // Ctrl+Tab types a tab (Tab moves to the next control, as in every form). The frame's window area takes
    // Ctrl+Tab for switching windows in a filter on the application; a filter installed later runs first.
    qApp->installEventFilter(this);
}

RichTextBox::~RichTextBox()
{
    qApp->removeEventFilter(this);
    // Tearing down the editor may still signal; the members the handlers use are gone by then.
    disconnect(this, nullptr, this, nullptr);
}

bool RichTextBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && QApplication::focusWidget() == this) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::ControlModifier) {
            if (!isReadOnly()) {
                insertPlainText(QStringLiteral("\t"));
            }
            return true;
        }
    }
    return QTextEdit::eventFilter(watched, event);
}

void RichTextBox::changeEvent(QEvent* event)
{
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange) {
        keepBodyFont();
    }
}

// Text without a look of its own (typed after a list ended, for one) shows in the look it is saved and reported
// with, not in the window's font nor in the bold of the focus mark, which QTextEdit hands to its document.
void RichTextBox::keepBodyFont()
{
    const QFont body = ToCharFormat(RichCharFormat{}).font();
    if (document()->defaultFont() != body) {
        document()->setDefaultFont(body);
    }
}

void RichTextBox::showBody(const std::string& body)
{
    // A memo field holds the body with its fill behind it; the fill is no part of the text.
    std::string_view text = body;
    while (!text.empty() && (text.back() == '\0' || text.back() == ' ')) {
        text.remove_suffix(1);
    }
    if (!m_textChanged && text != m_shown) {
        load(std::string(text));
    }
}

void RichTextBox::load(const std::string& body)
{
    m_loading = true;
    document()->setUndoRedoEnabled(false);
    ToTextDocument(ReadRtf(body), *document());
    document()->setUndoRedoEnabled(true);
    document()->clearUndoRedoStacks();
    setTextCursor(QTextCursor(document()));
    m_loading = false;
    m_shown = body;
    m_reported.reset();
    schedule();
}

std::string RichTextBox::rtf() const
{
    return WriteRtf(FromTextDocument(*document()));
}

void RichTextBox::schedule()
{
    if (!m_report.isActive()) {
        m_report.start();
    }
}

void RichTextBox::flush()
{
    m_report.stop();
    if (m_textChanged) {
        m_textChanged = false;
        std::string now = rtf();
        if (now != m_shown) {
            m_shown = std::move(now);
            if (onText) {
                onText(m_shown);
            }
        }
    }
    RichSelection look = selection();
    if (!m_reported || *m_reported != look) {
        m_reported = look;
        if (onSelection) {
            onSelection(look);
        }
    }
}

QTextCharFormat RichTextBox::formatAt(int position) const
{
    const QTextBlock block = document()->findBlock(position);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (it.fragment().contains(position)) {
            return it.fragment().charFormat();
        }
    }
    QTextCursor at(document());
    at.setPosition(position);
    return at.charFormat();
}

int RichTextBox::qtPosition(int modelPosition) const
{
    const int last = std::max(0, document()->characterCount() - 1);
    return std::min(QtPosition(document()->toRawText(), modelPosition), last);
}

QRect RichTextBox::selectionOnScreen() const
{
    const QTextCursor selected = textCursor();
    QTextCursor edge(document());
    edge.setPosition(selected.selectionStart());
    QRect lines = cursorRect(edge);
    edge.setPosition(selected.selectionEnd());
    lines = lines.united(cursorRect(edge));
    // A selection over several lines takes their whole width.
    if (lines.height() > cursorRect(edge).height()) {
        lines.setLeft(0);
        lines.setRight(viewport()->width() - 1);
    }
    lines = lines.intersected(viewport()->rect());
    return lines.isEmpty() ? QRect() : QRect(viewport()->mapToGlobal(lines.topLeft()), lines.size());
}

RichSelection RichTextBox::selection() const
{
    RichSelection look;
    const QTextCursor cursor = textCursor();
    const QString raw = document()->toRawText();
    look.start = ModelPosition(raw, cursor.selectionStart());
    look.end = ModelPosition(raw, cursor.selectionEnd());
    // With a selection its first character; otherwise the look typing takes at the caret.
    DescribeFormats(look,
                    FromCharFormat(cursor.hasSelection() ? formatAt(cursor.selectionStart()) : cursor.charFormat()),
                    ParagraphOf(document()->findBlock(cursor.selectionStart())));
    look.canUndo = document()->isUndoAvailable();
    look.canRedo = document()->isRedoAvailable();
    const QString selected = readableText(cursor.selectedText());
    look.selectedText = utf8(selected.left(QtPosition(selected, kSelectedTextLimit)));
    return look;
}

RichResult RichTextBox::execute(const RichCommand& command)
{
    RichResult result;
    const bool editable = !isReadOnly();
    const bool selected = textCursor().hasSelection();
    switch (command.action) {
    case RichAction::Cut:
        result.done = editable && selected;
        if (result.done) {
            cut();
        }
        break;
    case RichAction::Copy:
        result.done = selected;
        if (result.done) {
            copy();
        }
        break;
    case RichAction::Paste:
        result.done = editable && canPaste();
        if (result.done) {
            paste();
        }
        break;
    case RichAction::Undo:
        result.done = editable && document()->isUndoAvailable();
        if (result.done) {
            undo();
        }
        break;
    case RichAction::Redo:
        result.done = editable && document()->isRedoAvailable();
        if (result.done) {
            redo();
        }
        break;
    case RichAction::Find:
        result.done = find(command);
        break;
    case RichAction::Replace:
        result.done = editable && replace(command);
        break;
    case RichAction::ReplaceAll:
        result.count = editable ? replaceAll(command) : 0;
        result.done = result.count > 0;
        break;
    case RichAction::Alignment:
        if (const auto alignment = AlignmentFromNumber(command.number)) {
            QTextBlockFormat change;
            change.setAlignment(ToQtAlignment(*alignment));
            result.done = setParagraphs(change);
        }
        break;
    case RichAction::Bullet:
        result.done = setBullet(command.number);
        break;
    case RichAction::FontName:
        if (!command.text.empty()) {
            const QStringList families = ShownFamilies(QString::fromUtf8(command.text));
            result.done = setCharacters([&families](QTextCharFormat& format) { format.setFontFamilies(families); });
        }
        break;
    case RichAction::FontSize: {
        // Half points, as the body keeps sizes.
        const double size = std::round(command.size * 2) / 2;
        if (size >= 0.5 && size <= 1638) {
            result.done = setCharacters([size](QTextCharFormat& format) { format.setFontPointSize(size); });
        }
        break;
    }
    case RichAction::Charset:
        if (command.number >= 0 && command.number <= 255) {
            result.done = setCharacters(
                [number = command.number](QTextCharFormat& format) { format.setProperty(kCharsetProperty, number); });
        }
        break;
    case RichAction::Bold:
        result.done = setCharacters([on = command.number != 0](QTextCharFormat& format) {
            format.setFontWeight(on ? QFont::Bold : QFont::Normal);
        });
        break;
    case RichAction::Italic:
        result.done = setCharacters([on = command.number != 0](QTextCharFormat& format) { format.setFontItalic(on); });
        break;
    case RichAction::Underline:
        result.done =
            setCharacters([on = command.number != 0](QTextCharFormat& format) { format.setFontUnderline(on); });
        break;
    case RichAction::FontColor:
        result.done = setCharacters([color = UnpackedColor(command.color)](QTextCharFormat& format) {
            if (color) {
                format.setForeground(ToQColor(*color));
            } else {
                format.clearForeground();
            }
        });
        break;
    case RichAction::Highlight:
        result.done = setCharacters([color = UnpackedColor(command.color)](QTextCharFormat& format) {
            if (color) {
                format.setBackground(ToQColor(*color));
            } else {
                format.clearBackground();
            }
        });
        break;
    case RichAction::TabStops: {
        std::vector<int> stops;
        std::copy_if(command.tabStops.begin(), command.tabStops.end(), std::back_inserter(stops),
                     [](int stop) { return stop > 0; });
        std::sort(stops.begin(), stops.end());
        stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
        QList<QTextOption::Tab> tabs;
        for (const int stop : stops) {
            tabs.append(QTextOption::Tab(stop / kTwipsPerPixel, QTextOption::LeftTab));
        }
        QTextBlockFormat change;
        change.setTabPositions(tabs);
        result.done = setParagraphs(change);
        break;
    }
    case RichAction::Indents: {
        QTextBlockFormat change;
        change.setLeftMargin(command.leftIndent / kTwipsPerPixel);
        change.setTextIndent(command.firstLineIndent / kTwipsPerPixel);
        change.setRightMargin(command.rightIndent / kTwipsPerPixel);
        result.done = setParagraphs(change);
        break;
    }
    case RichAction::Select: {
        QTextCursor cursor(document());
        cursor.setPosition(qtPosition(command.start));
        cursor.setPosition(qtPosition(command.end), QTextCursor::KeepAnchor);
        setTextCursor(cursor);
        ensureCursorVisible();
        result.done = true;
        break;
    }
    }
    flush();
    return result;
}

bool RichTextBox::find(const RichCommand& command)
{
    const QString needle = QString::fromUtf8(command.text);
    if (needle.isEmpty()) {
        return false;
    }
    const QTextDocument::FindFlags flags = findFlags(command, command.backwards);
    const QTextCursor cursor = textCursor();
    QTextCursor found =
        document()->find(needle, command.backwards ? cursor.selectionStart() : cursor.selectionEnd(), flags);
    if (found.isNull()) {
        found = document()->find(needle, command.backwards ? document()->characterCount() : 0, flags);
    }
    if (found.isNull()) {
        return false;
    }
    setTextCursor(found);
    ensureCursorVisible();
    return true;
}

bool RichTextBox::isMatch(const QTextCursor& range, const QString& needle, const RichCommand& command) const
{
    const QTextCursor match = document()->find(needle, range.selectionStart(), findFlags(command, false));
    return !match.isNull() && match.selectionStart() == range.selectionStart() &&
           match.selectionEnd() == range.selectionEnd();
}

bool RichTextBox::replace(const RichCommand& command)
{
    const QString needle = QString::fromUtf8(command.text);
    if (needle.isEmpty()) {
        return false;
    }
    QTextCursor cursor = textCursor();
    bool replaced = false;
    if (cursor.hasSelection() && isMatch(cursor, needle, command)) {
        const int start = cursor.selectionStart();
        cursor.insertText(lineBreaksOnly(QString::fromUtf8(command.replacement)), formatAt(start));
        if (command.backwards) {
            cursor.setPosition(start);
        }
        setTextCursor(cursor);
        replaced = true;
    }
    return find(command) || replaced;
}

int RichTextBox::replaceAll(const RichCommand& command)
{
    const QString needle = QString::fromUtf8(command.text);
    if (needle.isEmpty()) {
        return 0;
    }
    const QString replacement = lineBreaksOnly(QString::fromUtf8(command.replacement));
    const QTextDocument::FindFlags flags = findFlags(command, false);
    QTextCursor step(document());
    step.beginEditBlock();
    int count = 0;
    int from = 0;
    for (;;) {
        QTextCursor match = document()->find(needle, from, flags);
        if (match.isNull()) {
            break;
        }
        match.insertText(replacement, formatAt(match.selectionStart()));
        from = match.position();
        ++count;
    }
    step.endEditBlock();
    return count;
}

bool RichTextBox::setCharacters(const std::function<void(QTextCharFormat&)>& change)
{
    if (isReadOnly()) {
        return false;
    }
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) {
        QTextCharFormat typing = cursor.charFormat();
        change(typing);
        setCurrentCharFormat(typing);
        return true;
    }
    // Each stretch keeps what the change leaves alone, which merging could not do for a colour taken away.
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    struct Stretch {
        int from = 0;
        int to = 0;
        QTextCharFormat format;
    };
    std::vector<Stretch> stretches;
    std::vector<int> paragraphStarts; // blocks whose paragraph end before them is selected
    for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() <= end;
         block = block.next()) {
        if (block.position() > start) {
            paragraphStarts.push_back(block.position());
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int from = std::max(fragment.position(), start);
            const int to = std::min(fragment.position() + fragment.length(), end);
            if (from < to) {
                stretches.push_back({from, to, fragment.charFormat()});
            }
        }
    }
    QTextCursor step(document());
    step.beginEditBlock();
    for (Stretch& stretch : stretches) {
        QTextCursor range(document());
        range.setPosition(stretch.from);
        range.setPosition(stretch.to, QTextCursor::KeepAnchor);
        change(stretch.format);
        range.setCharFormat(stretch.format);
    }
    // An empty paragraph types in its paragraph end's look.
    for (const int position : paragraphStarts) {
        QTextCursor at(document());
        at.setPosition(position);
        QTextCharFormat format = at.blockCharFormat();
        change(format);
        at.setBlockCharFormat(format);
    }
    step.endEditBlock();
    return true;
}

bool RichTextBox::setParagraphs(const QTextBlockFormat& change)
{
    if (isReadOnly()) {
        return false;
    }
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.mergeBlockFormat(change);
    cursor.endEditBlock();
    return true;
}

bool RichTextBox::setBullet(int style)
{
    if (isReadOnly() || style < RICHBULLET::None || style > RICHBULLET::UpperRoman) {
        return false;
    }
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    if (style == RICHBULLET::None) {
        const int last = document()->findBlock(cursor.selectionEnd()).blockNumber();
        for (QTextBlock block = document()->findBlock(cursor.selectionStart());
             block.isValid() && block.blockNumber() <= last; block = block.next()) {
            if (block.textList() != nullptr) {
                // Taking the list index away keeps the paragraph's own indents, which QTextList::remove would not.
                QTextBlockFormat format = block.blockFormat();
                format.setObjectIndex(-1);
                QTextCursor(block).setBlockFormat(format);
            }
        }
    } else {
        cursor.createList(ToListFormat(static_cast<BulletStyle>(style)));
    }
    joinLists();
    cursor.endEditBlock();
    return true;
}

// Neighbouring paragraphs of one style form one list and a list never goes on after other paragraphs, so the
// numbers on the screen are the numbers the body is written with.
void RichTextBox::joinLists()
{
    QTextList* current = nullptr;
    BulletStyle currentStyle = BulletStyle::None;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        QTextList* list = block.textList();
        if (list == nullptr) {
            current = nullptr;
            continue;
        }
        const BulletStyle style = FromListFormat(list->format());
        if (current != nullptr && style == currentStyle) {
            if (list != current) {
                current->add(block);
            }
            continue;
        }
        current = list->item(0) == block ? list : QTextCursor(block).createList(list->format());
        currentStyle = style;
    }
}

QMimeData* RichTextBox::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) {
        return QTextEdit::createMimeDataFromSelection();
    }
    // Qt's own clipboard data lists a fixed set of types, so the RTF goes into data of our own making.
    const QTextDocumentFragment fragment = cursor.selection();
    auto* mime = new QMimeData;
    mime->setText(fragment.toPlainText());
    mime->setHtml(fragment.toHtml());
    QTextDocument part;
    QTextCursor(&part).insertFragment(fragment);
    const std::string rtf = WriteRtf(FromTextDocument(part));
    mime->setData(kRtfType, QByteArray(rtf.data(), static_cast<qsizetype>(rtf.size())));
    return mime;
}

bool RichTextBox::canInsertFromMimeData(const QMimeData* source) const
{
    return source->hasFormat(kRtfType) || source->hasFormat(kRtfApplicationType) || source->hasHtml() ||
           source->hasText();
}

void RichTextBox::insertFromMimeData(const QMimeData* source)
{
    if (isReadOnly()) {
        return;
    }
    QTextCursor cursor = textCursor();
    const QString rtfType = source->hasFormat(kRtfType) ? kRtfType : kRtfApplicationType;
    RichDocument pasted;
    if (source->hasFormat(rtfType)) {
        const QByteArray bytes = source->data(rtfType);
        pasted = ReadRtf(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    } else if (source->hasHtml()) {
        // Through the model, so the box holds only what the body can keep and shows what will be saved.
        QTextDocument html;
        html.setHtml(source->html());
        pasted = FromTextDocument(html);
    } else if (source->hasText()) {
        QString text = source->text();
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        cursor.insertText(text);
        setTextCursor(cursor);
        ensureCursorVisible();
        return;
    } else {
        return;
    }
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    // Paragraph formats travel with paragraph ends, as in the body's own editor: every pasted paragraph that a
    // paragraph end follows brings its format, the first one too, and the last piece, which runs on into the
    // rest of the paragraph at the caret, keeps that paragraph's format.
    const RichParagraph target = ParagraphOf(cursor.block());
    const auto setParagraph = [&cursor](const RichParagraph& paragraph) {
        cursor.setBlockFormat(ToBlockFormat(paragraph));
        if (paragraph.bullet != BulletStyle::None) {
            cursor.createList(ToListFormat(paragraph.bullet));
        }
    };
    for (std::size_t i = 0; i < pasted.paragraphs.size(); ++i) {
        const RichParagraph& paragraph = pasted.paragraphs[i];
        const bool last = i + 1 == pasted.paragraphs.size();
        if (i == 0 && !last) {
            setParagraph(paragraph);
        } else if (i > 0) {
            const RichCharFormat look = paragraph.runs.empty() ? RichCharFormat{} : paragraph.runs.front().format;
            cursor.insertBlock(QTextBlockFormat(), ToCharFormat(look));
            setParagraph(last ? target : paragraph);
        }
        for (const RichRun& run : paragraph.runs) {
            cursor.insertText(lineBreaksOnly(QString::fromUtf8(run.text)), ToCharFormat(run.format));
        }
    }
    joinLists();
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

} // namespace rt::qt

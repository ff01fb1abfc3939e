// The editing model of a rich-text box: commands on a rich-text document with a selection and undo.
#include "RichEditor.h"

#include "CodePage.h"
#include "RichLook.h"
#include "RtfReader.h"
#include "RtfWriter.h"
#include "platform/runtime/Text.h"

#include <locale.h>

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <iterator>

namespace rt {

namespace {

// Each step keeps a copy of the document; a body holds at most 64,000 bytes, so this stays a few megabytes.
constexpr std::size_t kUndoSteps = 100;
// Enough for a search to start from; a look is sent with every selection change, so it stays short.
constexpr int kSelectedTextLimit = 255;
// As many tab stops as the reader keeps, so a document reads back as it was written.
constexpr std::size_t kMaxTabStops = 64;
// The largest size the reader takes in half points.
constexpr double kMaxPoints = 1638;

bool isContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The document's texts are valid UTF-8 (the reader and the typing path make them so), so counting lead
// bytes counts code points.
int codePoints(std::string_view text)
{
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) { return !isContinuation(c); }));
}

// The byte offset of code point `index`; the text's size when the text is shorter.
std::size_t byteOffset(std::string_view text, int index)
{
    int seen = 0;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        if (!isContinuation(text[pos])) {
            if (seen == index) {
                return pos;
            }
            ++seen;
        }
    }
    return text.size();
}

int paragraphLength(const RichParagraph& paragraph)
{
    int length = 0;
    for (const RichRun& run : paragraph.runs) {
        length += codePoints(run.text);
    }
    return length;
}

std::string paragraphText(const RichParagraph& paragraph)
{
    std::string text;
    for (const RichRun& run : paragraph.runs) {
        text += run.text;
    }
    return text;
}

// No empty runs and no two neighbours with one format, as the reader leaves a document.
void tidy(RichParagraph& paragraph)
{
    std::vector<RichRun> runs;
    for (RichRun& run : paragraph.runs) {
        if (run.text.empty()) {
            continue;
        }
        if (!runs.empty() && runs.back().format == run.format) {
            runs.back().text += run.text;
        } else {
            runs.push_back(std::move(run));
        }
    }
    paragraph.runs = std::move(runs);
}

// Splits the run that holds `offset` so that a run starts there; returns that run's index (the number of
// runs when `offset` is at or beyond the end).
std::size_t splitAt(RichParagraph& paragraph, int offset)
{
    int at = 0;
    for (std::size_t i = 0; i < paragraph.runs.size(); ++i) {
        if (offset <= at) {
            return i;
        }
        const int length = codePoints(paragraph.runs[i].text);
        if (offset < at + length) {
            RichRun& run = paragraph.runs[i];
            const std::size_t cut = byteOffset(run.text, offset - at);
            RichRun tail{run.format, run.text.substr(cut)};
            run.text.resize(cut);
            paragraph.runs.insert(paragraph.runs.begin() + static_cast<std::ptrdiff_t>(i + 1), std::move(tail));
            return i + 1;
        }
        at += length;
    }
    return paragraph.runs.size();
}

// The paragraph's format with the runs between two offsets.
RichParagraph slice(const RichParagraph& paragraph, int from, int to)
{
    RichParagraph copy = paragraph;
    const std::size_t last = splitAt(copy, to);
    copy.runs.erase(copy.runs.begin() + static_cast<std::ptrdiff_t>(last), copy.runs.end());
    const std::size_t first = splitAt(copy, from);
    copy.runs.erase(copy.runs.begin(), copy.runs.begin() + static_cast<std::ptrdiff_t>(first));
    return copy;
}

// The format of the character at `offset`; the last character's when the offset lies beyond it.
const RichCharFormat& formatAt(const RichParagraph& paragraph, int offset)
{
    int at = 0;
    for (const RichRun& run : paragraph.runs) {
        at += codePoints(run.text);
        if (offset < at) {
            return run.format;
        }
    }
    return paragraph.runs.back().format;
}

// Text from outside as the document keeps it: valid UTF-8, split into paragraphs at line ends, without
// control characters other than tab.
std::vector<std::string> plainLines(std::string_view text)
{
    std::vector<std::string> lines(1);
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t c = decodeUtf8(text, pos);
        if (c == '\r' || c == '\n') {
            if (c == '\r' && pos < text.size() && text[pos] == '\n') {
                ++pos;
            }
            lines.emplace_back();
        } else if (c >= 0x20 || c == '\t') {
            appendUtf8(lines.back(), c);
        }
    }
    return lines;
}

// A font name as the RTF font table can carry it: one line without blanks around it.
std::string cleanFontName(std::string_view name)
{
    std::string clean;
    for (const std::string& line : plainLines(name)) {
        clean += line;
    }
    std::erase(clean, '\t');
    return std::string(trimBlanks(clean));
}

bool isWordCharacter(char32_t c)
{
    if (c < 0x80) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    }
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (utf8 == static_cast<locale_t>(nullptr)) {
        return true; // without Unicode tables every letter beyond ASCII counts as part of a word
    }
    return iswalnum_l(static_cast<wint_t>(c), utf8) != 0;
}

bool wordCharacterBefore(std::string_view text, std::size_t byte)
{
    if (byte == 0) {
        return false;
    }
    std::size_t start = byte - 1;
    while (start > 0 && isContinuation(text[start])) {
        --start;
    }
    return isWordCharacter(decodeUtf8(text, start));
}

bool wordCharacterAt(std::string_view text, std::size_t byte)
{
    return byte < text.size() && isWordCharacter(decodeUtf8(text, byte));
}

// The format after a character command, or nothing when the command carries a value no format can take.
std::optional<RichCharFormat> changedFormat(const RichCommand& command, RichCharFormat format)
{
    switch (command.action) {
    case RichAction::FontName: {
        std::string name = cleanFontName(command.text);
        if (name.empty()) {
            return std::nullopt;
        }
        format.fontName = std::move(name);
        break;
    }
    case RichAction::FontSize:
        if (!(command.size > 0) || !std::isfinite(command.size)) {
            return std::nullopt;
        }
        // RTF keeps sizes in half points.
        format.sizePoints = static_cast<double>(std::lround(std::clamp(command.size, 1.0, kMaxPoints) * 2)) / 2;
        break;
    case RichAction::Charset:
        if (command.number < 0 || command.number > 255) {
            return std::nullopt;
        }
        format.charset = command.number;
        break;
    case RichAction::Bold:
        format.bold = command.number != 0;
        break;
    case RichAction::Italic:
        format.italic = command.number != 0;
        break;
    case RichAction::Underline:
        format.underline = command.number != 0;
        break;
    case RichAction::FontColor:
    case RichAction::Highlight: {
        if (command.color < -1 || command.color > 0xFFFFFF) {
            return std::nullopt;
        }
        auto& target = command.action == RichAction::FontColor ? format.color : format.highlight;
        target = UnpackedColor(command.color);
        break;
    }
    default:
        return std::nullopt;
    }
    return format;
}

bool isCharacterCommand(RichAction action)
{
    switch (action) {
    case RichAction::FontName:
    case RichAction::FontSize:
    case RichAction::Charset:
    case RichAction::Bold:
    case RichAction::Italic:
    case RichAction::Underline:
    case RichAction::FontColor:
    case RichAction::Highlight:
        return true;
    default:
        return false;
    }
}

} // namespace

RichEditor::RichEditor()
{
    m_document.paragraphs.emplace_back();
}

void RichEditor::load(std::string_view body)
{
    load(ReadRtf(body));
}

void RichEditor::load(RichDocument document)
{
    m_document = std::move(document);
    for (RichParagraph& paragraph : m_document.paragraphs) {
        tidy(paragraph);
    }
    if (m_document.paragraphs.empty()) {
        m_document.paragraphs.emplace_back();
    }
    m_start = 0;
    m_end = 0;
    m_typingFormat.reset();
    m_undo.clear();
    m_redo.clear();
    m_before.reset();
    ++m_revision;
}

std::string RichEditor::rtf() const
{
    return WriteRtf(m_document);
}

std::string RichEditor::readableText() const
{
    return ReadableText(m_document);
}

int RichEditor::length() const
{
    int length = static_cast<int>(m_document.paragraphs.size()) - 1;
    for (const RichParagraph& paragraph : m_document.paragraphs) {
        length += paragraphLength(paragraph);
    }
    return length;
}

RichEditor::Place RichEditor::locate(int position) const
{
    const auto& paragraphs = m_document.paragraphs;
    position = std::max(position, 0);
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        const int length = paragraphLength(paragraphs[i]);
        if (position <= length || i + 1 == paragraphs.size()) {
            return {i, std::min(position, length)};
        }
        position -= length + 1;
    }
    return {};
}

// The character before the caret, or at the start of a paragraph the one after it. An empty paragraph has
// no characters to ask, so the nearest text before it (or else after it) decides.
RichCharFormat RichEditor::caretFormat(int position) const
{
    const auto& paragraphs = m_document.paragraphs;
    const Place place = locate(position);
    const RichParagraph& paragraph = paragraphs[place.paragraph];
    if (!paragraph.runs.empty()) {
        return formatAt(paragraph, place.offset > 0 ? place.offset - 1 : 0);
    }
    for (std::size_t i = place.paragraph; i-- > 0;) {
        if (!paragraphs[i].runs.empty()) {
            return paragraphs[i].runs.back().format;
        }
    }
    for (std::size_t i = place.paragraph + 1; i < paragraphs.size(); ++i) {
        if (!paragraphs[i].runs.empty()) {
            return paragraphs[i].runs.front().format;
        }
    }
    return RichCharFormat{};
}

// The format that typing would take: the one chosen at the caret, the first selected character's, or the
// caret's. A selection of paragraph ends alone looks like the caret at its start.
RichCharFormat RichEditor::selectionFormat() const
{
    if (m_typingFormat) {
        return *m_typingFormat;
    }
    if (m_start < m_end) {
        const Place place = locate(m_start);
        int remaining = m_end - m_start;
        for (std::size_t i = place.paragraph; i < m_document.paragraphs.size() && remaining > 0; ++i) {
            const RichParagraph& paragraph = m_document.paragraphs[i];
            const int offset = i == place.paragraph ? place.offset : 0;
            const int length = paragraphLength(paragraph);
            if (offset < length) {
                return formatAt(paragraph, offset);
            }
            remaining -= length - offset + 1;
        }
    }
    return caretFormat(m_start);
}

RichDocument RichEditor::fragment(int start, int end) const
{
    RichDocument result;
    const Place from = locate(start);
    const Place to = locate(end);
    for (std::size_t i = from.paragraph; i <= to.paragraph; ++i) {
        const RichParagraph& paragraph = m_document.paragraphs[i];
        const int first = i == from.paragraph ? from.offset : 0;
        const int last = i == to.paragraph ? to.offset : paragraphLength(paragraph);
        result.paragraphs.push_back(slice(paragraph, first, last));
    }
    return result;
}

// Across paragraphs the first one's head joins the last one's tail, which keeps its paragraph end and so
// its format.
void RichEditor::removeRange(int start, int end)
{
    if (start >= end) {
        return;
    }
    auto& paragraphs = m_document.paragraphs;
    const Place from = locate(start);
    const Place to = locate(end);
    if (from.paragraph == to.paragraph) {
        RichParagraph& paragraph = paragraphs[from.paragraph];
        const std::size_t first = splitAt(paragraph, from.offset);
        const std::size_t last = splitAt(paragraph, to.offset);
        paragraph.runs.erase(paragraph.runs.begin() + static_cast<std::ptrdiff_t>(first),
                             paragraph.runs.begin() + static_cast<std::ptrdiff_t>(last));
        tidy(paragraph);
        return;
    }
    const RichParagraph& lastParagraph = paragraphs[to.paragraph];
    RichParagraph joined = slice(lastParagraph, to.offset, paragraphLength(lastParagraph));
    const RichParagraph head = slice(paragraphs[from.paragraph], 0, from.offset);
    joined.runs.insert(joined.runs.begin(), head.runs.begin(), head.runs.end());
    tidy(joined);
    paragraphs[from.paragraph] = std::move(joined);
    paragraphs.erase(paragraphs.begin() + static_cast<std::ptrdiff_t>(from.paragraph + 1),
                     paragraphs.begin() + static_cast<std::ptrdiff_t>(to.paragraph + 1));
}

// Each paragraph the fragment ends keeps its own format; the fragment's last piece has no paragraph end
// of its own and joins the paragraph it lands in.
int RichEditor::insertFragment(int position, const RichDocument& inserted)
{
    if (inserted.paragraphs.empty()) {
        return 0;
    }
    auto& paragraphs = m_document.paragraphs;
    const Place place = locate(position);
    const RichParagraph& target = paragraphs[place.paragraph];
    const RichParagraph head = slice(target, 0, place.offset);
    RichParagraph landed = slice(target, place.offset, paragraphLength(target));

    std::vector<RichParagraph> pieces(inserted.paragraphs.begin(), inserted.paragraphs.end());
    int length = static_cast<int>(pieces.size()) - 1;
    for (const RichParagraph& piece : pieces) {
        length += paragraphLength(piece);
    }
    landed.runs.insert(landed.runs.begin(), pieces.back().runs.begin(), pieces.back().runs.end());
    pieces.back() = std::move(landed);
    pieces.front().runs.insert(pieces.front().runs.begin(), head.runs.begin(), head.runs.end());
    for (RichParagraph& piece : pieces) {
        tidy(piece);
    }
    const auto at = paragraphs.begin() + static_cast<std::ptrdiff_t>(place.paragraph);
    paragraphs.insert(paragraphs.erase(at), std::make_move_iterator(pieces.begin()),
                      std::make_move_iterator(pieces.end()));
    return length;
}

// Plain text in one character format; its paragraphs take the format of the paragraph at `position`.
RichDocument RichEditor::plainFragment(std::string_view text, const RichCharFormat& format, int position) const
{
    RichParagraph layout = m_document.paragraphs[locate(position).paragraph];
    layout.runs.clear();
    RichDocument result;
    for (std::string& line : plainLines(text)) {
        RichParagraph paragraph = layout;
        if (!line.empty()) {
            paragraph.runs.push_back({format, std::move(line)});
        }
        result.paragraphs.push_back(std::move(paragraph));
    }
    return result;
}

int RichEditor::replaceSelection(const RichDocument& inserted)
{
    const int start = m_start;
    removeRange(m_start, m_end);
    const int length = insertFragment(start, inserted);
    setSelection(start + length, start + length);
    return length;
}

void RichEditor::beginChange()
{
    m_before = State{m_document, m_start, m_end};
}

// One undo step when the document changed since beginChange.
bool RichEditor::commitChange()
{
    State before = std::move(*m_before);
    m_before.reset();
    if (before.document == m_document) {
        return false;
    }
    m_undo.push_back(std::move(before));
    if (m_undo.size() > kUndoSteps) {
        m_undo.erase(m_undo.begin());
    }
    m_redo.clear();
    ++m_revision;
    return true;
}

// A typing format belongs to the caret where it was chosen.
void RichEditor::setSelection(int start, int end)
{
    const int last = length();
    start = std::clamp(start, 0, last);
    end = std::clamp(end, 0, last);
    if (start > end) {
        std::swap(start, end);
    }
    if (start != m_start || end != m_end) {
        m_typingFormat.reset();
    }
    m_start = start;
    m_end = end;
}

void RichEditor::select(int start, int end)
{
    setSelection(start, end);
}

RichSelection RichEditor::look() const
{
    RichSelection look;
    look.start = m_start;
    look.end = m_end;
    DescribeFormats(look, selectionFormat(), m_document.paragraphs[locate(m_start).paragraph]);
    look.canUndo = !m_undo.empty();
    look.canRedo = !m_redo.empty();
    if (m_start < m_end) {
        look.selectedText = ReadableText(fragment(m_start, std::min(m_end, m_start + kSelectedTextLimit)));
    }
    return look;
}

void RichEditor::typeText(std::string_view text)
{
    const RichCharFormat format = selectionFormat();
    beginChange();
    const int start = m_start;
    removeRange(m_start, m_end);
    const int length = insertFragment(start, plainFragment(text, format, start));
    commitChange();
    setSelection(start + length, start + length);
    m_typingFormat = format;
}

RichResult RichEditor::execute(const RichCommand& command, std::string& clipboardRtf)
{
    if (isCharacterCommand(command.action)) {
        return characterCommand(command);
    }
    switch (command.action) {
    case RichAction::Cut:
        return cutOrCopy(true, clipboardRtf);
    case RichAction::Copy:
        return cutOrCopy(false, clipboardRtf);
    case RichAction::Paste:
        return paste(clipboardRtf);
    case RichAction::Undo:
        return undoOrRedo(true);
    case RichAction::Redo:
        return undoOrRedo(false);
    case RichAction::Find:
        return find(command, command.backwards ? m_start : m_end, command.backwards);
    case RichAction::Replace:
        return replace(command);
    case RichAction::ReplaceAll:
        return replaceAll(command);
    case RichAction::Alignment:
    case RichAction::Bullet:
    case RichAction::TabStops:
    case RichAction::Indents:
        return paragraphCommand(command);
    case RichAction::Select: {
        const int start = m_start;
        const int end = m_end;
        setSelection(command.start, command.end);
        return {m_start != start || m_end != end, 0};
    }
    default:
        return {};
    }
}

// With an empty selection the command chooses the format typing takes at the caret.
RichResult RichEditor::characterCommand(const RichCommand& command)
{
    if (!changedFormat(command, RichCharFormat{})) {
        return {};
    }
    if (m_start == m_end) {
        const RichCharFormat current = selectionFormat();
        const RichCharFormat next = *changedFormat(command, current);
        if (next == current) {
            return {};
        }
        m_typingFormat = next;
        return {true, 0};
    }
    beginChange();
    const Place from = locate(m_start);
    const Place to = locate(m_end);
    for (std::size_t i = from.paragraph; i <= to.paragraph; ++i) {
        RichParagraph& paragraph = m_document.paragraphs[i];
        const std::size_t first = splitAt(paragraph, i == from.paragraph ? from.offset : 0);
        const std::size_t last = splitAt(paragraph, i == to.paragraph ? to.offset : paragraphLength(paragraph));
        for (std::size_t run = first; run < last; ++run) {
            paragraph.runs[run].format = *changedFormat(command, paragraph.runs[run].format);
        }
        tidy(paragraph);
    }
    return {commitChange(), 0};
}

RichResult RichEditor::paragraphCommand(const RichCommand& command)
{
    std::optional<ParagraphAlignment> alignment;
    std::vector<int> tabStops;
    if (command.action == RichAction::Alignment) {
        alignment = AlignmentFromNumber(command.number);
        if (!alignment) {
            return {};
        }
    } else if (command.action == RichAction::Bullet) {
        if (command.number < RICHBULLET::None || command.number > RICHBULLET::UpperRoman) {
            return {};
        }
    } else if (command.action == RichAction::TabStops) {
        for (const int stop : command.tabStops) {
            if (stop > 0) {
                tabStops.push_back(stop);
            }
        }
        std::sort(tabStops.begin(), tabStops.end());
        tabStops.erase(std::unique(tabStops.begin(), tabStops.end()), tabStops.end());
        if (tabStops.size() > kMaxTabStops) {
            tabStops.resize(kMaxTabStops);
        }
    }
    beginChange();
    const std::size_t last = locate(m_end).paragraph;
    for (std::size_t i = locate(m_start).paragraph; i <= last; ++i) {
        RichParagraph& paragraph = m_document.paragraphs[i];
        switch (command.action) {
        case RichAction::Alignment:
            paragraph.alignment = *alignment;
            break;
        case RichAction::Bullet:
            paragraph.bullet = static_cast<BulletStyle>(command.number);
            break;
        case RichAction::TabStops:
            paragraph.tabStops = tabStops;
            break;
        default:
            paragraph.leftIndent = command.leftIndent;
            paragraph.firstLineIndent = command.firstLineIndent;
            paragraph.rightIndent = command.rightIndent;
            break;
        }
    }
    return {commitChange(), 0};
}

RichResult RichEditor::cutOrCopy(bool cut, std::string& clipboardRtf)
{
    if (m_start == m_end) {
        return {};
    }
    clipboardRtf = WriteRtf(fragment(m_start, m_end));
    if (cut) {
        beginChange();
        replaceSelection(RichDocument{});
        commitChange();
    }
    return {true, 0};
}

// RTF brings its own formats; plain text takes the format typing would take.
RichResult RichEditor::paste(const std::string& clipboardRtf)
{
    const RichCharFormat format = selectionFormat();
    beginChange();
    const int start = m_start;
    removeRange(m_start, m_end);
    RichDocument pasted;
    if (clipboardRtf.starts_with("{\\rtf")) {
        pasted = ReadRtf(clipboardRtf);
        for (RichParagraph& paragraph : pasted.paragraphs) {
            tidy(paragraph);
        }
    } else {
        pasted = plainFragment(clipboardRtf, format, start);
    }
    const int length = insertFragment(start, pasted);
    setSelection(start + length, start + length);
    return {commitChange(), 0};
}

RichResult RichEditor::undoOrRedo(bool undo)
{
    std::vector<State>& from = undo ? m_undo : m_redo;
    std::vector<State>& to = undo ? m_redo : m_undo;
    if (from.empty()) {
        return {};
    }
    to.push_back(State{std::move(m_document), m_start, m_end});
    State state = std::move(from.back());
    from.pop_back();
    m_document = std::move(state.document);
    m_start = state.start;
    m_end = state.end;
    m_typingFormat.reset();
    ++m_revision;
    return {true, 0};
}

// Every place the text occurs, overlapping ones included, in document order. A match never spans a
// paragraph end. Without matchCase both sides are compared in upper case, which keeps byte lengths.
std::vector<RichEditor::Match> RichEditor::matches(const RichCommand& command) const
{
    std::vector<Match> found;
    std::string needle;
    for (std::size_t pos = 0; pos < command.text.size();) {
        appendUtf8(needle, decodeUtf8(command.text, pos));
    }
    if (needle.empty()) {
        return found;
    }
    if (!command.matchCase) {
        needle = UPPER(needle);
    }
    const int needleLength = codePoints(needle);
    int paragraphStart = 0;
    for (const RichParagraph& paragraph : m_document.paragraphs) {
        const std::string text = paragraphText(paragraph);
        const std::string haystack = command.matchCase ? text : UPPER(text);
        std::size_t counted = 0;
        int offset = 0;
        for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) {
            if (command.wholeWord && (wordCharacterBefore(text, at) || wordCharacterAt(text, at + needle.size()))) {
                continue;
            }
            offset += codePoints(std::string_view(text).substr(counted, at - counted));
            counted = at;
            found.push_back({paragraphStart + offset, paragraphStart + offset + needleLength});
        }
        paragraphStart += paragraphLength(paragraph) + 1;
    }
    return found;
}

bool RichEditor::selectionMatches(const RichCommand& command) const
{
    if (m_start == m_end) {
        return false;
    }
    const auto all = matches(command);
    return std::any_of(all.begin(), all.end(),
                       [this](const Match& match) { return match.start == m_start && match.end == m_end; });
}

// Forward: the first match starting at or after `from`; backwards: the last one ending at or before it.
// Either way, when there is none the search wraps around once.
RichResult RichEditor::find(const RichCommand& command, int from, bool backwards)
{
    const auto all = matches(command);
    if (all.empty()) {
        return {};
    }
    const Match* chosen = nullptr;
    if (backwards) {
        for (auto it = all.rbegin(); it != all.rend() && chosen == nullptr; ++it) {
            if (it->end <= from) {
                chosen = &*it;
            }
        }
        if (chosen == nullptr) {
            chosen = &all.back();
        }
    } else {
        for (auto it = all.begin(); it != all.end() && chosen == nullptr; ++it) {
            if (it->start >= from) {
                chosen = &*it;
            }
        }
        if (chosen == nullptr) {
            chosen = &all.front();
        }
    }
    setSelection(chosen->start, chosen->end);
    return {true, 0};
}

// The replacement takes the format of the text it replaces.
RichResult RichEditor::replace(const RichCommand& command)
{
    bool replaced = false;
    int from = command.backwards ? m_start : m_end;
    if (selectionMatches(command)) {
        const RichCharFormat format = selectionFormat();
        const int start = m_start;
        beginChange();
        removeRange(m_start, m_end);
        const int length = insertFragment(start, plainFragment(command.replacement, format, start));
        setSelection(start + length, start + length);
        replaced = commitChange();
        from = command.backwards ? start : start + length;
    }
    const RichResult found = find(command, from, command.backwards);
    return {replaced || found.done, 0};
}

RichResult RichEditor::replaceAll(const RichCommand& command)
{
    std::vector<Match> chosen;
    for (const Match& match : matches(command)) {
        if (chosen.empty() || match.start >= chosen.back().end) {
            chosen.push_back(match);
        }
    }
    if (chosen.empty()) {
        return {};
    }
    beginChange();
    int delta = 0;
    for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
        const Place place = locate(it->start);
        const RichCharFormat format = formatAt(m_document.paragraphs[place.paragraph], place.offset);
        removeRange(it->start, it->end);
        const int length = insertFragment(it->start, plainFragment(command.replacement, format, it->start));
        delta = length - (it->end - it->start);
    }
    // The selection keeps its place in the text around the replacements.
    const auto moved = [&](int position) {
        int shift = 0;
        for (const Match& match : chosen) {
            if (match.end <= position) {
                shift += delta;
            } else {
                position = std::min(position, match.start);
                break;
            }
        }
        return position + shift;
    };
    setSelection(moved(m_start), moved(m_end));
    commitChange();
    return {true, static_cast<int>(chosen.size())};
}

} // namespace rt

// List formats: reading a format text into columns and groups, and writing it back.
#include "ListFormat.h"

#include "Text.h"

#include <algorithm>

namespace rt {

namespace {

// Widths, indents, styles and field numbers beyond this are faults of the text, not layouts.
constexpr int MaxNumber = 32767;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

char upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::optional<Justify> justifyOf(char c)
{
    switch (upper(c)) {
    case 'L':
        return Justify::Left;
    case 'R':
        return Justify::Right;
    case 'C':
        return Justify::Center;
    case 'D':
        return Justify::Decimal;
    default:
        return std::nullopt;
    }
}

char letterOf(Justify justify)
{
    switch (justify) {
    case Justify::Right:
        return 'R';
    case Justify::Center:
        return 'C';
    case Justify::Decimal:
        return 'D';
    case Justify::Left:
        break;
    }
    return 'L';
}

std::string justifyText(Justify justify, std::optional<int> indent)
{
    std::string out(1, letterOf(justify));
    if (indent) {
        out += '(' + std::to_string(*indent) + ')';
    }
    return out;
}

class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    ParsedListFormat read()
    {
        std::vector<int> open; // groups not yet closed, innermost last
        while (!failed()) {
            skipBlanks();
            if (atEnd()) {
                break;
            }
            m_itemStart = m_pos;
            char c = peek();
            if (isDigit(c)) {
                readColumn(static_cast<int>(open.size()));
            } else if (c == '[') {
                ++m_pos;
                ListGroup group;
                group.firstColumn = static_cast<int>(m_result.format.columns.size());
                group.depth = static_cast<int>(open.size()) + 1;
                open.push_back(static_cast<int>(m_result.format.groups.size()));
                m_result.format.sequence.push_back({ListFormat::Element::Kind::GroupOpen, open.back()});
                m_result.format.groups.push_back(std::move(group));
            } else if (c == ']') {
                if (open.empty()) {
                    fail("a \"]\" without its \"[\"");
                    break;
                }
                ++m_pos;
                ListGroup& group = m_result.format.groups[static_cast<std::size_t>(open.back())];
                readGroupTail(group);
                closeGroup(open);
            } else {
                fail("a column width was expected");
            }
        }
        if (!failed() && !open.empty()) {
            m_itemStart = m_pos; // everything was read; only the "]" is missing
            fail("a \"[\" without its \"]\"");
        }
        while (!open.empty()) {
            closeGroup(open);
        }
        m_result.format.numberFields();
        return std::move(m_result);
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    char peek() const { return m_text[m_pos]; }
    bool failed() const { return !m_result.error.empty(); }

    void skipBlanks()
    {
        while (!atEnd() && peek() == ' ') {
            ++m_pos;
        }
    }

    // Records the fault at the current position together with the text left unread.
    void fail(std::string_view what) { failAt(what, m_pos); }
    void failAt(std::string_view what, std::size_t at)
    {
        m_result.error = std::string(what) + " at position " + std::to_string(at + 1);
        std::string_view rest = m_text.substr(std::min(m_itemStart, m_text.size()));
        if (!rest.empty()) {
            m_result.error += "; not read: \"" + std::string(rest) + "\"";
        }
    }

    void closeGroup(std::vector<int>& open)
    {
        ListGroup& group = m_result.format.groups[static_cast<std::size_t>(open.back())];
        group.columnCount = static_cast<int>(m_result.format.columns.size()) - group.firstColumn;
        m_result.format.sequence.push_back({ListFormat::Element::Kind::GroupClose, open.back()});
        open.pop_back();
    }

    // A run of digits, optionally signed, no larger than MaxNumber.
    std::optional<int> readNumber(bool allowSign)
    {
        bool negative = false;
        if (allowSign && !atEnd() && (peek() == '-' || peek() == '+')) {
            negative = peek() == '-';
            ++m_pos;
        }
        if (atEnd() || !isDigit(peek())) {
            return std::nullopt;
        }
        int value = 0;
        while (!atEnd() && isDigit(peek())) {
            value = value * 10 + (peek() - '0');
            if (value > MaxNumber) {
                return std::nullopt;
            }
            ++m_pos;
        }
        return negative ? -value : value;
    }

    // "(n)" at the current position, when there is one.
    bool readParenthesized(std::optional<int>& into)
    {
        if (atEnd() || peek() != '(') {
            return true;
        }
        std::size_t at = m_pos;
        ++m_pos;
        std::optional<int> value = readNumber(true);
        if (!value || atEnd() || peek() != ')') {
            failAt("a number in parentheses was expected", at);
            return false;
        }
        ++m_pos;
        into = value;
        return true;
    }

    // The text up to the next `delimiter`; the current character is the opening one.
    std::optional<std::string_view> readDelimited(char delimiter, std::string_view what)
    {
        std::size_t at = m_pos;
        std::size_t end = m_text.find(delimiter, m_pos + 1);
        if (end == std::string_view::npos) {
            failAt(std::string(what) + " is not closed", at);
            return std::nullopt;
        }
        std::string_view inner = m_text.substr(m_pos + 1, end - m_pos - 1);
        m_pos = end + 1;
        return inner;
    }

    // One piece that columns and groups share: "|", a header or a modifier. False when the current character
    // is none of them or a fault was recorded. `style` takes a column's "Z(n)"; groups have none.
    bool readSharedPiece(ListFormatItem& item, int* style)
    {
        char c = peek();
        if (c == '|') {
            ++m_pos;
            item.parts.push_back(ListFormatItem::Part::Bar);
            return true;
        }
        if (c == '~') {
            if (item.hasHeader) {
                fail("a second header");
                return false;
            }
            std::optional<std::string_view> header = readDelimited('~', "a header");
            if (!header) {
                return false;
            }
            item.hasHeader = true;
            item.header = std::string(*header);
            item.parts.push_back(ListFormatItem::Part::Header);
            if (!atEnd()) {
                if (std::optional<Justify> justify = justifyOf(peek())) {
                    ++m_pos;
                    item.headerJustify = justify;
                    if (!readParenthesized(item.headerIndent)) {
                        return false;
                    }
                }
            }
            return true;
        }
        if (isDigit(c) || c == '[' || c == ']' || c == '@' || c == '#' || c == '/' || c == '(' || c == ')') {
            return false;
        }
        std::size_t at = m_pos;
        ++m_pos;
        std::optional<int> argument;
        if (!readParenthesized(argument)) {
            return false;
        }
        std::string modifier(m_text.substr(at, m_pos - at));
        if (style != nullptr && upper(c) == 'Z') {
            if (!argument || *argument < 0) {
                failAt("a column style \"Z(n)\" was expected", at);
                return false;
            }
            *style = *argument;
        }
        item.modifiers.push_back(std::move(modifier));
        item.parts.push_back(ListFormatItem::Part::Modifier);
        return true;
    }

    void readColumn(int depth)
    {
        ListColumn column;
        column.groupDepth = depth;
        std::optional<int> width = readNumber(false);
        if (!width) {
            fail("a column width of at most " + std::to_string(MaxNumber) + " was expected");
            return;
        }
        column.width = *width;
        std::optional<Justify> justify = atEnd() ? std::nullopt : justifyOf(peek());
        if (!justify) {
            fail("a justification (L, R, C or D) was expected");
            return;
        }
        ++m_pos;
        column.justify = *justify;
        if (!readParenthesized(column.indent)) {
            return;
        }
        while (!atEnd() && !failed()) {
            char c = peek();
            if (c == ' ') {
                ++m_pos;
            } else if (isDigit(c) || c == '[' || c == ']') {
                break;
            } else if (c == '@') {
                if (hasPart(column, ListFormatItem::Part::Picture)) {
                    fail("a second picture");
                    return;
                }
                std::size_t at = m_pos;
                std::optional<std::string_view> picture = readDelimited('@', "a picture");
                if (!picture) {
                    return;
                }
                std::optional<Picture> parsed = Picture::parse(*picture);
                if (!parsed) {
                    failAt("the picture \"" + std::string(*picture) + "\" is not valid", at);
                    return;
                }
                column.pictureText = std::string(*picture);
                column.picture = *parsed;
                column.parts.push_back(ListFormatItem::Part::Picture);
            } else if (c == '#') {
                std::size_t at = m_pos;
                ++m_pos;
                std::optional<int> field = readNumber(false);
                if (!field || *field < 1 || atEnd() || peek() != '#') {
                    failAt("a queue field \"#n#\" was expected", at);
                    return;
                }
                ++m_pos;
                if (column.fieldGiven != 0) {
                    failAt("a second queue field", at);
                    return;
                }
                column.fieldGiven = *field;
                column.parts.push_back(ListFormatItem::Part::Field);
            } else if (c == '/') {
                ++m_pos;
                column.lineBreak = true;
                column.parts.push_back(ListFormatItem::Part::LineBreak);
            } else if (!readSharedPiece(column, &column.style)) {
                if (!failed()) {
                    fail("\"" + std::string(1, c) + "\" is out of place");
                }
                return;
            }
        }
        if (failed()) {
            return;
        }
        m_result.format.sequence.push_back(
            {ListFormat::Element::Kind::Column, static_cast<int>(m_result.format.columns.size())});
        m_result.format.columns.push_back(std::move(column));
    }

    void readGroupTail(ListGroup& group)
    {
        while (!atEnd() && !failed()) {
            char c = peek();
            if (c == ' ') {
                ++m_pos;
            } else if (isDigit(c) || c == '[' || c == ']') {
                break;
            } else if (!readSharedPiece(group, nullptr)) {
                if (!failed()) {
                    fail("\"" + std::string(1, c) + "\" is out of place after a column group");
                }
                return;
            }
        }
    }

    static bool hasPart(const ListFormatItem& item, ListFormatItem::Part part)
    {
        return std::find(item.parts.begin(), item.parts.end(), part) != item.parts.end();
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    std::size_t m_itemStart = 0;
    ParsedListFormat m_result;
};

// `style` is a column's current style, written into its "Z(n)"; groups pass none.
void writeShared(const ListFormatItem& item, ListFormatItem::Part part, std::size_t& modifier, std::optional<int> style,
                 std::string& out)
{
    switch (part) {
    case ListFormatItem::Part::Bar:
        out += '|';
        break;
    case ListFormatItem::Part::Modifier: {
        const std::string& text = item.modifiers[modifier++];
        if (style && !text.empty() && upper(text[0]) == 'Z') {
            out += text[0];
            out += '(' + std::to_string(*style) + ')';
        } else {
            out += text;
        }
        break;
    }
    case ListFormatItem::Part::Header:
        out += '~';
        out += item.header;
        out += '~';
        if (item.headerJustify) {
            out += justifyText(*item.headerJustify, item.headerIndent);
        }
        break;
    case ListFormatItem::Part::Picture:
    case ListFormatItem::Part::LineBreak:
    case ListFormatItem::Part::Field:
        break;
    }
}

void writeColumn(const ListColumn& column, std::string& out)
{
    out += std::to_string(column.width);
    out += justifyText(column.justify, column.indent);
    std::size_t modifier = 0;
    for (ListFormatItem::Part part : column.parts) {
        switch (part) {
        case ListFormatItem::Part::Picture:
            out += '@' + column.pictureText + '@';
            break;
        case ListFormatItem::Part::LineBreak:
            out += '/';
            break;
        case ListFormatItem::Part::Field:
            out += '#' + std::to_string(column.fieldGiven) + '#';
            break;
        default:
            writeShared(column, part, modifier, column.style, out);
            break;
        }
    }
}

} // namespace

bool ListFormatItem::hasModifier(char letter) const
{
    return std::any_of(modifiers.begin(), modifiers.end(),
                       [&](const std::string& m) { return !m.empty() && upper(m[0]) == upper(letter); });
}

void ListFormatItem::addHeaderPart()
{
    if (hasHeader) {
        return;
    }
    hasHeader = true;
    auto at = std::find_if(parts.begin(), parts.end(),
                           [](Part p) { return p == Part::Picture || p == Part::LineBreak || p == Part::Field; });
    parts.insert(at, Part::Header);
}

Justify ListColumn::effectiveHeaderJustify() const
{
    return headerJustify.value_or(justify);
}

int ListColumn::effectiveHeaderIndent() const
{
    return headerJustify ? headerIndent.value_or(0) : indent.value_or(0);
}

void ListColumn::setHeaderPlacement(Justify newJustify, int newIndent)
{
    headerJustify = newJustify;
    headerIndent = newIndent;
}

void ListColumn::setStyle(int newStyle)
{
    style = newStyle;
    if (hasModifier('Z')) {
        return;
    }
    // The new modifier goes behind the last one written, or right after the justification.
    auto at = parts.begin();
    for (auto it = parts.begin(); it != parts.end(); ++it) {
        if (*it == Part::Bar || *it == Part::Modifier) {
            at = it + 1;
        }
    }
    auto before = std::count(parts.begin(), at, Part::Modifier);
    parts.insert(at, Part::Modifier);
    modifiers.insert(modifiers.begin() + before, "Z");
}

bool ListFormat::hasHeaders() const
{
    return std::any_of(columns.begin(), columns.end(), [](const ListColumn& c) { return c.hasHeader; }) ||
           std::any_of(groups.begin(), groups.end(), [](const ListGroup& g) { return g.hasHeader; });
}

std::string ListFormat::text() const
{
    std::string out;
    for (const Element& element : sequence) {
        switch (element.kind) {
        case Element::Kind::Column:
            writeColumn(columns[static_cast<std::size_t>(element.index)], out);
            break;
        case Element::Kind::GroupOpen:
            out += '[';
            break;
        case Element::Kind::GroupClose: {
            out += ']';
            const ListGroup& group = groups[static_cast<std::size_t>(element.index)];
            std::size_t modifier = 0;
            for (ListFormatItem::Part part : group.parts) {
                writeShared(group, part, modifier, std::nullopt, out);
            }
            break;
        }
        }
    }
    return out;
}

void ListFormat::numberFields()
{
    int next = 1;
    for (ListColumn& column : columns) {
        column.field = column.fieldGiven != 0 ? column.fieldGiven : next;
        int last = column.field;
        column.iconField = column.hasIcon() ? ++last : 0;
        column.tipField = column.tip() ? ++last : 0;
        next = last + 1;
    }
}

ParsedListFormat parseListFormat(std::string_view text)
{
    return Reader(text).read();
}

std::vector<ListEntry> parseListEntries(std::string_view from, bool withIcons)
{
    std::vector<ListEntry> entries;
    if (from.empty()) {
        return entries;
    }
    bool iconDue = false;
    std::size_t start = 0;
    while (true) {
        std::size_t bar = from.find('|', start);
        std::string_view piece =
            from.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
        if (!piece.empty() && piece.front() == '#' && !entries.empty()) {
            entries.back().value = std::string(piece.substr(1));
        } else if (iconDue) {
            entries.back().icon = static_cast<int>(textToInteger(piece));
            iconDue = false;
        } else {
            entries.push_back({std::string(piece), {}, 0});
            iconDue = withIcons;
        }
        if (bar == std::string_view::npos) {
            break;
        }
        start = bar + 1;
    }
    return entries;
}

} // namespace rt

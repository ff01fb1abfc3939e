// List formats: the columns, column groups and headers of a list, read from its format text and written back.
#pragma once

#include "Justify.h"
#include "Picture.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// What a column and a column group share: modifiers and a header. `parts` keeps the order in which the
// pieces were written, so writing the format back gives the text it was read from.
struct ListFormatItem {
    enum class Part { Bar, Modifier, Header, Picture, LineBreak, Field };

    std::vector<Part> parts;
    std::vector<std::string> modifiers; // as written: "M", "Z(2)"; unknown ones are kept too
    bool hasHeader = false;
    std::string header;
    std::optional<Justify> headerJustify; // written after the header text
    std::optional<int> headerIndent;      // dialog units

    // Modifier letters compare without regard to case.
    bool hasModifier(char letter) const;
    // Adds a header part to an item written without one, in front of its picture and queue field.
    void addHeaderPart();
};

struct ListColumn : ListFormatItem {
    int width = 0; // dialog units
    Justify justify = Justify::Left;
    std::optional<int> indent; // dialog units
    int style = 0;             // "Z(n)": the list style of the column's cells
    std::string pictureText;   // between the at-signs
    Picture picture;
    bool lineBreak = false; // "/" (kept for writing back; it does not change the layout)
    int fieldGiven = 0;     // "#n#"; 0 when not written
    // Queue fields, numbered by ListFormat::numberFields; 0 when the column has none.
    int field = 0;
    int iconField = 0;
    int tipField = 0;
    int groupDepth = 0; // column groups around the column

    bool resizable() const { return hasModifier('M'); }
    bool fixed() const { return hasModifier('F'); }
    bool tip() const { return hasModifier('P'); }
    bool rightBorder() const { return hasModifier('R'); }
    bool underline() const { return hasModifier('_'); }
    bool cellStyles() const { return hasModifier('Y'); }
    bool hasIcon() const { return hasModifier('I') || hasModifier('J'); }
    bool tree() const { return hasModifier('?'); }

    // A header without its own justification takes the column's.
    Justify effectiveHeaderJustify() const;
    int effectiveHeaderIndent() const;
    // Gives the header its own justification and indent, as the format writes them ("L(3)").
    void setHeaderPlacement(Justify justify, int indent);
    // Sets the column style, adding a "Z(n)" modifier when the column has none.
    void setStyle(int style);
};

struct ListGroup : ListFormatItem {
    int firstColumn = 0; // index from 0 into ListFormat::columns
    int columnCount = 0;
    int depth = 1; // 1 for a group that no other group encloses
};

class ListFormat {
public:
    struct Element {
        enum class Kind { Column, GroupOpen, GroupClose };
        Kind kind;
        int index; // into columns or groups
    };

    std::vector<ListColumn> columns;
    std::vector<ListGroup> groups;
    std::vector<Element> sequence; // columns and group brackets in the order written

    // True when a column or a group has a header, so the list shows a header row.
    bool hasHeaders() const;

    // The format text, with the current widths, headers, indents and styles.
    std::string text() const;

    // A column without "#n#" shows the field after the last one the previous column used; a column with
    // an icon ("I", "J") takes the field after its own for the icon, and a tip column ("P") the next one
    // for its tip.
    void numberFields();
};

struct ParsedListFormat {
    ListFormat format;
    std::string error; // what could not be read, with its position; empty when the whole text was read
    bool ok() const { return error.empty(); }
};

// Reads a format text. Reading stops at the first fault: the columns before it are kept, a column it
// interrupts is dropped, and groups still open are closed after the last column kept.
//
// A column: a width in dialog units; the justification of its data, L, R, C or D, with an optional indent
// "(n)"; then in any order "|" and modifiers (a letter or sign, optionally with "(n)"), "~header~" with
// an optional justification and indent of its own, "@picture@", "/", and "#n#" (the queue field shown).
// "[" ... "]" groups columns; the "]" may be followed by the group's own modifiers and header.
ParsedListFormat parseListFormat(std::string_view text);

// The fixed entries of a drop list, written as "a|b|c". An entry may be followed by "#value" (a value of
// its own, not shown); with an icon column every entry is followed by its icon number ("Black|1|Maroon|2").
struct ListEntry {
    std::string text;
    std::string value;
    int icon = 0;
};
std::vector<ListEntry> parseListEntries(std::string_view from, bool withIcons);

} // namespace rt

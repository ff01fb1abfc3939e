// What the runtime and the display backends say to each other about a rich-text box: the look of its
// selection, reported by the backend, and the editing commands the program's tools send to it.
#pragma once

#include <string>
#include <vector>

namespace rt {

// Paragraph alignment, numbered as the editor's alignment radios are.
namespace RICHALIGN {
inline constexpr int Left = 1;
inline constexpr int Right = 2;
inline constexpr int Center = 3;
inline constexpr int Justify = 4;
} // namespace RICHALIGN

// Bullet styles, numbered as the editor's bullet-style list is; 0 is a paragraph without bullets.
namespace RICHBULLET {
inline constexpr int None = 0;
inline constexpr int Bullet = 1;
inline constexpr int Arabic = 2;
inline constexpr int LowerLetter = 3;
inline constexpr int UpperLetter = 4;
inline constexpr int LowerRoman = 5;
inline constexpr int UpperRoman = 6;
} // namespace RICHBULLET

// The look at the selection: the characters' format where typing would take it (the character before the
// caret or the selection's first character) and the format of the paragraph the selection starts in.
// Positions count characters (Unicode code points); every paragraph end counts as one.
struct RichSelection {
    int start = 0; // start <= end
    int end = 0;
    std::string fontName;
    double sizePoints = 12;
    int charset = 0; // the Windows character set number of the font
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int color = -1;     // 0xRRGGBB; -1 automatic
    int highlight = -1; // 0xRRGGBB; -1 none
    int alignment = RICHALIGN::Left;
    int bullet = RICHBULLET::None;
    int leftIndent = 0; // twips (1/1440 inch); the first-line indent is relative to the left indent
    int firstLineIndent = 0;
    int rightIndent = 0;
    std::vector<int> tabStops; // twips, ascending
    bool canUndo = false;
    bool canRedo = false;
    std::string selectedText; // the selection's readable text, for a search to start from

    friend bool operator==(const RichSelection&, const RichSelection&) = default;
};

enum class RichAction {
    Cut,
    Copy,
    Paste,
    Undo,
    Redo,
    Find,       // from the selection's end (or start, going back), selecting the match
    Replace,    // the selection, when it is a match, then finds the next
    ReplaceAll, // every match in the text; `count` in the result
    Alignment,  // `number`: RICHALIGN
    Bullet,     // `number`: RICHBULLET
    FontName,   // `text`
    FontSize,   // `size` in points
    Charset,    // `number`
    Bold,       // `number`: 1 on, 0 off
    Italic,
    Underline,
    FontColor, // `color`: 0xRRGGBB, -1 automatic
    Highlight, // `color`: 0xRRGGBB, -1 none
    TabStops,  // `tabStops` for every paragraph of the selection
    Indents,   // `leftIndent`, `firstLineIndent`, `rightIndent` for every paragraph of the selection
    Select,    // `start`..`end`
};

// Character format commands act on the selection; with an empty selection they set the format that typing
// at the caret takes. Paragraph commands act on every paragraph the selection touches.
struct RichCommand {
    RichAction action = RichAction::Copy;
    int number = 0;
    double size = 0;
    int color = -1;
    std::string text;        // a font name; the text to find
    std::string replacement; // Replace, ReplaceAll
    bool matchCase = false;
    bool wholeWord = false;
    bool backwards = false;
    std::vector<int> tabStops;
    int leftIndent = 0;
    int firstLineIndent = 0;
    int rightIndent = 0;
    int start = 0;
    int end = 0;
};

struct RichResult {
    bool done = false; // the command changed or found something
    int count = 0;     // ReplaceAll: how many were replaced
};

} // namespace rt

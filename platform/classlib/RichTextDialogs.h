// The dialogs of the rich-text editor's tools: find, replace, tab stops and paragraph indents. They are
// windows of the runtime, so every backend shows them and scripts can answer them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cl {

struct FindOptions {
    std::string text;
    bool matchCase = false;
    bool wholeWord = false;
    bool backwards = false;
};

// Runs the Find dialog until the user closes it. `findNext` runs for every "Find Next" and answers whether
// it found a match; the dialog tells the user when it did not. `options` starts the dialog and keeps what the
// user chose last.
void RunFindDialog(FindOptions& options, const std::function<bool(const FindOptions&)>& findNext);

struct ReplaceActions {
    std::function<bool(const FindOptions&)> findNext;
    // Replaces the selection when it is a match, then finds the next; answers whether one was found.
    std::function<bool(const FindOptions&, const std::string& replacement)> replace;
    // Answers how many were replaced.
    std::function<int(const FindOptions&, const std::string& replacement)> replaceAll;
};

void RunReplaceDialog(FindOptions& options, std::string& replacement, const ReplaceActions& actions);

// The tab stops the user set, in twips; nothing when the dialog was cancelled.
std::optional<std::vector<int>> RunTabStopsDialog(const std::vector<int>& tabStops);

struct ParagraphIndents {
    int left = 0; // twips
    int firstLine = 0;
    int right = 0;

    friend bool operator==(const ParagraphIndents&, const ParagraphIndents&) = default;
};

std::optional<ParagraphIndents> RunParagraphDialog(const ParagraphIndents& indents);

// Positions are shown and typed in centimetres ("1.25"; a decimal comma is read too).
std::string CentimetresText(int twips);
std::optional<int> TwipsFromCentimetres(std::string_view text);

// The window definitions of the dialogs; the editor adds them the first time it needs them.
void AddRichTextDialogDefinitions();

} // namespace cl

// The editing model of a rich-text box: a document, a selection, the format typing takes, and undo.
#pragma once

#include "RichDocument.h"
#include "platform/runtime/RichText.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// Positions count code points; every paragraph end counts one, so they match the readable text. The
// document always holds at least one paragraph.
//
// Paragraph formats travel with paragraph ends: text cut across paragraphs leaves the joined paragraph with
// the format of the last one, and a pasted fragment gives each paragraph it ends its own format while its
// unended last piece takes the format of the paragraph it lands in. Cut and paste therefore restore what
// they took.
class RichEditor {
public:
    RichEditor();

    // A body, RTF or plain text; the selection goes to the start and the undo history is cleared.
    void load(std::string_view body);
    void load(RichDocument document);

    const RichDocument& document() const { return m_document; }
    std::string rtf() const;
    std::string readableText() const;
    // The last position: the number of characters including the paragraph ends between paragraphs.
    int length() const;
    // Counts every change of the document, undo and redo included, so a caller can tell that it changed.
    std::uint64_t revision() const { return m_revision; }

    // Selects start..end, either way round, each clamped to the document.
    void select(int start, int end);
    RichSelection look() const;

    // Carries out a command on the selection. Cut and Copy put the selected fragment into `clipboardRtf` as
    // RTF; Paste inserts `clipboardRtf`, RTF or plain text. Every command that changes the document is one
    // undo step.
    RichResult execute(const RichCommand& command, std::string& clipboardRtf);

    // Replaces the selection with typed text in the typing format; '\n' (or "\r\n") starts a new paragraph
    // with the same paragraph format.
    void typeText(std::string_view text);

private:
    struct State {
        RichDocument document;
        int start = 0;
        int end = 0;
    };
    struct Place {
        std::size_t paragraph = 0;
        int offset = 0; // code points into the paragraph
    };
    struct Match {
        int start = 0;
        int end = 0;
    };

    Place locate(int position) const;
    RichCharFormat caretFormat(int position) const;
    RichCharFormat selectionFormat() const;
    RichDocument fragment(int start, int end) const;
    void removeRange(int start, int end);
    int insertFragment(int position, const RichDocument& fragment);
    RichDocument plainFragment(std::string_view text, const RichCharFormat& format, int position) const;
    int replaceSelection(const RichDocument& fragment);

    void beginChange();
    bool commitChange();
    void setSelection(int start, int end);

    RichResult characterCommand(const RichCommand& command);
    RichResult paragraphCommand(const RichCommand& command);
    RichResult cutOrCopy(bool cut, std::string& clipboardRtf);
    RichResult paste(const std::string& clipboardRtf);
    RichResult undoOrRedo(bool undo);
    std::vector<Match> matches(const RichCommand& command) const;
    bool selectionMatches(const RichCommand& command) const;
    RichResult find(const RichCommand& command, int from, bool backwards);
    RichResult replace(const RichCommand& command);
    RichResult replaceAll(const RichCommand& command);

    RichDocument m_document;
    int m_start = 0;
    int m_end = 0;
    std::optional<RichCharFormat> m_typingFormat;
    std::vector<State> m_undo;
    std::vector<State> m_redo;
    std::optional<State> m_before; // the state a change in progress started from
    std::uint64_t m_revision = 0;
};

} // namespace rt

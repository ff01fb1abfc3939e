// A small program with rich-text boxes for driving the headless backend's editor: tools that send editing
// commands to the box, a button that gives it a new body, and a log of the looks the program is told.
#pragma once

#include "platform/runtime/FixedText.h"
#include "platform/runtime/Window.h"
#include "tests/support/ProgramLog.h"

#include <functional>
#include <string>
#include <vector>

namespace headless_test {

// Control numbers of the rich-text window.
namespace rich {
enum : int {
    BODY = 2,
    NOTES = 3,
    BOLD = 4,
    FIND = 5,
    NEWBODY = 6,
    CLOSE = 7,
    REPLACE = 8,
    ALL = 1, // of the replace window
    DONE = 2,
    COPY = -3,
    PASTE = -4,
};
inline constexpr const char* Caption = "Rich Window";
inline constexpr const char* ReplaceCaption = "Replace";
inline constexpr const char* SecondBody = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\qc Second body\\par}";
} // namespace rich

// The window "Rich Window": BODY (a rich-text box bound to a text of 4000 bytes), NOTES (a read-only rich-text
// box holding "Read only notes"), BOLD (toggles bold on BODY's selection), FIND (finds "fox" in BODY), NEWBODY
// (sets BODY's text to rich::SecondBody), REPLACE (opens the window "Replace" on the same thread, whose ALL
// replaces every "fox" in BODY with "wolf" and whose DONE closes it), CLOSE. Menu Edit: Copy and Paste.
class RichTextProgram {
public:
    RichTextProgram();

    std::function<void()> main();

    // "look 4..9 bold=1 undo=1" for each EVENT:NewSelection of BODY, "bold done=1", "find done=0",
    // "replaced 2" for the tools' results.
    std::vector<std::string> log() const { return m_log.entries(); }
    // BODY's variable; read it once the program has ended.
    std::string body() const { return m_body.str(); }

private:
    void run();
    void replaceWindow(const rt::Window& form);
    void record(std::string entry) { m_log.record(std::move(entry)); }

    testing_support::ProgramLog m_log;
    rt::CString<4001> m_body;
    rt::CString<101> m_notes;
};

} // namespace headless_test

// A small program for driving the headless backend: one window with an entry, a check box, buttons, a
// list over a queue, an immediate region and a menu. It logs the events its window loop sees.
#pragma once

#include "platform/runtime/FixedText.h"
#include "tests/support/ProgramLog.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace headless_test {

// Control numbers of the test window.
enum : int {
    NAME = 2,
    AGREE = 3,
    OK = 4,
    ASK = 5,
    ITEMS = 6,
    HOT = 7,
    CANCEL = 8,
    PRINTSETUP = -3,
    HELLO = -4,
    COPY = -6,
    PASTE = -7,
    EXIT = -8,
};

inline constexpr int ItemCount = 30;
inline constexpr const char* Caption = "Test Window";

// The window "Test Window": NAME (an entry of 20 characters), AGREE (a check box), OK (the default
// button), ASK (asks "Delete the item?" with Yes and No, default No), ITEMS (a list of ItemCount rows "1 |
// Item 1" ... with resizable columns Id and Name), HOT (an immediate region), CANCEL (closes the window).
// Left presses on ITEMS raise alert events. Menu: File (Print Setup ..., Say Hello: a message "Hello there", Exit) and
// Edit (Copy, Paste).
class TestProgram {
public:
    TestProgram();

    // The program's ProgramMain.
    std::function<void()> main();

    // Runs on the program's thread when OK is accepted (a test makes the program busy there).
    std::function<void()> onOk;

    // Events as "Accepted NAME", "NewSelection ITEMS press 3,2,0" (row, column, zone), "answer Yes".
    std::vector<std::string> log() const { return m_log.entries(); }
    // The variables; read them once the program has ended.
    std::string name() const { return m_name.str(); }
    std::int32_t agree() const { return m_agree; }

private:
    void run();
    void record(std::string entry) { m_log.record(std::move(entry)); }

    testing_support::ProgramLog m_log;
    rt::CString<21> m_name;
    std::int32_t m_agree = 0;
};

} // namespace headless_test

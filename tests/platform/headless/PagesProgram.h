// A test program whose list holds a page of a longer sequence, as a browse of a file does, and whose
// windows share one caption.
#pragma once

#include <functional>

namespace headless_test::pages {

// Control numbers of the "Pages" window.
enum : int {
    NOTE = 1,
    ROWS = 2,
    TWIN = 3,
    CLOSE = 4,
};

inline constexpr const char* Caption = "Pages";
inline constexpr int RowCount = 40;
inline constexpr int PageRows = 8;

// The window "Pages": NOTE (an entry), ROWS (a list that holds PageRows rows "1 | Row 1" ... of RowCount at
// a time and reads on when scrolled past either end, letting rows go at the other), TWIN (opens another
// "Pages" window on a thread of its own), CLOSE. Returns the program's ProgramMain.
std::function<void()> Program();

} // namespace headless_test::pages

// Marks the input control that has just received the focus: bold on yellow for text-like controls, a
// yellow box around it and a grey "»" to its left; the mark moves with the focus.
#pragma once

#include <cstdint>

namespace app {

// One per procedure run that owns a window; all 0 when the run starts.
struct FocusHighlighter {
    std::int32_t HighlightedControl = 0;
    std::int32_t SavedFontStyle = 0;
    std::int32_t SavedBackColor = 0;
    std::int32_t SavedDrawSetting = 0;
    struct {
        std::int16_t x = 0;
        std::int16_t y = 0;
        std::int16_t width = 0;
        std::int16_t height = 0;
    } HighlightBox;

    // The steps on an EVENT:Selected of the running window.
    void OnSelected();
    // After the window's controls were laid out again: the box and the marker go where the marked control
    // now is.
    void FollowControl();

private:
    void drawMark();
};

} // namespace app

// Report bodies set by Qt's own text layout from the document the rich-text box shows, and report texts
// measured with the desktop's fonts.
#pragma once

#include "platform/report/Typesetter.h"

#include <QFont>

namespace rt::qt {

// Needs a QGuiApplication. Its text layout starts Qt timers, which a thread without Qt's event loop cannot run
// (Qt warns): the desktop program's typesetter, QtBackend's, hands every call to the GUI thread.
class QtTypesetter final : public Typesetter {
public:
    int textWidth(std::string_view text, const ReportFont& font) const override;
    int lineHeight(const ReportFont& font) const override;
    // Laid out by QTextDocument with unhinted metrics at the box's width: alignment and justification,
    // indents, tab stops, paragraph spacing, lists and font fallback for scripts the face lacks are Qt's,
    // as in the editor. Each word becomes an item at the place Qt gave it; a list paragraph's first line
    // carries its label left of the text.
    std::vector<TextLine> setBody(const RichDocument& body, int width) const override;
};

// For a program without a display that prints: makes a QGuiApplication on the offscreen platform on the
// calling thread, once, when there is no Qt application yet.
void EnsureOffscreenApplication();

// The font a report text is measured and drawn with, at its point size and without hinting, so that its
// width scales with the resolution.
QFont ReportQFont(const ReportFont& font);

} // namespace rt::qt

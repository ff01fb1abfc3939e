// A rich-text body as the report engine's own text model, for printing without the desktop's typesetter.
#pragma once

#include "ReportText.h"
#include "platform/rtf/RichDocument.h"

namespace rt {

// The look of a run on paper.
ReportFont ReportFontOf(const RichCharFormat& format);

// Paragraphs and runs keep their look; a bulleted or numbered paragraph starts with its label and a blank.
ReportText ReportTextOf(const RichDocument& body);

} // namespace rt

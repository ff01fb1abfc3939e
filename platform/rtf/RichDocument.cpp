// The rich-text body as a document model: the editor's colour list numbers.
#include "RichDocument.h"

namespace rt {

std::optional<RichColor> toolColor(int listNumber)
{
    if (listNumber < 1 || listNumber > static_cast<int>(kToolColors.size())) {
        return std::nullopt;
    }
    return kToolColors[static_cast<std::size_t>(listNumber - 1)];
}

} // namespace rt

// The values a band prints, by field name: texts for strings and break groups, rich texts for text boxes.
#pragma once

#include "ReportText.h"
#include "platform/rtf/RichDocument.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace rt {

struct ReportValues {
    std::map<std::string, std::string, std::less<>> texts;
    std::map<std::string, ReportText, std::less<>> richTexts;
    // Rich-text bodies as the editor keeps them; a text box prints its field's body before its rich text.
    std::map<std::string, RichDocument, std::less<>> bodies;

    // A field without a value prints as empty.
    std::string_view text(std::string_view field) const
    {
        auto found = texts.find(field);
        return found == texts.end() ? std::string_view() : std::string_view(found->second);
    }

    const RichDocument* body(std::string_view field) const
    {
        auto found = bodies.find(field);
        return found == bodies.end() ? nullptr : &found->second;
    }

    const ReportText& richText(std::string_view field) const
    {
        static const ReportText empty;
        auto found = richTexts.find(field);
        return found == richTexts.end() ? empty : found->second;
    }
};

} // namespace rt

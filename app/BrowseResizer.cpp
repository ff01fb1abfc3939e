#include "BrowseResizer.h"

#include "ProgramModule.h"
#include "platform/runtime/Text.h"

namespace app {

namespace {

enum Controls {
    List = 1,
    Sheet = 6,
};

// Everything below the list follows the window's bottom-right corner, the three check boxes and their
// "Search Items" prompt with the search group they sit in; the tab keeps its designed place.
constexpr int FollowTheCorner[] = {2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 14};
constexpr int InTheSearchGroup[] = {15, 16, 17, 18};

} // namespace

void BrowseResizer::Construct()
{
    resize::Tolvane::Construct();
    CLASSNAME = "BrowseVarida";
}

void BrowseResizer::Destroy()
{
    resize::Tolvane::Destroy();
}

void BrowseResizer::SetStrategies()
{
    SetStrategy(List, 0, 0, 100, 100);
    for (int control : FollowTheCorner) {
        SetStrategy(control, 100, 100, 0, 0);
    }
    CopyStrategy(Sheet, List);
    for (int control : InTheSearchGroup) {
        SetStrategy(control, 100, 100, 0, 0);
    }
}

void BrowseResizer::ApplyLayout()
{
    resize::Tolvane::ApplyLayout();
}

void BrowseResizer::SaveOriginalPositions()
{
    resize::Tolvane::SaveOriginalPositions();
}

void BrowseResizer::Resize()
{
    resize::Tolvane::Resize();
}

void BrowseResizer::GetSetting(std::string_view section, std::string_view entry, std::int32_t& value)
{
    std::string text;
    if (GlobalSettings().ReadValue(section, entry, text)) {
        value = static_cast<std::int32_t>(rt::textToInteger(text));
    }
}

void BrowseResizer::PutSetting(std::string_view section, std::string_view entry, std::string_view value)
{
    GlobalSettings().WriteValue(section, entry, value);
}

} // namespace app

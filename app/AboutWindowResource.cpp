// The About window "WINDOW": the title, a line of text and the credit line on decorative areas.
#include "ResourceHelpers.h"
#include "UpdateProgress.h"
#include "WindowResources.h"
#include "platform/runtime/Properties.h"

namespace app {

void AddAboutWindow()
{
    using rt::ControlType;
    rt::WindowDefinition window;
    window.resourceKey = "varida$varida005";
    window.name = "WINDOW";
    window.at = rt::Rect{-1, -1, 204, 112};
    window.noFrame = true;

    // The decorative areas have no numbers of their own; they take numbers above the numbered controls so
    // the program's numbers 1 and 3 stay as they are.
    auto area = [](int number, rt::Rect at) { return Item(number, {}, ControlType::BOX, {}, at); };
    auto title = Item(1, "?STRING2", ControlType::STRING, "Varida", rt::Rect{13, 12, 182, 10});
    title.font = rt::FontDefinition{"MS Sans Serif", 8, 700};
    // The first area fills the whole window; the second frames its contents and the third is a rule under the
    // title.
    auto fill = area(101, {0, -42, 204, 154});
    fill.background = COLOR::White;
    window.controls = {
        fill,
        area(102, {7, 6, 191, 98}),
        title,
        area(103, {12, 33, 182, 12}),
        Item(3, "?STRING3", ControlType::STRING, "by the Varida developers", rt::Rect{55, 84, 101, 10}),
    };
    rt::AddWindowDefinition(std::move(window));
}

void AddWindowResources()
{
    AddFrameWindow();
    AddBrowseWindow();
    AddUpdateWindow();
    AddAboutWindow();
    AddReportWindows();
    AddUpdateProgressWindow();
}

} // namespace app

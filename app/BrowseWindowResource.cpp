// The item browse "QUICKWINDOW": the list of items, the buttons and the search group.
#include "ResourceHelpers.h"
#include "WindowResources.h"

namespace app {

void AddBrowseWindow()
{
    using rt::ControlType;
    rt::WindowDefinition window;
    window.resourceKey = "varida$varida002";
    window.name = "QUICKWINDOW";
    window.caption = "Browse KnowledgeBase Items";
    window.at = rt::Rect{-1, -1, 405, 254};
    window.helpContext = "BrowseVarida";
    window.resizable = true;
    window.maximizeBox = true;

    auto button = [](int number, std::string label, std::string text, std::string tip, rt::Rect at) {
        auto item = Item(number, std::move(label), ControlType::BUTTON, std::move(text), at);
        item.message = tip;
        item.tip = std::move(tip);
        return item;
    };

    auto list = Item(1, "?BROWSE:1", ControlType::LIST, {}, rt::Rect{8, 30, 383, 124});
    list.message = "Browsing  Varida";
    list.format = "23R(2)|FM~ID~L(0)@n-14@#1#210L(2)|FM~Subject~@s75@#2#248L(2)|FM~Item File Name~@s99@#3#"
                  "1111L(2)|F~Keywords~@s235@/#4#1020R(55)|P~Item~@s255@#5#";
    list.bindsVariable = true;
    list.vscroll = true;

    auto print = Item(5, "?PRINT", ControlType::BUTTON, "&Print", rt::Rect{7, 180, 49, 14});
    auto sheet = Item(6, "?CURRENTTAB", ControlType::SHEET, {}, rt::Rect{4, 4, 396, 172});
    auto tab = Item(7, "?TAB:2", ControlType::TAB, "Knowledge Base Items");
    tab.parent = 6;
    auto help = button(9, "?HELP", "&Help", "See Help Window", {348, 179, 49, 14});
    help.standardAction = rt::StandardAction::Help;
    auto group = Item(10, "?BSGROUP", ControlType::GROUP, {}, rt::Rect{3, 197, 305, 50});

    auto inGroup = [](rt::ControlDefinition item) {
        item.parent = 10;
        return item;
    };
    auto search = Item(12, "?LOC:SEARCHSTRING", ControlType::ENTRY, {}, rt::Rect{63, 207, 233, 10});
    search.picture = "s254";
    search.bindsVariable = true;
    auto searchButton = Item(13, "?BSSEARCH", ControlType::BUTTON, "Search", rt::Rect{13, 222, 45, 14});
    searchButton.tip = "Search For the String";
    auto reset = Item(14, "?BSRESET", ControlType::BUTTON, "Reset", rt::Rect{63, 222, 45, 14});
    reset.tip = "Reset the search";
    auto check = [](int number, std::string label, std::string text, rt::Rect at) {
        auto item = Item(number, std::move(label), ControlType::CHECK, std::move(text), at);
        item.bindsVariable = true;
        return item;
    };

    window.controls = {
        list,
        button(2, "?INSERT:2", "&Insert", "Insert a Record", {243, 158, 49, 14}),
        button(3, "?CHANGE:2", "&Change", "Change the Record", {296, 158, 49, 14}),
        button(4, "?DELETE:2", "&Delete", "Delete the Record", {348, 158, 49, 14}),
        print,
        sheet,
        tab,
        button(8, "?CLOSE", "&Close", "Close Window", {295, 179, 49, 14}),
        help,
        group,
        inGroup(Item(11, "?SEARCHSTRING:PROMPT", ControlType::PROMPT, "Search String:", rt::Rect{7, 207, 50, 10})),
        inGroup(search),
        inGroup(searchButton),
        inGroup(reset),
        inGroup(check(15, "?LOC:LEADSPACE", "Lead Space", {113, 227, 50, 10})),
        inGroup(check(16, "?LOC:ADDSPACE", "End Space", {171, 227, 50, 10})),
        inGroup(check(17, "?LOC:SEARCHMEMOS", {}, {227, 227, 14, 10})),
        inGroup(Item(18, "?PROMPT2", ControlType::PROMPT, "Search Items", rt::Rect{244, 227, 56, 10})),
    };
    rt::AddWindowDefinition(std::move(window));
}

} // namespace app

// The item form "QUICKWINDOW": the item's fields, the rich-text body with its tool controls, and the
// OK, Cancel and Help buttons.
#include "ResourceHelpers.h"
#include "WindowResources.h"

namespace app {

namespace {

using rt::ControlType;

constexpr int Sheet = 1;
constexpr int Tab = 2;
constexpr int Alignment = 22;

rt::ControlDefinition inTab(rt::ControlDefinition item, int parent = Tab)
{
    item.parent = parent;
    return item;
}

rt::ControlDefinition bound(rt::ControlDefinition item, std::string picture, std::string tip)
{
    item.picture = std::move(picture);
    item.tip = std::move(tip);
    item.bindsVariable = true;
    return item;
}

// A tool control of the rich-text editor: a small square with an icon and a tip.
rt::ControlDefinition tool(int number, std::string label, ControlType type, std::string tip, std::string icon,
                           rt::Rect at, std::string text = {})
{
    auto item = Item(number, std::move(label), type, std::move(text), at);
    item.tip = std::move(tip);
    item.icon = std::move(icon);
    item.parent = Tab;
    return item;
}

rt::ControlDefinition dropList(int number, std::string label, std::string tip, std::string format, std::string from,
                               rt::Rect at)
{
    auto item = tool(number, std::move(label), ControlType::DROPLIST, std::move(tip), {}, at);
    item.format = std::move(format);
    item.from = std::move(from);
    return item;
}

rt::ControlDefinition radio(int number, std::string label, std::string text, std::string tip, std::string icon,
                            int value, rt::Rect at)
{
    auto item =
        tool(number, std::move(label), ControlType::RADIO, std::move(tip), std::move(icon), at, std::move(text));
    item.parent = Alignment;
    item.value = value;
    return item;
}

rt::ControlDefinition button(int number, std::string label, std::string text, std::string tip, rt::Rect at)
{
    auto item = Item(number, std::move(label), ControlType::BUTTON, std::move(text), at);
    item.message = tip;
    item.tip = std::move(tip);
    return item;
}

} // namespace

void AddUpdateWindow()
{
    rt::WindowDefinition window;
    window.resourceKey = "varida$varida004";
    window.name = "QUICKWINDOW";
    window.caption = "Update KnowledgeBase Item";
    window.at = rt::Rect{-1, -1, 500, 327};
    window.helpContext = "UpdateVarida";
    window.resizable = true;
    window.maximizeBox = true;

    const std::string colours = "Black|1|Maroon|2|Green|3|Olive|4|Navy|5|Purple|6|Teal|7|Gray|8|Silver|9|Red|10|"
                                "Lime|11|Yellow|12|Blue|13|Fuchia|14|Aqua|15|White|16|Automatic|0";

    auto body =
        bound(inTab(Item(11, "?ZOR:ITEM", ControlType::TEXT, {}, rt::Rect{59, 125, 421, 151})), {}, "Knowledge Item");
    body.richText = true;
    body.vscroll = true;
    auto ok = button(37, "?OK", "&OK", "Accept data and close the window", {339, 305, 49, 14});
    ok.isDefault = true;
    auto help = button(39, "?HELP", "&Help", "See Help Window", {445, 305, 49, 14});
    help.standardAction = rt::StandardAction::Help;
    auto lookUp = inTab(Item(12, "?LOOKUPFILE", ControlType::BUTTON, "...", rt::Rect{274, 59, 12, 12}));
    auto alignment = Item(Alignment, "?RTFTOOLALIGNMENT", ControlType::OPTION, {}, rt::Rect{245, 84, 69, 18});
    alignment.parent = Tab;

    window.controls = {
        Item(Sheet, "?CURRENTTAB", ControlType::SHEET, {}, rt::Rect{3, 3, 489, 290}),
        inTab(Item(Tab, "?TAB:1", ControlType::TAB, "Knowledge Item"), Sheet),
        inTab(Item(3, "?STRING2", ControlType::STRING, "ID:", rt::Rect{7, 21, 20, 10})),
        bound(inTab(Item(4, "?ZOR:ID", ControlType::STRSTRING, {}, rt::Rect{59, 21, 53, 10})), "s9", {}),
        inTab(Item(5, "?ZOR:KEYWORDS:PROMPT", ControlType::PROMPT, "Keywords:", rt::Rect{7, 33, 50, 10})),
        bound(inTab(Item(6, "?ZOR:KEYWORDS", ControlType::ENTRY, {}, rt::Rect{60, 33, 162, 10})), "s100", "Keywords"),
        inTab(Item(7, "?ZOR:SUBJECT:PROMPT", ControlType::PROMPT, "Subject:", rt::Rect{7, 47, 50, 10})),
        bound(inTab(Item(8, "?ZOR:SUBJECT", ControlType::ENTRY, {}, rt::Rect{60, 47, 291, 10})), "s99", "Subject"),
        inTab(Item(9, "?ZOR:ITEMFILENAME:PROMPT", ControlType::PROMPT, "Item File Name:", rt::Rect{6, 62, 52, 10})),
        bound(inTab(Item(10, "?ZOR:ITEMFILENAME", ControlType::ENTRY, {}, rt::Rect{60, 61, 211, 10})), "s99",
              "Item File Name"),
        body,
        lookUp,
        tool(13, "?RTFTOOLFIND", ControlType::BUTTON, "Find", "RFind.ico", {61, 86, 16, 14}),
        tool(14, "?RTFTOOLFINDANDREPLACE", ControlType::BUTTON, "Find and Replace", "RReplace.ico", {79, 86, 16, 14}),
        tool(15, "?RTFTOOLCUT", ControlType::BUTTON, "Cut", "cut.ico", {99, 86, 16, 14}),
        tool(16, "?RTFTOOLCOPY", ControlType::BUTTON, "Copy", "Copy.ico", {115, 86, 16, 14}),
        tool(17, "?RTFTOOLPASTE", ControlType::BUTTON, "Paste", "Paste.ico", {131, 86, 16, 14}),
        tool(18, "?RTFTOOLUNDO", ControlType::BUTTON, "Undo", "undo.ico", {151, 86, 16, 14}),
        tool(19, "?RTFTOOLREDO", ControlType::BUTTON, "Redo", "redo.ico", {167, 86, 16, 14}),
        tool(20, "?RTFTOOLTABS", ControlType::BUTTON, "Tab stops", "tabstop.ico", {187, 86, 16, 14}),
        tool(21, "?RTFTOOLPARA", ControlType::BUTTON, "Paragraph indents", "para.ico", {205, 86, 16, 14}),
        alignment,
        radio(23, "?RTFTOOLALIGNMENTLEFT", "Left", "Left Alignment", "JUSTLFT.ICO", 1, {248, 87, 16, 14}),
        radio(24, "?RTFTOOLALIGNMENTCENTER", "Center", "Center Alignment", "JUSTCTR.ICO", 3, {264, 87, 16, 14}),
        radio(25, "?RTFTOOLALIGNMENTRIGHT", "Right", "Right Alignment", "JUSTRT.ICO", 2, {280, 87, 16, 14}),
        radio(26, "?RTFTOOLALIGNMENTJUST", "Justify", "Justify Alignment", "JUSTJUST.ICO", 4, {296, 87, 16, 14}),
        tool(27, "?RTFTOOLBULLETS", ControlType::CHECK, "Bullets and numbering", "BULLETS.ICO", {316, 87, 16, 14}),
        dropList(28, "?RTFTOOLBULLETSTYLE", "Bullets styles", {},
                 "Bullets|#1|Arabic numbers|#2|Lower letters|#3|Upper letters|#4|Lower Roman numbers|#5|"
                 "Upper Roman numbers|#6",
                 {333, 87, 16, 14}),
        dropList(29, "?RTFTOOLFONTNAME", "Font name", "20L(2)I@S32@", {}, {59, 103, 75, 12}),
        dropList(30, "?RTFTOOLFONTSIZE", "Font size", "20R(2)@N2@", "8|9|10|11|12|14|16|18|20|22|24|26|28|36|48|72",
                 {138, 103, 30, 12}),
        dropList(31, "?RTFTOOLFONTSCRIPT", "Font charset", "20L(2)@S32@?", {}, {172, 103, 87, 12}),
        tool(32, "?RTFTOOLBOLD", ControlType::CHECK, "Bold", "bold.ico", {264, 103, 16, 14}),
        tool(33, "?RTFTOOLITALIC", ControlType::CHECK, "Italic", "italic.ico", {280, 103, 16, 14}),
        tool(34, "?RTFTOOLUNDERLINE", ControlType::CHECK, "Underline", "undrline.ico", {296, 103, 16, 14}),
        dropList(35, "?RTFTOOLFONTCOLOR", "Font color", "20L(2)J@S10@", colours, {316, 103, 16, 14}),
        dropList(36, "?RTFTOOLFONTBKCOLOR", "Highlight", "20L(2)J@S10@", colours, {333, 103, 16, 14}),
        ok,
        button(38, "?CANCEL", "&Cancel", "Cancel operation", {391, 305, 49, 14}),
        help,
    };
    rt::AddWindowDefinition(std::move(window));
}

} // namespace app

// The application frame "APPFRAME": caption, status bar, menus and an empty toolbar.
#include "ResourceHelpers.h"
#include "WindowResources.h"

namespace app {

void AddFrameWindow()
{
    using rt::ControlType;
    rt::WindowDefinition window;
    window.resourceKey = "varida$varida001";
    window.name = "APPFRAME";
    window.caption = "Varida 1.0";
    window.at = rt::Rect{-1, -1, 505, 318};
    window.icon = "VORI.ICO";
    window.resizable = true;
    window.maximizeBox = true;
    window.statusZones = {{-1}, {80}, {120}, {45}};

    auto menu = [](int number, std::string label, std::string text, int parent) {
        auto item = Item(number, std::move(label), ControlType::MENU, std::move(text));
        item.parent = parent;
        return item;
    };
    auto command = [](int number, std::string label, std::string text, int parent, std::string message,
                      int action = 0) {
        auto item = Item(number, std::move(label), ControlType::MenuItemKind, std::move(text));
        item.parent = parent;
        item.message = std::move(message);
        item.standardAction = action;
        return item;
    };
    auto separator = [](int parent) {
        auto item = Item(0, {}, ControlType::MenuItemKind);
        item.parent = parent;
        item.disabled = true;
        return item;
    };
    window.menus = {
        menu(-1, "?MENUBAR", {}, 0),
        menu(-2, "?FILEMENU", "&File", -1),
        command(-3, "?BROWSEVARIDA", "Browse Knowledge Base", -2, "Browse Knowledge Base"),
        command(-4, "?FILEPRINTALLITEMSINKNOWLEDGEBASE", "Print All Items In Knowledge Base", -2, {}),
        command(-5, "?PRINTSETUP", "&Print Setup ...", -2, "Setup printer", rt::StandardAction::PrintSetup),
        separator(-2),
        command(-6, "?EXIT", "E&xit", -2, "Exit this application", rt::StandardAction::Close),
        menu(-7, "?EDITMENU", "&Edit", -1),
        command(-8, "?CUT", "Cu&t", -7, "Cut Selection To Clipboard", rt::StandardAction::Cut),
        command(-9, "?COPY", "&Copy", -7, "Copy Selection To Clipboard", rt::StandardAction::Copy),
        command(-10, "?PASTE", "&Paste", -7, "Paste From Clipboard", rt::StandardAction::Paste),
        menu(-11, "?ABOUT", "About", -1),
        command(-12, "?ABOUTABOUTVARIDA", "About Varida", -11, {}),
    };
    window.toolbar = {Item(-13, "?TOOLBAR", ControlType::TOOLBAR)};
    rt::AddWindowDefinition(std::move(window));
}

} // namespace app

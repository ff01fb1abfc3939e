// The test program's window definition, its queue of items and its window loop.
#include "TestProgram.h"

#include "platform/headless/HeadlessBackend.h"
#include "platform/runtime/Control.h"
#include "platform/runtime/EventFunctions.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Properties.h"
#include "platform/runtime/Queue.h"
#include "platform/runtime/RecordLayout.h"
#include "platform/runtime/WindowFunctions.h"
#include "tests/support/ControlDefinitions.h"

#include <map>
#include <memory>
#include <span>

namespace headless_test {

namespace {

using testing_support::control;
using testing_support::menu;

struct Item {
    std::int32_t id;
    rt::String<20> name;
};

rt::RecordLayout itemLayout()
{
    return rt::RecordLayout::Builder(sizeof(Item))
        .field("ITM:ID", rt::FieldType::Long, offsetof(Item, id), sizeof(Item::id))
        .field("ITM:NAME", rt::FieldType::String, offsetof(Item, name), sizeof(Item::name))
        .build();
}

void addDefinition()
{
    using rt::ControlType;
    rt::WindowDefinition window;
    window.resourceKey = "headless$test";
    window.name = "MAIN";
    window.caption = Caption;
    window.at = rt::Rect{10, 10, 200, 150};
    window.resizable = true;
    window.statusZones = {{-1}, {60}};

    auto name = control(NAME, ControlType::ENTRY, "?NAME", {40, 5, 80, 10});
    name.bindsVariable = true;
    name.picture = "@s20@";
    auto agree = control(AGREE, ControlType::CHECK, "?AGREE", {40, 20, 80, 10}, "I agree");
    agree.bindsVariable = true;
    auto ok = control(OK, ControlType::BUTTON, "?OK", {10, 35, 50, 14}, "&OK");
    ok.isDefault = true;
    auto items = control(ITEMS, ControlType::LIST, "?ITEMS", {10, 55, 120, 60});
    items.bindsVariable = true;
    items.format = "30L(2)|M~Id~@n3@#1#60L(2)|M~Name~@s20@#2#";
    items.vscroll = true;
    auto hot = control(HOT, ControlType::REGION, "?HOT", {140, 55, 40, 20});
    hot.immediate = true;
    window.controls = {
        control(1, ControlType::PROMPT, "?NAME:PROMPT", {5, 5, 30, 10}, "&Name:"),
        name,
        agree,
        ok,
        control(ASK, ControlType::BUTTON, "?ASK", {70, 35, 50, 14}, "Ask"),
        items,
        hot,
        control(CANCEL, ControlType::BUTTON, "?CANCEL", {140, 120, 50, 14}, "Cancel"),
    };
    window.menus = {
        menu(-1, ControlType::MENU, "?MENUBAR", 0, ""),
        menu(-2, ControlType::MENU, "?FILEMENU", -1, "&File"),
        menu(PRINTSETUP, ControlType::MenuItemKind, "?PRINTSETUP", -2, "&Print Setup ...", 16),
        menu(HELLO, ControlType::MenuItemKind, "?HELLO", -2, "Say &Hello"),
        menu(-5, ControlType::MENU, "?EDITMENU", -1, "&Edit"),
        menu(COPY, ControlType::MenuItemKind, "?COPY", -5, "&Copy", 11),
        menu(PASTE, ControlType::MenuItemKind, "?PASTE", -5, "&Paste", 12),
        menu(EXIT, ControlType::MenuItemKind, "?EXIT", -2, "E&xit", 15),
    };
    rt::AddWindowDefinition(std::move(window));
}

std::string controlName(int number)
{
    static const std::map<int, std::string> names = {
        {0, "window"},    {NAME, "NAME"}, {AGREE, "AGREE"},   {OK, "OK"},       {ASK, "ASK"},
        {ITEMS, "ITEMS"}, {HOT, "HOT"},   {CANCEL, "CANCEL"}, {HELLO, "HELLO"},
    };
    auto found = names.find(number);
    return found == names.end() ? std::to_string(number) : found->second;
}

std::string eventName(int event)
{
    static const std::map<int, std::string> names = {
        {EVENT::Accepted, "Accepted"}, {EVENT::NewSelection, "NewSelection"}, {EVENT::Selected, "Selected"},
        {EVENT::MouseIn, "MouseIn"},   {EVENT::MouseOut, "MouseOut"},         {EVENT::MouseMove, "MouseMove"},
        {EVENT::MouseUp, "MouseUp"},   {EVENT::OpenWindow, "OpenWindow"},     {EVENT::CloseWindow, "CloseWindow"},
        {EVENT::Sized, "Sized"},       {EVENT::LoseFocus, "LoseFocus"},       {EVENT::GainFocus, "GainFocus"},
        {EVENT::AlertKey, "AlertKey"}, {EVENT::PreAlert, "PreAlert"},
    };
    auto found = names.find(event);
    return found == names.end() ? std::to_string(event) : found->second;
}

} // namespace

TestProgram::TestProgram()
{
    addDefinition();
}

std::function<void()> TestProgram::main()
{
    return [this] { run(); };
}

void TestProgram::run()
{
    auto queue = rt::NewQueue(itemLayout());
    for (int i = 1; i <= ItemCount; ++i) {
        Item& item = queue->bufferAs<Item>();
        item.id = i;
        item.name = "Item " + std::to_string(i);
        queue->AppendQueueEntry();
    }
    std::vector<rt::Binding> bindings = {
        rt::FieldRef(rt::FieldType::CString, std::as_writable_bytes(std::span(m_name.bytes))),
        rt::FieldRef(rt::FieldType::Long, std::as_writable_bytes(std::span(&m_agree, 1))),
        queue.get(),
    };
    auto window = rt::NewWindow("headless$test", "MAIN", std::move(bindings));
    rt::OpenWindowObject(*window);
    // Every left press on the list raises an alert, so the log shows where each press landed.
    window->control(ITEMS)->setAlert(1, KEY::MouseLeft);
    while (window->nextEvent()) {
        const int event = rt::CurrentEvent();
        const int control = rt::EventControl();
        std::string entry = eventName(event) + " " + controlName(control);
        if (control == ITEMS) {
            entry += " press " + rt::GetProperty(ITEMS, PROP::PressRow) + "," +
                     rt::GetProperty(ITEMS, PROP::PressColumn) + "," + rt::GetProperty(ITEMS, PROP::PressZone);
        }
        record(entry);
        if (event != EVENT::Accepted) {
            continue;
        }
        if (control == ASK) {
            const int answer = rt::ShowMessage("Delete the item?", "Confirm", rt::ICON::Question,
                                               rt::BUTTON::Yes | rt::BUTTON::No, rt::BUTTON::No);
            record("answer " + std::string(rt::ButtonName(answer)));
        } else if (control == HELLO) {
            rt::ShowMessage("Hello there", "Greeting");
        } else if (control == OK && onOk) {
            onOk();
        } else if (control == CANCEL) {
            break;
        }
    }
    rt::CloseWindowObject(window);
}

} // namespace headless_test

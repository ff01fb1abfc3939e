// The rich-text test program's window definition and its window loop.
#include "RichTextProgram.h"

#include "platform/runtime/EventFunctions.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/RecordLayout.h"
#include "platform/runtime/WindowFunctions.h"
#include "tests/support/ControlDefinitions.h"

#include <span>

namespace headless_test {

namespace {

using testing_support::control;
using testing_support::menu;

void addDefinition()
{
    using rt::ControlType;
    rt::WindowDefinition window;
    window.resourceKey = "headless$rich";
    window.name = "RICH";
    window.caption = rich::Caption;
    window.at = rt::Rect{10, 10, 240, 160};

    auto body = control(rich::BODY, ControlType::TEXT, "?BODY", {5, 5, 150, 60});
    body.bindsVariable = true;
    body.richText = true;
    auto notes = control(rich::NOTES, ControlType::TEXT, "?NOTES", {5, 70, 150, 30});
    notes.bindsVariable = true;
    notes.richText = true;
    notes.readOnly = true;
    window.controls = {
        body,
        notes,
        control(rich::BOLD, ControlType::BUTTON, "?BOLD", {160, 5, 40, 14}, "Bold"),
        control(rich::FIND, ControlType::BUTTON, "?FIND", {160, 25, 40, 14}, "Find"),
        control(rich::NEWBODY, ControlType::BUTTON, "?NEWBODY", {160, 45, 40, 14}, "New body"),
        control(rich::CLOSE, ControlType::BUTTON, "?CLOSE", {160, 120, 40, 14}, "Close"),
        control(rich::REPLACE, ControlType::BUTTON, "?REPLACE", {160, 65, 40, 14}, "Replace"),
    };
    window.menus = {
        menu(-1, ControlType::MENU, "?MENUBAR", 0, ""),
        menu(-2, ControlType::MENU, "?EDITMENU", -1, "&Edit"),
        menu(rich::COPY, ControlType::MenuItemKind, "?COPY", -2, "&Copy", 11),
        menu(rich::PASTE, ControlType::MenuItemKind, "?PASTE", -2, "&Paste", 12),
    };
    rt::AddWindowDefinition(std::move(window));

    rt::WindowDefinition replace;
    replace.resourceKey = "headless$rich";
    replace.name = "REPLACE";
    replace.caption = rich::ReplaceCaption;
    replace.at = rt::Rect{30, 30, 100, 40};
    replace.controls = {
        control(rich::ALL, ControlType::BUTTON, "?ALL", {5, 5, 40, 14}, "All"),
        control(rich::DONE, ControlType::BUTTON, "?DONE", {50, 5, 40, 14}, "Done"),
    };
    rt::AddWindowDefinition(std::move(replace));
}

std::string flag(bool value)
{
    return value ? "1" : "0";
}

} // namespace

RichTextProgram::RichTextProgram()
{
    addDefinition();
}

std::function<void()> RichTextProgram::main()
{
    return [this] { run(); };
}

// A dialog of the form's own thread that edits the form's box while it lies over the form.
void RichTextProgram::replaceWindow(const rt::Window& form)
{
    auto window = rt::NewWindow("headless$rich", "REPLACE", {});
    rt::OpenWindowObject(*window);
    while (window->nextEvent()) {
        if (rt::CurrentEvent() != EVENT::Accepted) {
            continue;
        }
        if (rt::EventControl() == rich::ALL) {
            rt::RichCommand command;
            command.action = rt::RichAction::ReplaceAll;
            command.text = "fox";
            command.replacement = "wolf";
            record("replaced " + std::to_string(rt::RichTextCommand(form, rich::BODY, command).count));
        } else if (rt::EventControl() == rich::DONE) {
            break;
        }
    }
    rt::CloseWindowObject(window);
}

void RichTextProgram::run()
{
    m_notes = "Read only notes";
    std::vector<rt::Binding> bindings = {
        rt::FieldRef(rt::FieldType::CString, std::as_writable_bytes(std::span(m_body.bytes))),
        rt::FieldRef(rt::FieldType::CString, std::as_writable_bytes(std::span(m_notes.bytes))),
    };
    auto window = rt::NewWindow("headless$rich", "RICH", std::move(bindings));
    rt::OpenWindowObject(*window);
    while (window->nextEvent()) {
        const int event = rt::CurrentEvent();
        const int control = rt::EventControl();
        if (event == EVENT::NewSelection && control == rich::BODY) {
            const rt::RichSelection look = rt::RichTextSelection(*window, rich::BODY);
            record("look " + std::to_string(look.start) + ".." + std::to_string(look.end) + " bold=" + flag(look.bold) +
                   " undo=" + flag(look.canUndo));
        }
        if (event != EVENT::Accepted) {
            continue;
        }
        if (control == rich::BOLD) {
            rt::RichCommand command;
            command.action = rt::RichAction::Bold;
            command.number = rt::RichTextSelection(*window, rich::BODY).bold ? 0 : 1;
            record("bold done=" + flag(rt::RichTextCommand(*window, rich::BODY, command).done));
        } else if (control == rich::FIND) {
            rt::RichCommand command;
            command.action = rt::RichAction::Find;
            command.text = "fox";
            record("find done=" + flag(rt::RichTextCommand(*window, rich::BODY, command).done));
        } else if (control == rich::NEWBODY) {
            m_body = rich::SecondBody;
            rt::RedisplayControls(rich::BODY);
        } else if (control == rich::REPLACE) {
            replaceWindow(*window);
        } else if (control == rich::CLOSE) {
            break;
        }
    }
    rt::CloseWindowObject(window);
}

} // namespace headless_test

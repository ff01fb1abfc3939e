// The paged test program's window definition and its window loop.
#include "PagesProgram.h"

#include "platform/runtime/Control.h"
#include "platform/runtime/EventFunctions.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/FixedText.h"
#include "platform/runtime/ListState.h"
#include "platform/runtime/Process.h"
#include "platform/runtime/Queue.h"
#include "platform/runtime/RecordLayout.h"
#include "platform/runtime/WindowFunctions.h"
#include "tests/support/ControlDefinitions.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

namespace headless_test::pages {

namespace {

using testing_support::control;

struct Row {
    std::int32_t id;
    rt::String<20> name;
};

rt::RecordLayout rowLayout()
{
    return rt::RecordLayout::Builder(sizeof(Row))
        .field("ROW:ID", rt::FieldType::Long, offsetof(Row, id), sizeof(Row::id))
        .field("ROW:NAME", rt::FieldType::String, offsetof(Row, name), sizeof(Row::name))
        .build();
}

void addDefinition()
{
    using rt::ControlType;
    rt::WindowDefinition window;
    window.resourceKey = "headless$pages";
    window.name = "PAGES";
    window.caption = Caption;
    window.at = rt::Rect{10, 10, 160, 150};

    auto note = control(NOTE, ControlType::ENTRY, "?NOTE", {5, 5, 80, 10});
    note.bindsVariable = true;
    note.picture = "@s20@";
    auto rows = control(ROWS, ControlType::LIST, "?ROWS", {5, 20, 120, 100});
    rows.bindsVariable = true;
    rows.format = "30L(2)|M~Id~@n3@#1#60L(2)|M~Name~@s20@#2#";
    rows.vscroll = true;
    rows.immediate = true;
    window.controls = {
        note,
        rows,
        control(TWIN, ControlType::BUTTON, "?TWIN", {5, 125, 50, 14}, "Twin"),
        control(CLOSE, ControlType::BUTTON, "?CLOSE", {100, 125, 50, 14}, "Close"),
    };
    rt::AddWindowDefinition(std::move(window));
}

// Fills the queue with the page that starts at `first`.
void fill(rt::Queue& queue, int first)
{
    queue.EmptyQueue();
    for (int id = first; id < first + PageRows && id <= RowCount; ++id) {
        Row& row = queue.bufferAs<Row>();
        row.id = id;
        row.name = "Row " + std::to_string(id);
        queue.AppendQueueEntry();
    }
}

void runWindow()
{
    auto queue = rt::NewQueue(rowLayout());
    rt::CString<21> note;
    int first = 1;
    fill(*queue, first);
    std::vector<rt::Binding> bindings = {
        rt::FieldRef(rt::FieldType::CString, std::as_writable_bytes(std::span(note.bytes))),
        queue.get(),
    };
    auto window = rt::NewWindow("headless$pages", "PAGES", std::move(bindings));
    rt::OpenWindowObject(*window);
    while (window->nextEvent()) {
        const int event = rt::CurrentEvent();
        const int number = rt::EventControl();
        if (number == ROWS && (event == EVENT::ScrollDown || event == EVENT::ScrollUp)) {
            // Three rows on past the page's end, letting as many go at its other end.
            const bool down = event == EVENT::ScrollDown;
            const int next = std::clamp(first + (down ? 3 : -3), 1, std::max(1, RowCount - PageRows + 1));
            if (next != first) {
                first = next;
                fill(*queue, first);
                rt::Control* list = window->control(ROWS);
                list->list->scrollTo(*list, down ? PageRows : 1);
                window->markChanged();
            }
        } else if (event == EVENT::Accepted && number == TWIN) {
            rt::StartThread(runWindow);
        } else if (event == EVENT::Accepted && number == CLOSE) {
            break;
        }
    }
    rt::CloseWindowObject(window);
}

} // namespace

std::function<void()> Program()
{
    static const bool defined = (addDefinition(), true);
    (void)defined;
    return runWindow;
}

} // namespace headless_test::pages

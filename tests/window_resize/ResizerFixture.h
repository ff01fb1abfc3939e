// A resizable test window on the runtime's main thread with a resizer derived the way a procedure derives
// one: strategies given by the test, settings kept in memory. Places are set in pixels directly on the
// model so that the numbers in the tests are the resizer's own.
#pragma once

#include "platform/runtime/Control.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/Process.h"
#include "platform/runtime/Window.h"
#include "platform/runtime/WindowFunctions.h"
#include "tests/support/ControlDefinitions.h"
#include "tests/support/RecordingBackend.h"
#include "tests/support/Watchdog.h"
#include "window_resize/Tolvane.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace resize_testing {

enum Controls { First = 1, Second = 2, Third = 3, Sheet = 4, ShownTab = 5, OtherTab = 6, OnOtherTab = 7 };

// The tests' own event, posted behind the events they wait for.
inline constexpr int EndOfBatch = 0x7F00;

struct Strategy {
    int control;
    int x, y, w, h;
};

class TestResizer : public resize::Tolvane {
public:
    void SetStrategies() override
    {
        for (const Strategy& strategy : strategies) {
            SetStrategy(strategy.control, static_cast<std::uint8_t>(strategy.x), static_cast<std::uint8_t>(strategy.y),
                        static_cast<std::uint8_t>(strategy.w), static_cast<std::uint8_t>(strategy.h));
        }
    }
    void GetSetting(std::string_view section, std::string_view entry, std::int32_t& value) override
    {
        auto found = settings.find(std::string(section) + "/" + std::string(entry));
        if (found != settings.end()) {
            value = std::stoi(found->second);
        }
    }
    void PutSetting(std::string_view section, std::string_view entry, std::string_view value) override
    {
        settings[std::string(section) + "/" + std::string(entry)] = std::string(value);
        ++writes;
    }
    void Resize() override
    {
        ++passes;
        resize::Tolvane::Resize();
    }

    std::vector<Strategy> strategies;
    std::map<std::string, std::string> settings;
    int writes = 0;
    int passes = 0;
};

inline void addTestWindow()
{
    using rt::ControlType;
    using testing_support::control;
    using testing_support::tab;
    rt::WindowDefinition window;
    window.resourceKey = "resize$test";
    window.name = "WINDOW";
    window.caption = "Resize";
    window.at = rt::Rect{0, 0, 200, 150};
    window.resizable = true;
    auto onTab = control(OnOtherTab, ControlType::BUTTON, "?ONTAB", {10, 10, 20, 10});
    onTab.parent = OtherTab;
    window.controls = {control(First, ControlType::BUTTON, "?FIRST", {10, 10, 20, 10}),
                       control(Second, ControlType::BUTTON, "?SECOND", {40, 10, 20, 10}),
                       control(Third, ControlType::BUTTON, "?THIRD", {70, 10, 20, 10}),
                       control(Sheet, ControlType::SHEET, "?SHEET", {0, 40, 100, 60}),
                       tab(ShownTab, Sheet),
                       tab(OtherTab, Sheet),
                       onTab};
    rt::AddWindowDefinition(std::move(window));
}

// Runs `work` on a runtime thread with the test window open and given the outer size `outer` in pixels.
inline void withWindow(rt::Rect outer, const std::function<void(rt::Window&)>& work)
{
    addTestWindow();
    testing_support::RecordingBackend backend;
    testing_support::Watchdog watchdog("resizer window");
    rt::RunProcess(backend, [&] {
        auto window = rt::NewWindow("resize$test", "WINDOW");
        rt::OpenWindowObject(*window);
        window->outer = outer;
        work(*window);
        rt::CloseWindowObject(window);
    });
}

// Lets the window's loop deliver what is pending, handing every event to the resizer first, as the owner
// does; returns the events seen, until no more arrive.
inline std::vector<int> pump(rt::Window& window, resize::Tolvane& resizer)
{
    std::vector<int> seen;
    for (;;) {
        window.post(EndOfBatch);
        bool more = false;
        while (window.nextEvent()) {
            const int event = window.currentEvent().event;
            if (event == EndOfBatch) {
                break;
            }
            more = true;
            seen.push_back(event);
            resizer.HandleEvent();
        }
        if (!more) {
            return seen;
        }
    }
}

// The user drags the window's border to this outer size.
inline void drag(rt::Window& window, int width, int height)
{
    window.handleInput(rt::PlaceInput{{window.outer.x, window.outer.y, width, height}, false, false});
}

inline resize::RECT edges(const rt::Rect& at)
{
    return {at.x, at.y, at.x + at.width, at.y + at.height};
}

} // namespace resize_testing

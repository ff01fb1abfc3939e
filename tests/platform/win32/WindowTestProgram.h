// A frame holding a resizable window with a button, and a sheet whose second tab holds another button, run
// on a runtime thread for the window-function tests.
#pragma once

#include "platform/runtime/Process.h"
#include "platform/runtime/Window.h"
#include "platform/runtime/WindowFunctions.h"
#include "tests/support/ControlDefinitions.h"
#include "tests/support/RecordingBackend.h"
#include "tests/support/Watchdog.h"

#include <functional>

namespace win32_testing {

enum Controls { Button = 1, Sheet = 2, FirstTab = 3, SecondTab = 4, ButtonOnSecondTab = 5 };

inline void addWindows()
{
    using rt::ControlType;
    using testing_support::control;
    using testing_support::tab;
    rt::WindowDefinition frame;
    frame.resourceKey = "w32$frame";
    frame.name = "FRAME";
    frame.caption = "Frame";
    frame.at = rt::Rect{20, 16, 400, 240};
    rt::AddWindowDefinition(std::move(frame));

    rt::WindowDefinition child;
    child.resourceKey = "w32$child";
    child.name = "CHILD";
    child.caption = "Child";
    child.at = rt::Rect{8, 8, 200, 120};
    child.resizable = true;
    auto onTab = control(ButtonOnSecondTab, ControlType::BUTTON, "?HIDDEN", {20, 60, 40, 14}, "Hidden");
    onTab.parent = SecondTab;
    child.controls = {control(Button, ControlType::BUTTON, "?OK", {10, 10, 40, 14}, "OK"),
                      control(Sheet, ControlType::SHEET, "?SHEET", {4, 40, 150, 60}), tab(FirstTab, Sheet),
                      tab(SecondTab, Sheet), onTab};
    rt::AddWindowDefinition(std::move(child));
}

// Runs `work` on the runtime's main thread with the frame open and the child open inside it.
inline void withChildInFrame(const std::function<void(rt::Window& frame, rt::Window& child)>& work)
{
    addWindows();
    testing_support::RecordingBackend backend;
    testing_support::Watchdog watchdog("window functions");
    rt::RunProcess(backend, [&] {
        auto frame = rt::NewApplicationFrame("w32$frame", "FRAME");
        rt::OpenWindowObject(*frame);
        auto child = rt::NewMdiChildWindow("w32$child", "CHILD");
        rt::OpenWindowObject(*child);
        work(*frame, *child);
        rt::CloseWindowObject(child);
        rt::CloseWindowObject(frame);
    });
}

} // namespace win32_testing

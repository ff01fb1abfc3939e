// The process: module hooks, the runtime's threads, and the program's start and end.
#pragma once

#include "Geometry.h"

#include <cstddef>
#include <functional>
#include <string>

namespace rt {

class Backend;

struct ModuleHooks {
    std::string name;
    int priority = 5; // modules are set up from 255 down; equal priorities in registration order
    std::function<void()> prepareThread;
    std::function<void()> setup;
    std::function<void()> threadStart;
    std::function<void()> threadEnd;
    std::function<void()> end;
};

// Adds a module to the module table. Call before RunProcess, in the order of the table.
void RegisterModule(ModuleHooks hooks);

// Runs the program: sets the modules up on the runtime's main thread, calls `programMain`, closes the
// main thread's windows when it returns, waits for every other runtime thread and runs the end hooks.
// The calling OS thread runs the backend meanwhile. Returns when everything has ended.
void RunProcess(Backend& backend, std::function<void()> programMain);

// Starts `procedure` on a new runtime thread. It begins when the calling thread next waits for a
// message (at once when the caller is not a runtime thread). The stack is at least the platform's
// normal stack, never smaller than requested. Returns the new thread's number.
int StartThread(std::function<void()> procedure, std::size_t stackBytes = 0);

// The backend of the running process; null outside RunProcess.
Backend* CurrentBackend();

// The part of the screen that windows may use, in pixels: the backend's, or 1280 by 1024 without one.
Rect ScreenArea();
// The longest time between the presses of a double click, in milliseconds: the backend's, or 500.
int DoubleClickTime();

// Forgets every registered module (tests that run several processes in one program).
void ResetModules();

// For a program given up on while its threads still work (a runtime thread cannot be stopped from
// outside): from this call on, an exit of the OS process while a runtime thread still runs flushes the C
// streams and ends the process at once with status 1, instead of destroying the static objects that the
// thread may still use; an exit after every runtime thread has ended runs as usual. Exit handlers run in
// the reverse order of their making, so this covers the static objects that exist when it is called: call it
// when giving up, not before.
void KeepStaticsForRunningThreadsAtExit();

} // namespace rt

#include "EventQueue.h"
#include "Geometry.h"

namespace rt {

// Delivers a message to the queue of runtime thread `thread`; false when no such thread runs.
bool PostToThread(int thread, Message message);

// Sends the user's input for a window to the thread that owns it; dropped when the window is gone.
void SendInput(WindowId window, InputMessage input);

// Records which thread owns an open window, for SendInput.
void RegisterWindowOwner(WindowId window, int thread, bool insideFrame);
void UnregisterWindowOwner(WindowId window);

// The application frame of the process (0: none) and the windows inside it.
void SetApplicationFrame(WindowId frame);
WindowId ApplicationFrame();
void PostToMdiChildren(int event);
// Where the application frame's client area, which holds the windows inside the frame, lies on the screen
// (pixels). Kept by the frame's thread, read by any.
void SetFrameClientArea(const Rect& area);
Rect FrameClientArea();

// True when every runtime thread waits for a message with none queued, or waits for the backend
// (`waitsForBackend` tells that of a thread number), and no thread is starting. Test drivers use it to
// know that the program has taken all input.
bool RuntimeIsIdle(const std::function<bool(int thread)>& waitsForBackend);

// The window that has the user's focus; the one that loses it receives EVENT:LoseFocus.
void ActivateWindow(WindowId window);
// The window that has the user's focus; 0 when none.
WindowId ActiveWindow();

// Closing the application frame (its close box, File > Exit) first asks every window inside it, one thread
// at a time and the front window of each first, to close through its own close road, as the user's close
// request would. True when no window is left to ask: the frame may close now. Otherwise false: the frame
// stays, and gets EVENT:CloseWindow again once every window has closed; a window the user keeps open ends
// the asking and the program keeps running. Called on the frame's thread.
bool AskWindowsInsideFrameToClose();
// A window asked by the frame closed (true) or stayed open (false); called on that window's thread.
void ExitCloseAnswered(bool closed);
// True on a runtime thread that the program's end waits for: the frame's close asks this thread's windows
// to close, or the main thread has ended its program and waits for this one. Long work that cannot take
// messages meanwhile asks it, so that it can stop and let the thread answer.
bool ThreadAskedToEnd();

} // namespace rt

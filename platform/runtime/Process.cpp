// Module table, thread registry and the start and end of the process and of each runtime thread.
#include "Process.h"

#include "Backend.h"
#include "Events.h"
#include "PerThread.h"
#include "RuntimeThread.h"
#include "Window.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace rt {

namespace detail {
PerThreadCopies& perThreadCopies()
{
    thread_local PerThreadCopies copies;
    return copies;
}
} // namespace detail

namespace {

// The platform's normal stack: C++ GUI code needs far more than small requests ask for.
constexpr std::size_t NormalStack = 8 * 1024 * 1024;

struct Registry {
    std::mutex mutex;
    std::condition_variable threadEnded;
    std::vector<ModuleHooks> modules; // in table order
    std::map<int, RuntimeThread*> threads;
    struct Owner {
        int thread = 0;
        bool insideFrame = false;
    };
    std::unordered_map<WindowId, Owner> windowOwners;
    WindowId frame = 0;
    Rect frameClientArea;
    WindowId activeWindow = 0;
    int nextThreadNumber = 1;
    int otherThreadsRunning = 0;
    int liveThreads = 0; // of every process run here, ended or given up on, the main threads included
    bool processRunning = false;
    bool mainWaitsForThreads = false; // the main thread has ended its program and waits for the others
    int mainThread = 0;
    Backend* backend = nullptr;
    // The frame's Exit asks the windows inside the frame to close, one thread at a time.
    bool exitAsking = false;
    int exitThread = 0;      // the thread being asked
    int exitFrameThread = 0; // the frame's thread, told when every window has closed
};

// Never destroyed: detached runtime threads may still signal it while the process exits.
Registry& registry()
{
    static Registry* instance = new Registry;
    return *instance;
}

thread_local RuntimeThread* currentThread = nullptr;

// Modules in the order their set-up runs: priority 255 down, equal priorities in table order.
std::vector<const ModuleHooks*> modulesInSetupOrder()
{
    std::vector<const ModuleHooks*> ordered;
    for (const auto& module : registry().modules) {
        ordered.push_back(&module);
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const ModuleHooks* a, const ModuleHooks* b) { return a->priority > b->priority; });
    return ordered;
}

void runHook(const std::function<void()>& hook, const std::string& module, const char* what)
{
    if (!hook) {
        return;
    }
    try {
        hook();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "varida: the %s of module %s failed: %s\n", what, module.c_str(), error.what());
    }
}

void runProcedure(const std::function<void()>& procedure)
{
    try {
        procedure();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "varida: a procedure ended with an error: %s\n", error.what());
    }
}

void closeWindowsOf(RuntimeThread& thread)
{
    while (!thread.windows().empty()) {
        thread.windows().back()->close();
    }
}

void registerThread(RuntimeThread& thread)
{
    std::lock_guard lock(registry().mutex);
    registry().threads[thread.number()] = &thread;
}

void unregisterThread(RuntimeThread& thread)
{
    std::lock_guard lock(registry().mutex);
    registry().threads.erase(thread.number());
}

struct StartGate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;

    void release()
    {
        {
            std::lock_guard lock(mutex);
            open = true;
        }
        opened.notify_all();
    }
    void wait()
    {
        std::unique_lock lock(mutex);
        opened.wait(lock, [this] { return open; });
    }
};

struct ThreadStart {
    int number = 0;
    bool isMain = false;
    std::string helpFile;
    std::function<void()> procedure;
    std::shared_ptr<StartGate> gate;
};

void waitForOtherThreads()
{
    std::unique_lock lock(registry().mutex);
    registry().mainWaitsForThreads = true;
    registry().threadEnded.wait(lock, [] { return registry().otherThreadsRunning == 0; });
    registry().mainWaitsForThreads = false;
}

void* threadMain(void* argument)
{
    std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(argument));
    start->gate->wait();
    {
        RuntimeThread thread(start->number);
        thread.setHelpFile(start->helpFile);
        RuntimeThread::setCurrent(&thread);
        registerThread(thread);
        const auto modules = modulesInSetupOrder();
        for (const auto* module : modules) {
            runHook(module->prepareThread, module->name, "thread preparation");
            if (start->isMain) {
                runHook(module->setup, module->name, "set-up");
            }
            runHook(module->threadStart, module->name, "thread start-up");
        }
        runProcedure(start->procedure);
        closeWindowsOf(thread);
        // Threads that were started but never saw their starter wait must still run.
        thread.releaseHeldStarts();
        if (start->isMain) {
            waitForOtherThreads();
        }
        for (auto it = modules.rbegin(); it != modules.rend(); ++it) {
            runHook((*it)->threadEnd, (*it)->name, "thread end");
        }
        if (start->isMain) {
            for (auto it = modules.rbegin(); it != modules.rend(); ++it) {
                runHook((*it)->end, (*it)->name, "end");
            }
        }
        unregisterThread(thread);
        RuntimeThread::setCurrent(nullptr);
    }
    detail::perThreadCopies().copies.clear();
    // Signalled under the lock: once it is released this thread touches nothing shared.
    std::lock_guard lock(registry().mutex);
    if (start->isMain) {
        registry().processRunning = false;
    } else {
        --registry().otherThreadsRunning;
    }
    --registry().liveThreads;
    registry().threadEnded.notify_all();
    return nullptr;
}

int launchThread(std::function<void()> procedure, std::size_t stackBytes, bool isMain)
{
    auto gate = std::make_shared<StartGate>();
    auto start = std::make_unique<ThreadStart>();
    start->isMain = isMain;
    start->procedure = std::move(procedure);
    start->gate = gate;
    RuntimeThread* starter = RuntimeThread::current();
    if (starter != nullptr) {
        start->helpFile = starter->helpFile();
    }
    {
        std::lock_guard lock(registry().mutex);
        start->number = registry().nextThreadNumber++;
        if (isMain) {
            registry().mainThread = start->number;
        } else {
            ++registry().otherThreadsRunning;
        }
        ++registry().liveThreads;
    }
    const int number = start->number;

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, std::max(stackBytes, NormalStack));
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t handle;
    const int failed = pthread_create(&handle, &attributes, threadMain, start.get());
    pthread_attr_destroy(&attributes);
    if (failed != 0) {
        {
            std::lock_guard lock(registry().mutex);
            if (!isMain) {
                --registry().otherThreadsRunning;
            }
            --registry().liveThreads;
        }
        registry().threadEnded.notify_all();
        std::fprintf(stderr, "varida: could not start a thread (error %d)\n", failed);
        return 0;
    }
    start.release(); // the thread owns it now
    if (!isMain && starter != nullptr) {
        starter->holdStart([gate] { gate->release(); });
    } else {
        gate->release();
    }
    return number;
}

void endAtOnceWhileThreadsRun()
{
    int running = 0;
    {
        std::lock_guard lock(registry().mutex);
        running = registry().liveThreads;
    }
    if (running == 0) {
        return;
    }
    std::fprintf(stderr, "varida: the process ends while %d runtime thread(s) still run\n", running);
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
}

} // namespace

void KeepStaticsForRunningThreadsAtExit()
{
    // Made again at every call, so that it also runs ahead of the static objects made since the last one.
    std::atexit(endAtOnceWhileThreadsRun);
}

RuntimeThread* RuntimeThread::current()
{
    return currentThread;
}

void RuntimeThread::setCurrent(RuntimeThread* thread)
{
    currentThread = thread;
}

void RuntimeThread::addWindow(Window* window)
{
    m_windows.push_back(window);
}

void RuntimeThread::removeWindow(Window* window)
{
    std::erase(m_windows, window);
}

Window* RuntimeThread::findWindow(WindowId id) const
{
    for (Window* window : m_windows) {
        if (window->id() == id) {
            return window;
        }
    }
    return nullptr;
}

void RuntimeThread::releaseHeldStarts()
{
    auto held = std::move(m_heldStarts);
    m_heldStarts.clear();
    for (auto& release : held) {
        release();
    }
}

void RegisterModule(ModuleHooks hooks)
{
    std::lock_guard lock(registry().mutex);
    registry().modules.push_back(std::move(hooks));
}

void ResetModules()
{
    std::lock_guard lock(registry().mutex);
    registry().modules.clear();
}

Backend* CurrentBackend()
{
    std::lock_guard lock(registry().mutex);
    return registry().backend;
}

Rect ScreenArea()
{
    Backend* backend = CurrentBackend();
    return backend != nullptr ? backend->screenArea() : Rect{0, 0, 1280, 1024};
}

int DoubleClickTime()
{
    Backend* backend = CurrentBackend();
    return backend != nullptr ? backend->doubleClickTime() : 500;
}

int StartThread(std::function<void()> procedure, std::size_t stackBytes)
{
    return launchThread(std::move(procedure), stackBytes, false);
}

void RunProcess(Backend& backend, std::function<void()> programMain)
{
    {
        std::lock_guard lock(registry().mutex);
        registry().backend = &backend;
        registry().processRunning = true;
    }
    if (launchThread(std::move(programMain), 0, true) != 0) {
        std::thread watcher([&backend] {
            std::unique_lock lock(registry().mutex);
            registry().threadEnded.wait(lock, [] { return !registry().processRunning; });
            lock.unlock();
            backend.quit();
        });
        backend.run();
        watcher.join();
    }
    std::lock_guard lock(registry().mutex);
    registry().backend = nullptr;
    registry().processRunning = false;
}

} // namespace rt

namespace rt {

bool PostToThread(int thread, Message message)
{
    std::lock_guard lock(registry().mutex);
    auto found = registry().threads.find(thread);
    if (found == registry().threads.end()) {
        return false;
    }
    found->second->queue().post(std::move(message));
    return true;
}

void SendInput(WindowId window, InputMessage input)
{
    std::lock_guard lock(registry().mutex);
    auto owner = registry().windowOwners.find(window);
    if (owner == registry().windowOwners.end()) {
        return;
    }
    auto thread = registry().threads.find(owner->second.thread);
    if (thread != registry().threads.end()) {
        thread->second->queue().post(InputForWindow{window, std::move(input)});
    }
}

void RegisterWindowOwner(WindowId window, int thread, bool insideFrame)
{
    std::lock_guard lock(registry().mutex);
    registry().windowOwners[window] = {thread, insideFrame};
}

void UnregisterWindowOwner(WindowId window)
{
    std::lock_guard lock(registry().mutex);
    registry().windowOwners.erase(window);
    if (registry().activeWindow == window) {
        registry().activeWindow = 0;
    }
}

void SetApplicationFrame(WindowId frame)
{
    std::lock_guard lock(registry().mutex);
    registry().frame = frame;
}

WindowId ApplicationFrame()
{
    std::lock_guard lock(registry().mutex);
    return registry().frame;
}

void SetFrameClientArea(const Rect& area)
{
    std::lock_guard lock(registry().mutex);
    registry().frameClientArea = area;
}

Rect FrameClientArea()
{
    std::lock_guard lock(registry().mutex);
    return registry().frameClientArea;
}

void PostToMdiChildren(int event)
{
    std::lock_guard lock(registry().mutex);
    for (const auto& [window, owner] : registry().windowOwners) {
        if (!owner.insideFrame) {
            continue;
        }
        auto thread = registry().threads.find(owner.thread);
        if (thread != registry().threads.end()) {
            thread->second->queue().post(PostedEvent{event, 0, window});
        }
    }
}

WindowId ActiveWindow()
{
    std::lock_guard lock(registry().mutex);
    return registry().activeWindow;
}

namespace {

// Under the registry lock: the lowest-numbered thread other than `except` that owns a window inside the
// frame; 0 when there is none.
int threadWithWindowInsideFrame(int except)
{
    int found = 0;
    for (const auto& [window, owner] : registry().windowOwners) {
        if (owner.insideFrame && owner.thread != except && (found == 0 || owner.thread < found)) {
            found = owner.thread;
        }
    }
    return found;
}

// Under the registry lock: asks the thread's front window to close as the user's close request would.
void askThreadToClose(int thread)
{
    auto found = registry().threads.find(thread);
    if (found == registry().threads.end()) {
        return;
    }
    found->second->queue().post(ThreadCall{[] {
        RuntimeThread* self = RuntimeThread::current();
        Window* front = self != nullptr ? self->activeWindow() : nullptr;
        if (front == nullptr) {
            ExitCloseAnswered(true);
        } else {
            front->requestClose(true);
        }
    }});
}

} // namespace

bool AskWindowsInsideFrameToClose()
{
    RuntimeThread* self = RuntimeThread::current();
    std::lock_guard lock(registry().mutex);
    if (registry().exitAsking) {
        return false;
    }
    const int caller = self != nullptr ? self->number() : 0;
    const int next = threadWithWindowInsideFrame(caller);
    if (next == 0) {
        return true;
    }
    registry().exitAsking = true;
    registry().exitThread = next;
    registry().exitFrameThread = caller;
    askThreadToClose(next);
    return false;
}

void ExitCloseAnswered(bool closed)
{
    RuntimeThread* self = RuntimeThread::current();
    std::lock_guard lock(registry().mutex);
    if (!registry().exitAsking || self == nullptr || registry().exitThread != self->number()) {
        return;
    }
    if (!closed) {
        // The user keeps this window open: the program keeps running.
        registry().exitAsking = false;
        return;
    }
    // The windows under the one that closed are asked next, then the other threads' windows.
    if (!self->windows().empty()) {
        askThreadToClose(self->number());
        return;
    }
    const int next = threadWithWindowInsideFrame(registry().exitFrameThread);
    if (next != 0) {
        registry().exitThread = next;
        askThreadToClose(next);
        return;
    }
    registry().exitAsking = false;
    auto frameThread = registry().threads.find(registry().exitFrameThread);
    if (frameThread != registry().threads.end() && registry().frame != 0) {
        frameThread->second->queue().post(PostedEvent{EVENT::CloseWindow, 0, registry().frame});
    }
}

bool ThreadAskedToEnd()
{
    RuntimeThread* self = RuntimeThread::current();
    if (self == nullptr) {
        return false;
    }
    std::lock_guard lock(registry().mutex);
    if (registry().exitAsking && registry().exitThread == self->number()) {
        return true;
    }
    return registry().mainWaitsForThreads && self->number() != registry().mainThread;
}

void ActivateWindow(WindowId window)
{
    std::lock_guard lock(registry().mutex);
    const WindowId previous = registry().activeWindow;
    if (previous == window) {
        return;
    }
    registry().activeWindow = window;
    auto owner = registry().windowOwners.find(previous);
    if (owner == registry().windowOwners.end()) {
        return;
    }
    auto thread = registry().threads.find(owner->second.thread);
    if (thread != registry().threads.end()) {
        thread->second->queue().post(PostedEvent{EVENT::LoseFocus, 0, previous});
    }
}

} // namespace rt

namespace rt {

bool RuntimeIsIdle(const std::function<bool(int thread)>& waitsForBackend)
{
    std::lock_guard lock(registry().mutex);
    const auto expected =
        static_cast<std::size_t>(registry().otherThreadsRunning + (registry().processRunning ? 1 : 0));
    if (registry().threads.size() != expected) {
        return false;
    }
    for (const auto& [number, thread] : registry().threads) {
        const bool waitsForThreads = registry().mainWaitsForThreads && number == registry().mainThread;
        if (!waitsForThreads && !thread->queue().idle() && !(waitsForBackend && waitsForBackend(number))) {
            return false;
        }
    }
    return true;
}

} // namespace rt

// One runtime thread: its number, its message queue and the windows it owns.
#pragma once

#include "EventQueue.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rt {

class Window;

class RuntimeThread {
public:
    explicit RuntimeThread(int number) : m_number(number) {}
    RuntimeThread(const RuntimeThread&) = delete;
    RuntimeThread& operator=(const RuntimeThread&) = delete;

    // The runtime thread the caller runs on; null on any other thread.
    static RuntimeThread* current();
    static void setCurrent(RuntimeThread* thread);

    int number() const { return m_number; }
    EventQueue& queue() { return m_queue; }

    const std::string& helpFile() const { return m_helpFile; }
    void setHelpFile(std::string name) { m_helpFile = std::move(name); }
    std::string& helpFileRef() { return m_helpFile; }

    // Open windows of this thread, the oldest first; the last one's event loop is the one running.
    const std::vector<Window*>& windows() const { return m_windows; }
    void addWindow(Window* window);
    void removeWindow(Window* window);
    Window* activeWindow() const { return m_windows.empty() ? nullptr : m_windows.back(); }
    Window* findWindow(WindowId id) const;

    // Threads started by this one wait until it waits for a message.
    void holdStart(std::function<void()> release) { m_heldStarts.push_back(std::move(release)); }
    void releaseHeldStarts();

private:
    int m_number;
    EventQueue m_queue;
    std::string m_helpFile;
    std::vector<Window*> m_windows;
    std::vector<std::function<void()>> m_heldStarts;
};

} // namespace rt

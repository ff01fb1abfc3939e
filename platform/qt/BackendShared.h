// What the runtime threads and the GUI thread share: the queue of windows to show or remove, the input
// each window's thread has taken, and the threads waiting for a dialog.
#pragma once

#include "platform/runtime/Snapshot.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace rt::qt {

// A window to show (with the input its thread had taken when it made the snapshot), or to remove (no
// snapshot).
struct WindowUpdate {
    WindowId window = 0;
    std::shared_ptr<const WindowSnapshot> snapshot;
    std::uint64_t taken = 0;
};

class BackendShared {
public:
    // Called on the window's thread. A newer snapshot replaces one of the same window still waiting. True
    // when the GUI thread has to be woken to take the updates.
    bool queueShow(std::shared_ptr<const WindowSnapshot> snapshot);
    bool queueRemove(WindowId window);
    // On the GUI thread: every update waiting, in order.
    std::vector<WindowUpdate> takeUpdates();
    bool updatesPending() const;

    // Input tracking: the window's thread records the last tracked input it has taken.
    void setTaken(WindowId window, std::uint64_t sequence);
    std::uint64_t taken(WindowId window) const;

    // Runtime threads waiting for a dialog's answer.
    void beginWait(int thread);
    void endWait(int thread);
    bool waiting(int thread) const;

    std::atomic<bool> quitRequested{false};

private:
    bool wake();

    mutable std::mutex m_mutex;
    std::vector<WindowUpdate> m_updates;
    bool m_wakePosted = false;
    std::unordered_map<WindowId, std::uint64_t> m_taken;
    std::map<int, int> m_waiting; // thread -> dialogs it waits for
};

} // namespace rt::qt

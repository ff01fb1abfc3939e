// The update queue between runtime threads and the GUI thread.
#include "BackendShared.h"

#include <algorithm>
#include <utility>

namespace rt::qt {

bool BackendShared::wake()
{
    if (m_wakePosted) {
        return false;
    }
    m_wakePosted = true;
    return true;
}

bool BackendShared::queueShow(std::shared_ptr<const WindowSnapshot> snapshot)
{
    const WindowId window = snapshot->id;
    std::lock_guard lock(m_mutex);
    const std::uint64_t taken = m_taken.count(window) != 0 ? m_taken.at(window) : 0;
    auto waiting = std::find_if(m_updates.begin(), m_updates.end(),
                                [window](const WindowUpdate& u) { return u.window == window && u.snapshot; });
    if (waiting != m_updates.end()) {
        waiting->snapshot = std::move(snapshot);
        waiting->taken = taken;
    } else {
        m_updates.push_back({window, std::move(snapshot), taken});
    }
    return wake();
}

bool BackendShared::queueRemove(WindowId window)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_updates, [window](const WindowUpdate& u) { return u.window == window; });
    m_updates.push_back({window, nullptr, 0});
    m_taken.erase(window);
    return wake();
}

std::vector<WindowUpdate> BackendShared::takeUpdates()
{
    std::lock_guard lock(m_mutex);
    m_wakePosted = false;
    return std::exchange(m_updates, {});
}

bool BackendShared::updatesPending() const
{
    std::lock_guard lock(m_mutex);
    return !m_updates.empty();
}

void BackendShared::setTaken(WindowId window, std::uint64_t sequence)
{
    std::lock_guard lock(m_mutex);
    std::uint64_t& taken = m_taken[window];
    taken = std::max(taken, sequence);
}

std::uint64_t BackendShared::taken(WindowId window) const
{
    std::lock_guard lock(m_mutex);
    auto found = m_taken.find(window);
    return found == m_taken.end() ? 0 : found->second;
}

void BackendShared::beginWait(int thread)
{
    std::lock_guard lock(m_mutex);
    ++m_waiting[thread];
}

void BackendShared::endWait(int thread)
{
    std::lock_guard lock(m_mutex);
    if (--m_waiting[thread] <= 0) {
        m_waiting.erase(thread);
    }
}

bool BackendShared::waiting(int thread) const
{
    std::lock_guard lock(m_mutex);
    return m_waiting.count(thread) != 0;
}

} // namespace rt::qt

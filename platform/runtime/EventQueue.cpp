#include "EventQueue.h"

namespace rt {

void EventQueue::post(Message message)
{
    {
        std::lock_guard lock(m_mutex);
        m_messages.push_back(std::move(message));
    }
    m_arrived.notify_one();
}

std::deque<Message> EventQueue::takeAll(std::optional<std::chrono::steady_clock::time_point> deadline)
{
    std::unique_lock lock(m_mutex);
    m_ownerWaiting = true;
    if (deadline) {
        m_arrived.wait_until(lock, *deadline, [this] { return !m_messages.empty(); });
    } else {
        m_arrived.wait(lock, [this] { return !m_messages.empty(); });
    }
    m_ownerWaiting = false;
    std::deque<Message> taken;
    taken.swap(m_messages);
    return taken;
}

std::deque<Message> EventQueue::takeWaiting()
{
    std::lock_guard lock(m_mutex);
    std::deque<Message> taken;
    taken.swap(m_messages);
    return taken;
}

} // namespace rt

namespace rt {

bool EventQueue::idle()
{
    std::lock_guard lock(m_mutex);
    return m_ownerWaiting && m_messages.empty();
}

} // namespace rt

// Keeps what the user changed on a widget (typed text, a window's place, a list's scrolling) from being
// overwritten by a snapshot the runtime made before it took that input.
#pragma once

#include <cstdint>
#include <deque>

namespace rt::qt {

// Every tracked input carries a sequence number; every snapshot tells up to which number its window's
// thread had taken the input when it was made. A widget shows the model's value only when no input of its
// own is still on the way.
class InputEcho {
public:
    // The user's change went to the runtime as input `sequence`.
    void sent(std::uint64_t sequence) { m_pending.push_back(sequence); }

    // A snapshot made after the runtime took every input up to `taken` arrived. True when the widget should
    // show the model's value: no change of the user's is still on the way.
    bool modelCurrent(std::uint64_t taken)
    {
        while (!m_pending.empty() && m_pending.front() <= taken) {
            m_pending.pop_front();
        }
        return m_pending.empty();
    }

    bool waiting() const { return !m_pending.empty(); }

private:
    std::deque<std::uint64_t> m_pending;
};

} // namespace rt::qt

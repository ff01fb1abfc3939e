// The message queue of one runtime thread: posted events, input from the backend and calls to run.
#pragma once

#include "Input.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <variant>

namespace rt {

using WindowId = std::uint64_t; // 0: no window

struct PostedEvent {
    int event = 0;
    int control = 0;
    WindowId window = 0; // 0: the frontmost window of the receiving thread
};

struct InputForWindow {
    WindowId window = 0;
    InputMessage input;
};

// A call to run on the owning thread (answers of the backend, tests).
struct ThreadCall {
    std::function<void()> call;
};

using Message = std::variant<PostedEvent, InputForWindow, ThreadCall>;

class EventQueue {
public:
    void post(Message message);

    // Takes every message waiting; when none is there, waits until one arrives or `deadline` passes.
    std::deque<Message> takeAll(std::optional<std::chrono::steady_clock::time_point> deadline);

    // Takes every message waiting without waiting.
    std::deque<Message> takeWaiting();

    // The owner waits in takeAll and nothing is queued.
    bool idle();

private:
    bool m_ownerWaiting = false;
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<Message> m_messages;
};

} // namespace rt

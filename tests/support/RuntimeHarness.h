// Runs one test window on a runtime thread and drives it with input, the way a backend does, so tests
// can check the events the window's loop delivers.
#pragma once

#include "RecordingBackend.h"
#include "Watchdog.h"
#include "platform/runtime/EventFunctions.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/Process.h"
#include "platform/runtime/WindowFunctions.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace testing_support {

struct SeenEvent {
    int event = 0;
    int control = 0;
    int keyCode = 0;
    bool operator==(const SeenEvent&) const = default;
};

class RuntimeHarness {
public:
    // `handler` sees every event on the window's thread; answering Handler::Consumed marks it consumed.
    RuntimeHarness(std::string resourceKey, std::string name, std::vector<rt::Binding> bindings = {},
                   std::function<int(rt::Window&)> handler = {})
        : m_watchdog("runtime harness")
    {
        m_process = std::thread([this, resourceKey, name, bindings, handler] {
            rt::RunProcess(backend, [this, resourceKey, name, bindings, handler] {
                auto window = rt::NewWindow(resourceKey, name, bindings);
                rt::OpenWindowObject(*window);
                m_window = window.get();
                m_thread = window->thread();
                m_ready.set_value();
                while (window->nextEvent()) {
                    {
                        std::lock_guard lock(m_mutex);
                        m_events.push_back({rt::CurrentEvent(), rt::EventControl(), rt::CurrentKeyCode()});
                    }
                    if (handler && handler(*window) == Handler::Consumed) {
                        window->consumeCurrentEvent();
                    }
                }
                m_window = nullptr;
                rt::CloseWindowObject(window);
            });
        });
        m_ready.get_future().wait();
        settle();
    }

    ~RuntimeHarness()
    {
        rt::PostToThread(m_thread, rt::PostedEvent{EVENT::CloseWindow, 0, 0});
        m_process.join();
    }

    rt::WindowId window() const { return m_window.load()->id(); }

    void send(rt::InputMessage input)
    {
        rt::SendInput(window(), std::move(input));
        settle();
    }

    // Runs `work` on the window's thread (where properties may be read and written) and waits for it.
    template <typename Work> auto onWindowThread(Work work) -> decltype(work())
    {
        using Result = decltype(work());
        auto task = std::make_shared<std::packaged_task<Result()>>(std::move(work));
        auto result = task->get_future();
        rt::PostToThread(m_thread, rt::ThreadCall{[task] { (*task)(); }});
        result.wait();
        settle();
        return result.get();
    }

    // Waits until the window's thread has taken every input and delivered every event.
    void settle()
    {
        int quiet = 0;
        while (quiet < 3) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            quiet = rt::RuntimeIsIdle({}) ? quiet + 1 : 0;
        }
    }

    std::vector<SeenEvent> takeEvents()
    {
        std::lock_guard lock(m_mutex);
        auto events = std::move(m_events);
        m_events.clear();
        return events;
    }

    RecordingBackend backend;

private:
    Watchdog m_watchdog;
    std::promise<void> m_ready;
    std::atomic<rt::Window*> m_window = nullptr;
    int m_thread = 0;
    std::mutex m_mutex;
    std::vector<SeenEvent> m_events;
    std::thread m_process;
};

} // namespace testing_support

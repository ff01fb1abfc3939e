// A program running on the headless backend on a thread of its own, so that a test can drive it.
#pragma once

#include "HeadlessBackend.h"
#include "InputSimulator.h"

#include <atomic>
#include <functional>
#include <thread>

namespace rt {

// Starts the program (RunProcess with `programMain`; the caller registers its window definitions and
// modules first) and returns once it has settled, so the first action finds its windows. The destructor
// finishes the program if finish() was not called.
class HeadlessProcess {
public:
    // `beforeStart` gets the backend before the program starts, to queue answers for the dialogs it shows
    // as it starts.
    explicit HeadlessProcess(std::function<void()> programMain, SimulatorOptions options = {},
                             const std::function<void(HeadlessBackend&)>& beforeStart = {});
    ~HeadlessProcess();
    HeadlessProcess(const HeadlessProcess&) = delete;
    HeadlessProcess& operator=(const HeadlessProcess&) = delete;

    HeadlessBackend& backend() { return m_backend; }
    InputSimulator& simulator() { return m_simulator; }
    bool ended() const { return m_ended; }

    // Closes the windows still open, the one in front first, until the program has ended. A runtime thread
    // cannot be abandoned, so a program that has not ended within the time-out stops the whole test
    // program with a message naming the windows still open, instead of hanging.
    void finish();

private:
    bool waitForEnd(std::chrono::milliseconds timeout) const;

    HeadlessBackend m_backend;
    InputSimulator m_simulator;
    SimulatorOptions m_options;
    std::atomic<bool> m_ended{false};
    std::thread m_process;
};

} // namespace rt

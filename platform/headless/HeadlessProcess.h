// A program running on the headless backend on a thread of its own, so that a test can drive it.
#pragma once

#include "HeadlessBackend.h"
#include "InputSimulator.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace rt {

// Starts the program (RunProcess with `programMain`; the caller registers its window definitions and
// modules first) and returns once it has settled, so the first action finds its windows. The destructor
// finishes the program if finish() was not called, and stops the whole test program with a message naming
// the windows still open when it does not end.
class HeadlessProcess {
public:
    // `beforeStart` gets the backend before the program starts, to queue answers for the dialogs it shows
    // as it starts.
    explicit HeadlessProcess(std::function<void()> programMain, SimulatorOptions options = {},
                             const std::function<void(HeadlessBackend&)>& beforeStart = {});
    ~HeadlessProcess();
    HeadlessProcess(const HeadlessProcess&) = delete;
    HeadlessProcess& operator=(const HeadlessProcess&) = delete;

    HeadlessBackend& backend() { return m_running->backend; }
    InputSimulator& simulator() { return m_simulator; }
    bool ended() const { return m_running->ended; }

    // Closes the windows still open, the one in front first, until the program has ended, all within the
    // time-out; a program that never settled takes no close at all. False when the program has not ended
    // by then: it is left running with its backend (its threads cannot be stopped from outside) until the
    // test program ends; should it still run then, the test program ends at once with status 1, leaving the
    // static objects to its threads.
    bool finish();
    // The captions of the windows still open, each in quotes; "none" when there is none.
    std::string openWindows() const;

private:
    bool waitForEnd(std::chrono::milliseconds timeout) const;

    // What the program's threads use; it outlives this object when the program does not end.
    struct Running {
        HeadlessBackend backend;
        std::atomic<bool> ended{false};
    };

    std::shared_ptr<Running> m_running = std::make_shared<Running>();
    InputSimulator m_simulator;
    SimulatorOptions m_options;
    std::thread m_process;
};

} // namespace rt

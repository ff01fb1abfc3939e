// Running a program on the headless backend beside the test that drives it, and ending it.
#include "HeadlessProcess.h"

#include "platform/runtime/Process.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace rt {

namespace {

using Clock = std::chrono::steady_clock;

// A close that the program answers with a question or refuses is tried again, but not for ever.
constexpr int MaxCloseAttempts = 50;

} // namespace

HeadlessProcess::HeadlessProcess(std::function<void()> programMain, SimulatorOptions options,
                                 const std::function<void(HeadlessBackend&)>& beforeStart)
    : m_simulator(m_running->backend, options), m_options(options)
{
    HeadlessBackend& backend = m_running->backend;
    if (options.pdfWriter) {
        backend.setPdfWriter(options.pdfWriter);
    }
    if (options.typesetter) {
        backend.setTypesetter(options.typesetter);
    }
    if (beforeStart) {
        beforeStart(backend);
    }
    m_process = std::thread([running = m_running, programMain = std::move(programMain)] {
        RunProcess(running->backend, programMain);
        running->ended = true;
    });
    const auto deadline = Clock::now() + m_options.idleTimeout;
    while (!backend.started() && !m_running->ended && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    try {
        m_simulator.waitUntilIdle("the start of the program");
    } catch (...) {
        finish();
        throw;
    }
}

HeadlessProcess::~HeadlessProcess()
{
    // Whoever did not finish the program themselves learns of one that does not end by the stop of the
    // whole test program, instead of a hang.
    if (m_process.joinable() && !finish()) {
        std::abort();
    }
}

bool HeadlessProcess::waitForEnd(std::chrono::milliseconds timeout) const
{
    const auto deadline = Clock::now() + timeout;
    while (!m_running->ended) {
        if (Clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::string HeadlessProcess::openWindows() const
{
    std::string open;
    for (const auto& window : m_running->backend.windows()) {
        open += (open.empty() ? "\"" : " \"") + window->caption + "\"";
    }
    return open.empty() ? "none" : open;
}

bool HeadlessProcess::finish()
{
    if (!m_process.joinable()) {
        return m_running->ended;
    }
    HeadlessBackend& backend = m_running->backend;
    backend.setEnding(true);
    const auto deadline = Clock::now() + m_options.idleTimeout;
    const auto left = [&] {
        return std::max(std::chrono::milliseconds(0),
                        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
    };
    // A program that did not settle takes no input: closing its windows would only wait in vain.
    for (int attempt = 0;
         attempt < MaxCloseAttempts && !m_running->ended && m_simulator.settled() && Clock::now() < deadline;
         ++attempt) {
        auto front = m_simulator.frontWindow();
        if (!front) {
            break;
        }
        SendInput(front->id, CloseInput{});
        try {
            m_simulator.waitUntilIdle("closing the window \"" + front->caption + "\"", left());
        } catch (const ScenarioFailure&) {
            // The backend keeps the failure; the caller reads it there.
        }
    }
    if (!waitForEnd(m_simulator.settled() ? left() : std::chrono::milliseconds(0))) {
        std::fprintf(stderr,
                     "headless: the program did not end within %lld ms after its windows were closed; open: %s\n",
                     static_cast<long long>(m_options.idleTimeout.count()), openWindows().c_str());
        m_process.detach();
        KeepStaticsForRunningThreadsAtExit();
        return false;
    }
    m_process.join();
    return true;
}

} // namespace rt

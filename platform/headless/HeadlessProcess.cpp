// Running a program on the headless backend beside the test that drives it, and ending it.
#include "HeadlessProcess.h"

#include "platform/runtime/Process.h"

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
    : m_simulator(m_backend, options), m_options(options)
{
    if (options.pdfWriter) {
        m_backend.setPdfWriter(options.pdfWriter);
    }
    if (options.typesetter) {
        m_backend.setTypesetter(options.typesetter);
    }
    if (beforeStart) {
        beforeStart(m_backend);
    }
    m_process = std::thread([this, programMain = std::move(programMain)] {
        RunProcess(m_backend, programMain);
        m_ended = true;
    });
    const auto deadline = Clock::now() + m_options.idleTimeout;
    while (!m_backend.started() && !m_ended && Clock::now() < deadline) {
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
    finish();
}

bool HeadlessProcess::waitForEnd(std::chrono::milliseconds timeout) const
{
    const auto deadline = Clock::now() + timeout;
    while (!m_ended) {
        if (Clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void HeadlessProcess::finish()
{
    if (!m_process.joinable()) {
        return;
    }
    m_backend.setEnding(true);
    for (int attempt = 0; attempt < MaxCloseAttempts && !m_ended; ++attempt) {
        auto front = m_simulator.frontWindow();
        if (!front) {
            break;
        }
        SendInput(front->id, CloseInput{});
        try {
            m_simulator.waitUntilIdle("closing the window \"" + front->caption + "\"");
        } catch (const ScenarioFailure&) {
            // The backend keeps the failure; the caller reads it there.
        }
    }
    if (!waitForEnd(m_options.idleTimeout)) {
        std::string open;
        for (const auto& window : m_backend.windows()) {
            open += " \"" + window->caption + "\"";
        }
        std::fprintf(stderr,
                     "headless: the program did not end within %lld ms after its windows were closed; open:%s\n",
                     static_cast<long long>(m_options.idleTimeout.count()), open.empty() ? " none" : open.c_str());
        std::abort();
    }
    m_process.join();
}

} // namespace rt

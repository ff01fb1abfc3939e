// Runs a scenario script against a program on the headless backend and reports what a person would have
// seen and where the scenario failed.
#pragma once

#include "InputSimulator.h"

#include <functional>
#include <string>
#include <string_view>

namespace rt {

struct ScenarioResult {
    bool passed = false;
    int failedLine = 0;  // the script line that failed; 0 when the failure belongs to no line
    std::string failure; // "line 12: expect-text ?NAME \"Ann\": the control shows \"Anne\""
    std::string transcript;
};

// `programMain` is the program's ProgramMain; the caller registers the program's window definitions and
// modules before running. Each run starts the program afresh, runs the script to its end or its first
// failure, then closes the windows still open and waits for the program to end. A scripted answer that no
// dialog used, and an unexpected dialog while the program ends, fail the run too.
class ScenarioRunner {
public:
    explicit ScenarioRunner(std::function<void()> programMain, SimulatorOptions options = {});

    ScenarioResult run(std::string_view script);
    // Reads the script from a file; a file that cannot be read fails the run.
    ScenarioResult runFile(const std::string& path);

private:
    std::function<void()> m_programMain;
    SimulatorOptions m_options;
};

// The body of a scenario executable: `program SCRIPT` runs the script, prints the transcript on standard
// output and a failure on standard error. Returns 0 when the scenario passed, 1 when it failed, 2 for a
// wrong command line.
int RunScenarioMain(int argc, const char* const* argv, std::function<void()> programMain);

// For the scenario executable of a program that can print: RunScenarioMain's runs print previews to PDF
// files and set report bodies with these.
void UsePaperInScenarioMain(HeadlessBackend::PdfWriter pdfWriter, std::shared_ptr<const Typesetter> typesetter);

} // namespace rt

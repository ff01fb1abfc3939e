// The scenario runner: starts the program, carries out a script's commands one by one with the input
// simulator, and keeps a transcript of what a person would have seen.
#include "ScenarioRunner.h"

#include "HeadlessProcess.h"
#include "ScenarioScript.h"
#include "SnapshotQueries.h"
#include "platform/runtime/CommandLine.h"
#include "platform/runtime/Properties.h"
#include "platform/runtime/Text.h"
#include "platform/win32/DesktopShell.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

namespace rt {

namespace {

bool isAnswer(std::string_view name)
{
    return name == "answer" || name == "choose-file" || name == "cancel-file" || name == "print-preview" ||
           name == "close-preview";
}

void queueAnswer(HeadlessBackend& backend, const ScenarioCommand& command)
{
    const auto& a = command.arguments;
    if (command.name == "answer") {
        backend.answerMessage(a[0], ButtonFromName(a[1]));
    } else if (command.name == "choose-file") {
        backend.answerFile(a[0]);
    } else if (command.name == "cancel-file") {
        backend.answerFile({});
    } else if (command.name == "print-preview") {
        backend.answerPreview(a[0]);
    } else if (command.name == "close-preview") {
        backend.answerPreview({});
    }
}

std::string quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

std::string indented(const std::string& text)
{
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        out += "  " + text.substr(start, end - start) + "\n";
        start = end + 1;
    }
    return out;
}

int number(const std::string& text)
{
    return static_cast<int>(textToInteger(text));
}

std::vector<std::string> splitCells(std::string_view text)
{
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (;;) {
        const auto bar = text.find('|', start);
        cells.emplace_back(trimBlanks(text.substr(start, bar == std::string_view::npos ? bar : bar - start)));
        if (bar == std::string_view::npos) {
            return cells;
        }
        start = bar + 1;
    }
}

std::string joinCells(const std::vector<std::string>& cells)
{
    std::string text;
    for (const auto& cell : cells) {
        text += text.empty() ? "" : " | ";
        text += trimBlanks(cell);
    }
    return text;
}

// One run of a script: the commands, the transcript and what the checks have seen so far.
class Session {
public:
    Session(HeadlessProcess& process, std::string& transcript)
        : m_process(process), m_simulator(process.simulator()), m_backend(process.backend()), m_transcript(transcript)
    {
    }

    void execute(const ScenarioCommand& command);
    // Adds the dialogs and help requests that appeared since the last call to the transcript.
    void reportNews();

private:
    void expectState(const ScenarioCommand& command);
    void expectPlace(const ScenarioCommand& command);
    void expectLook(const ScenarioCommand& command);
    void expectRich(const ScenarioCommand& command);
    void expectMessage(const std::string& text);
    void expectLaunch(const std::string& target, const std::string& program);

    HeadlessProcess& m_process;
    InputSimulator& m_simulator;
    HeadlessBackend& m_backend;
    std::string& m_transcript;
    std::size_t m_dialogsReported = 0;
    std::size_t m_helpReported = 0;
    std::size_t m_dialogsChecked = 0;
    std::size_t m_launchesReported = 0;
    std::size_t m_launchesChecked = 0;
};

void Session::reportNews()
{
    const auto dialogs = m_backend.dialogs(m_dialogsReported);
    for (const auto& dialog : dialogs) {
        m_transcript += indented(DescribeDialog(dialog));
    }
    m_dialogsReported += dialogs.size();
    const auto help = m_backend.helpRequests();
    for (std::size_t i = m_helpReported; i < help.size(); ++i) {
        m_transcript += "  help " + quoted(help[i].file) + " at " + quoted(help[i].context) + "\n";
    }
    m_helpReported = help.size();
    const auto launches = win32::Launches();
    for (std::size_t i = m_launchesReported; i < launches.size(); ++i) {
        m_transcript += "  launched " + quoted(launches[i].target) + " with " + quoted(launches[i].program) + "\n";
    }
    m_launchesReported = launches.size();
}

void Session::execute(const ScenarioCommand& command)
{
    const std::string& name = command.name;
    const auto& a = command.arguments;
    if (name == "click") {
        m_simulator.click(a[0], command.mouseKey);
    } else if (name == "double-click") {
        m_simulator.doubleClick(a[0], command.mouseKey);
    } else if (name == "click-cell") {
        m_simulator.clickCell(a[0], number(a[1]), number(a[2]), command.mouseKey);
    } else if (name == "double-click-cell") {
        m_simulator.doubleClickCell(a[0], number(a[1]), number(a[2]), command.mouseKey);
    } else if (name == "click-header") {
        m_simulator.clickHeader(a[0], number(a[1]), command.mouseKey);
    } else if (name == "press-header") {
        m_simulator.pressHeader(a[0], number(a[1]), command.mouseKey);
    } else if (name == "move-over-header") {
        m_simulator.moveOverHeader(a[0], number(a[1]));
    } else if (name == "release-mouse") {
        m_simulator.releaseMouse();
    } else if (name == "click-border") {
        m_simulator.clickColumnBorder(a[0], number(a[1]), command.mouseKey);
    } else if (name == "type") {
        m_simulator.type(a[0], a[1]);
    } else if (name == "replace") {
        m_simulator.replace(a[0], a[1]);
    } else if (name == "key") {
        m_simulator.key(a[0]);
    } else if (name == "menu") {
        m_simulator.chooseMenu(a[0]);
    } else if (name == "move-mouse") {
        if (a.size() == 2) {
            m_simulator.moveMouse(number(a[0]), number(a[1]));
        } else {
            m_simulator.moveMouse(a[0]);
        }
    } else if (name == "move-mouse-cell") {
        m_simulator.moveMouseToCell(a[0], number(a[1]), number(a[2]));
    } else if (name == "expect-launch") {
        expectLaunch(a[0], a[1]);
    } else if (name == "resize-window") {
        m_simulator.resizeWindow(a[0], number(a[1]), number(a[2]));
    } else if (name == "move-window") {
        m_simulator.moveWindow(a[0], number(a[1]), number(a[2]));
    } else if (name == "close-window") {
        m_simulator.closeWindow(a[0]);
    } else if (name == "window") {
        if (a.size() == 2) {
            m_simulator.useWindow(a[0], number(a[1]));
        } else {
            m_simulator.useWindow(a[0]);
        }
    } else if (isAnswer(name)) {
        queueAnswer(m_backend, command);
    } else if (name == "expect-window") {
        if (!m_simulator.findWindow(a[0])) {
            std::string open;
            for (const auto& window : m_backend.windows()) {
                open += " " + quoted(window->caption);
            }
            throw ScenarioFailure("no window " + quoted(a[0]) + " is open (open:" + (open.empty() ? " none" : open) +
                                  ")");
        }
    } else if (name == "expect-no-window") {
        if (m_simulator.findWindow(a[0])) {
            throw ScenarioFailure("the window " + quoted(a[0]) + " is open");
        }
    } else if (name == "expect-text") {
        const auto window = m_simulator.window();
        const ControlSnapshot& control = m_simulator.control(*window, a[0]);
        const std::string shown = ShownText(control);
        if (trimBlanks(shown) != trimBlanks(a[1])) {
            throw ScenarioFailure("the control shows " + quoted(shown));
        }
    } else if (name == "expect-row") {
        const auto cells = m_simulator.readRow(a[0], number(a[1]));
        const auto wanted = splitCells(a[2]);
        bool same = cells.size() == wanted.size();
        for (std::size_t i = 0; same && i < cells.size(); ++i) {
            same = trimBlanks(cells[i]) == wanted[i];
        }
        if (!same) {
            throw ScenarioFailure("the row shows " + quoted(joinCells(cells)));
        }
    } else if (name == "expect-header") {
        const auto window = m_simulator.window();
        const ControlSnapshot& control = m_simulator.control(*window, a[0]);
        if (!control.list) {
            throw ScenarioFailure("the control " + a[0] + " is no list");
        }
        std::vector<std::string> headers;
        for (const auto& column : control.list->columns) {
            headers.push_back(column.header);
        }
        const auto wanted = splitCells(a[1]);
        bool same = headers.size() == wanted.size();
        for (std::size_t i = 0; same && i < headers.size(); ++i) {
            same = trimBlanks(headers[i]) == wanted[i];
        }
        if (!same) {
            throw ScenarioFailure("the header shows " + quoted(joinCells(headers)));
        }
    } else if (name == "expect-selected") {
        const auto window = m_simulator.window();
        const ControlSnapshot& control = m_simulator.control(*window, a[0]);
        if (!control.list) {
            throw ScenarioFailure("the control " + a[0] + " is no list");
        }
        if (control.list->selectedRow != number(a[1])) {
            throw ScenarioFailure("the list has row " + std::to_string(control.list->selectedRow) + " selected");
        }
    } else if (name == "expect-rows") {
        const auto window = m_simulator.window();
        const ControlSnapshot& control = m_simulator.control(*window, a[0]);
        if (!control.list) {
            throw ScenarioFailure("the control " + a[0] + " is no list");
        }
        if (control.list->rowCount != number(a[1])) {
            throw ScenarioFailure("the list has " + std::to_string(control.list->rowCount) + " rows");
        }
    } else if (name == "expect-all-rows") {
        const int rows = m_simulator.countAllRows(a[0]);
        if (rows != number(a[1])) {
            throw ScenarioFailure("the list has " + std::to_string(rows) + " rows in all");
        }
    } else if (name == "expect-place") {
        expectPlace(command);
    } else if (name == "expect-window-place") {
        const auto window = m_simulator.window();
        const Rect& at = window->outer;
        if (at != Rect{number(a[0]), number(a[1]), number(a[2]), number(a[3])}) {
            throw ScenarioFailure("the window is at " + std::to_string(at.x) + "," + std::to_string(at.y) + ", size " +
                                  std::to_string(at.width) + "x" + std::to_string(at.height));
        }
    } else if (name == "expect-look") {
        expectLook(command);
    } else if (name == "select") {
        m_simulator.select(a[0], number(a[1]), number(a[2]));
    } else if (name == "choose") {
        m_simulator.choose(a[0], a[1]);
    } else if (name == "expect-rich") {
        expectRich(command);
    } else if (name == "expect-state") {
        expectState(command);
    } else if (name == "expect-message") {
        expectMessage(a[0]);
    } else if (name == "show") {
        for (const auto& window : m_backend.windows()) {
            m_transcript += DescribeSnapshot(*window);
        }
    } else if (name == "wait") {
        m_simulator.pause(std::chrono::milliseconds(std::max(0, number(a[0]))));
    }
}

void Session::expectState(const ScenarioCommand& command)
{
    const auto window = m_simulator.window();
    const ControlSnapshot& control = m_simulator.control(*window, command.arguments[0]);
    const std::string& state = command.arguments[1];
    bool holds = false;
    if (state == "disabled" || state == "enabled") {
        holds = IsDisabled(*window, control) == (state == "disabled");
    } else if (state == "hidden" || state == "visible") {
        holds = control.visible == (state == "visible");
    } else if (state == "checked" || state == "unchecked") {
        holds = IsChecked(*window, control) == (state == "checked");
    } else if (state == "focused") {
        holds = control.focused;
    }
    if (!holds) {
        throw ScenarioFailure("the control is not " + state);
    }
}

void Session::expectLook(const ScenarioCommand& command)
{
    const auto window = m_simulator.window();
    const ControlSnapshot& control = m_simulator.control(*window, command.arguments[0]);
    std::string error;
    const std::vector<std::string> words(command.arguments.begin() + 1, command.arguments.end());
    const auto colour = [](int value, const char* none) -> std::string {
        if (value < 0) {
            return none;
        }
        char text[8];
        std::snprintf(text, sizeof text, "#%02X%02X%02X", value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
        return text;
    };
    // The focus marker: a filled box drawn around the control, larger than it on every side.
    const auto marked = [&] {
        const Rect& at = control.rect;
        return std::any_of(window->drawing.begin(), window->drawing.end(), [&](const DrawItem& item) {
            return item.kind == DrawItem::Kind::Box && item.fillColor >= 0 && item.at.x < at.x && item.at.y < at.y &&
                   item.at.x + item.at.width > at.x + at.width && item.at.y + item.at.height > at.y + at.height;
        });
    };
    for (const RichExpectation& check : ParseLookExpectations(words, error)) {
        std::string shown;
        if (check.aspect == "bold") {
            shown = (control.fontStyle & FONT::WeightMask) >= FONT::Bold ? "yes" : "no";
        } else if (check.aspect == "italic") {
            shown = (control.fontStyle & FONT::Italic) != 0 ? "yes" : "no";
        } else if (check.aspect == "underline") {
            shown = (control.fontStyle & FONT::Underline) != 0 ? "yes" : "no";
        } else if (check.aspect == "marked") {
            shown = marked() ? "yes" : "no";
        } else if (check.aspect == "color") {
            shown = colour(control.fontColor, "auto");
        } else if (check.aspect == "background") {
            shown = colour(control.background, "none");
        } else if (check.aspect == "cursor") {
            shown = control.cursor.empty() ? "default" : control.cursor;
        }
        if (shown != check.value) {
            throw ScenarioFailure("the control's " + check.aspect + " is " + shown + ", not " + check.value);
        }
    }
}

void Session::expectPlace(const ScenarioCommand& command)
{
    const auto window = m_simulator.window();
    const Rect& at = m_simulator.control(*window, command.arguments[0]).rect;
    const auto& a = command.arguments;
    if (at != Rect{number(a[1]), number(a[2]), number(a[3]), number(a[4])}) {
        throw ScenarioFailure("the control is at " + std::to_string(at.x) + "," + std::to_string(at.y) + ", size " +
                              std::to_string(at.width) + "x" + std::to_string(at.height));
    }
}

void Session::expectRich(const ScenarioCommand& command)
{
    const RichSelection look = m_simulator.richLook(command.arguments[0]);
    std::string error;
    const auto checks = ParseRichExpectations({command.arguments.begin() + 1, command.arguments.end()}, error);
    std::string differences;
    for (const auto& check : checks) {
        const std::string actual = RichAspectValue(look, check.aspect);
        if (actual != check.value) {
            differences += differences.empty() ? "" : ", ";
            differences += check.aspect + " " + quoted(actual) + " (not " + quoted(check.value) + ")";
        }
    }
    if (!differences.empty()) {
        throw ScenarioFailure("the selection " + std::to_string(look.start) + ".." + std::to_string(look.end) +
                              " shows " + differences);
    }
}

// Programs start on their own; a launch is looked for among those since the last expect-launch.
void Session::expectLaunch(const std::string& target, const std::string& program)
{
    const auto launches = win32::Launches();
    for (std::size_t i = m_launchesChecked; i < launches.size(); ++i) {
        if (TextContains(launches[i].target, target) && TextContains(launches[i].program, program)) {
            m_launchesChecked = i + 1;
            return;
        }
    }
    std::string shown;
    for (std::size_t i = m_launchesChecked; i < launches.size(); ++i) {
        shown += " " + quoted(launches[i].target) + " with " + quoted(launches[i].program);
    }
    m_launchesChecked = launches.size();
    throw ScenarioFailure("nothing was opened like it since the last check (opened:" +
                          (shown.empty() ? std::string(" nothing") : shown) + ")");
}

void Session::expectMessage(const std::string& text)
{
    const auto dialogs = m_backend.dialogs(m_dialogsChecked);
    m_dialogsChecked += dialogs.size();
    for (const auto& dialog : dialogs) {
        if (TextContains(dialog.caption, text) || TextContains(dialog.text, text)) {
            return;
        }
    }
    std::string shown;
    for (const auto& dialog : dialogs) {
        shown += " " + quoted(dialog.caption.empty() ? dialog.text : dialog.caption + ": " + dialog.text);
    }
    throw ScenarioFailure("no dialog showing it appeared since the last check (shown:" +
                          (shown.empty() ? std::string(" none") : shown) + ")");
}

} // namespace

namespace {

SimulatorOptions& mainOptions()
{
    static SimulatorOptions options;
    return options;
}

} // namespace

void UsePaperInScenarioMain(HeadlessBackend::PdfWriter pdfWriter, std::shared_ptr<const Typesetter> typesetter)
{
    mainOptions().pdfWriter = std::move(pdfWriter);
    mainOptions().typesetter = std::move(typesetter);
}

ScenarioRunner::ScenarioRunner(std::function<void()> programMain, SimulatorOptions options)
    : m_programMain(std::move(programMain)), m_options(options)
{
}

ScenarioResult ScenarioRunner::run(std::string_view script)
{
    ScenarioResult result;
    const ParsedScenario parsed = ParseScenario(script);
    if (!parsed.ok()) {
        result.failedLine = parsed.errorLine;
        result.failure = parsed.error;
        result.transcript = "FAILED: " + result.failure + "\n";
        return result;
    }
    const auto fail = [&result](int line, std::string message) {
        if (result.failure.empty()) {
            result.failedLine = line;
            result.failure = std::move(message);
        }
    };

    auto commands = parsed.commands;
    if (!commands.empty() && commands.front().name == "start") {
        setCommandLine(std::vector<std::string>{commands.front().arguments[0]});
        result.transcript += "line " + std::to_string(commands.front().line) + ": " + commands.front().source + "\n";
        commands.erase(commands.begin());
    }
    win32::clearLaunches();

    // Answers that open the script are queued before the program starts, so that they answer the dialogs
    // it shows as it starts.
    std::size_t leadingAnswers = 0;
    while (leadingAnswers < commands.size() && isAnswer(commands[leadingAnswers].name)) {
        ++leadingAnswers;
    }
    const auto queueLeadingAnswers = [&](HeadlessBackend& backend) {
        for (std::size_t i = 0; i < leadingAnswers; ++i) {
            queueAnswer(backend, commands[i]);
        }
    };
    std::optional<HeadlessProcess> process;
    try {
        process.emplace(m_programMain, m_options, queueLeadingAnswers);
    } catch (const ScenarioFailure& failure) {
        fail(0, std::string("at the start of the program: ") + failure.what());
    }
    if (process) {
        Session session(*process, result.transcript);
        session.reportNews();
        for (std::size_t i = 0; i < commands.size(); ++i) {
            const auto& command = commands[i];
            result.transcript += "line " + std::to_string(command.line) + ": " + command.source + "\n";
            if (i < leadingAnswers) {
                continue;
            }
            try {
                session.execute(command);
            } catch (const ScenarioFailure& failure) {
                fail(command.line,
                     "line " + std::to_string(command.line) + ": " + command.source + ": " + failure.what());
            }
            session.reportNews();
            if (!result.failure.empty()) {
                break;
            }
        }
        if (result.failure.empty()) {
            for (const auto& unused : process->backend().unusedAnswers()) {
                fail(0, "a scripted answer was never used: " + unused);
            }
        }
        const std::size_t failuresBefore = process->backend().failureCount();
        if (!process->finish()) {
            fail(0, "the program did not end within " + std::to_string(m_options.idleTimeout.count()) +
                        " ms after its windows were closed; open: " + process->openWindows());
        }
        session.reportNews();
        for (const auto& failure : process->backend().failures(failuresBefore)) {
            fail(0, "while the program ended: " + failure);
        }
    }
    result.passed = result.failure.empty();
    result.transcript += result.passed ? "passed\n" : "FAILED: " + result.failure + "\n";
    return result;
}

ScenarioResult ScenarioRunner::runFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        ScenarioResult result;
        result.failure = "the script " + quoted(path) + " cannot be read";
        result.transcript = "FAILED: " + result.failure + "\n";
        return result;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return run(text.str());
}

int RunScenarioMain(int argc, const char* const* argv, std::function<void()> programMain)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SCRIPT\n", argc > 0 ? argv[0] : "varida-scenario");
        return 2;
    }
    ScenarioRunner runner(std::move(programMain), mainOptions());
    const ScenarioResult result = runner.runFile(argv[1]);
    std::fputs(result.transcript.c_str(), stdout);
    std::fflush(stdout);
    if (!result.passed) {
        std::fprintf(stderr, "scenario failed: %s\n", result.failure.c_str());
        return 1;
    }
    return 0;
}

} // namespace rt

// The command line kept as switch-sized arguments under a lock, since any thread may look a switch up.
#include "CommandLine.h"

#include "Text.h"

#include <mutex>

namespace rt {

namespace {

std::mutex commandLineMutex;
std::vector<std::string> commandLineArguments; // guarded by commandLineMutex

std::vector<std::string> splitArguments(const std::vector<std::string>& arguments)
{
    std::string joined;
    for (const std::string& argument : arguments) {
        if (!joined.empty()) {
            joined += ' ';
        }
        joined += argument;
    }
    std::vector<std::string> parts;
    std::string current;
    auto finish = [&] {
        if (!current.empty()) {
            parts.push_back(std::move(current));
            current.clear();
        }
    };
    for (char c : joined) {
        if (c == ' ' || c == '\t' || c == ',') {
            finish();
        } else if (c == '/') {
            finish();
            current += c;
        } else {
            current += c;
        }
    }
    finish();
    return parts;
}

} // namespace

void setCommandLine(int argc, const char* const* argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc && argv; ++i) {
        if (argv[i]) {
            arguments.emplace_back(argv[i]);
        }
    }
    setCommandLine(arguments);
}

void setCommandLine(const std::vector<std::string>& arguments)
{
    std::vector<std::string> parts = splitArguments(arguments);
    std::lock_guard lock(commandLineMutex);
    commandLineArguments = std::move(parts);
}

std::string CommandLineValue(std::string_view switchText)
{
    if (switchText.empty()) {
        return {};
    }
    const std::string wanted = UPPER(switchText);
    std::lock_guard lock(commandLineMutex);
    for (const std::string& argument : commandLineArguments) {
        if (argument.size() >= wanted.size() && UPPER(std::string_view(argument).substr(0, wanted.size())) == wanted) {
            return argument.front() == '/' ? argument.substr(1) : argument;
        }
    }
    return {};
}

} // namespace rt

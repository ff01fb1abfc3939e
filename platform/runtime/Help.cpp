#include "Help.h"

#include "Backend.h"
#include "Process.h"
#include "RuntimeThread.h"

namespace rt {

namespace {

thread_local std::string helpFileOutsideRuntime;

std::string& helpFileOfThread()
{
    RuntimeThread* thread = RuntimeThread::current();
    if (thread == nullptr) {
        return helpFileOutsideRuntime;
    }
    return thread->helpFileRef();
}

} // namespace

void ShowHelp(std::string_view helpFile, std::string_view context)
{
    if (!helpFile.empty()) {
        std::string name(helpFile);
        const auto slash = name.find_last_of('/');
        const auto dot = name.find_last_of('.');
        if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
            name += ".HLP";
        }
        if (RuntimeThread* thread = RuntimeThread::current()) {
            thread->setHelpFile(name);
        } else {
            helpFileOutsideRuntime = name;
        }
    }
    if (context.empty()) {
        return;
    }
    if (Backend* backend = CurrentBackend()) {
        backend->showHelp(RuntimeHelpFile(), std::string(context));
    }
}

std::string RuntimeHelpFile()
{
    return helpFileOfThread();
}

} // namespace rt

// The open-file dialog through the display backend.
#include "FileChooser.h"

#include "platform/runtime/Process.h"
#include "platform/runtime/Window.h"

#include <filesystem>
#include <system_error>

namespace cl {

void FileChooser::Setup()
{
    WINDOWTITLE = "Select A File";
    FLAGS = 0;
    STARTFOLDER.clear();
    m_filters.clear();
}

void FileChooser::AddFilter(std::string_view description, std::string_view pattern)
{
    m_filters.push_back({std::string(description), std::string(pattern)});
}

std::string FileChooser::Choose(bool keepDirectory)
{
    rt::Backend* backend = rt::CurrentBackend();
    if (backend == nullptr) {
        return {};
    }
    rt::FileRequest request;
    if (const rt::Window* window = rt::CurrentWindow()) {
        request.owner = window->id();
    }
    request.title = WINDOWTITLE;
    request.filters = m_filters;
    request.startFolder = STARTFOLDER;

    std::error_code error;
    const std::filesystem::path before = std::filesystem::current_path(error);
    std::string chosen = backend->chooseFile(request);
    if (keepDirectory && !before.empty()) {
        std::filesystem::current_path(before, error);
    }
    if (chosen.empty()) {
        return {};
    }
    // A relative answer is taken against the folder the dialog started from.
    const std::filesystem::path path(chosen);
    if (path.is_relative() && !before.empty()) {
        return (before / path).lexically_normal().string();
    }
    return chosen;
}

} // namespace cl

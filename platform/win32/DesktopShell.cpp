#include "DesktopShell.h"

#include "platform/settings/ProfileLocation.h"

#include <gio/gio.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

namespace win32 {

namespace {

// Windows shell results.
constexpr std::intptr_t SE_ERR_OOM_RESOURCES = 0;
constexpr std::intptr_t SE_ERR_FNF = 2;
constexpr std::intptr_t SE_ERR_PNF = 3;
constexpr std::intptr_t SE_ERR_ACCESSDENIED = 5;
constexpr std::intptr_t SE_ERR_OOM = 8;
constexpr std::intptr_t SE_ERR_ASSOCINCOMPLETE = 27;
constexpr std::intptr_t SE_ERR_NOASSOC = 31;
constexpr std::intptr_t LaunchedOk = 42;

constexpr std::string_view OpenCommandSuffix = "\\shell\\open\\command";

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using AppInfoPtr = std::unique_ptr<GAppInfo, GObjectUnref>;
using FilePtr = std::unique_ptr<GFile, GObjectUnref>;
using FileInfoPtr = std::unique_ptr<GFileInfo, GObjectUnref>;

struct GErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, GErrorFree>;

std::mutex launchesMutex;
std::vector<Launch> launchLog;

bool endsWithNoCase(std::string_view text, std::string_view tail)
{
    return text.size() >= tail.size() &&
           g_ascii_strncasecmp(text.data() + text.size() - tail.size(), tail.data(), tail.size()) == 0;
}

// The MIME type the desktop registers for files ending in ".ext"; none for a type it does not know.
std::optional<std::string> typeOfExtension(std::string_view extension)
{
    if (extension.empty() || extension.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) {
        return std::nullopt;
    }
    const std::string name = "file." + std::string(extension);
    gboolean uncertain = FALSE;
    gchar* type = g_content_type_guess(name.c_str(), nullptr, 0, &uncertain);
    std::optional<std::string> result;
    if (type != nullptr && !g_content_type_is_unknown(type)) {
        result = type;
    }
    g_free(type);
    return result;
}

std::string commandLineOf(GAppInfo* app)
{
    const char* commandLine = g_app_info_get_commandline(app);
    return commandLine != nullptr ? commandLine : "";
}

std::string programName(GAppInfo* app)
{
    const char* id = g_app_info_get_id(app);
    if (id != nullptr) {
        return id;
    }
    const char* executable = g_app_info_get_executable(app);
    return executable != nullptr ? executable : "";
}

AppInfoPtr programForType(const std::string& type)
{
    return AppInfoPtr(g_app_info_get_default_for_type(type.c_str(), FALSE));
}

AppInfoPtr programForScheme(const std::string& scheme)
{
    return AppInfoPtr(g_app_info_get_default_for_uri_scheme(scheme.c_str()));
}

bool isSchemeName(std::string_view name)
{
    return !name.empty() && g_ascii_isalpha(name.front()) && std::all_of(name.begin(), name.end(), [](char c) {
        return g_ascii_isalnum(c) || c == '+' || c == '-' || c == '.';
    });
}

// The command registered to open `name`, which is a MIME type, "<ext>file" or a URL scheme.
std::optional<std::string> openCommandOf(std::string_view name)
{
    AppInfoPtr app;
    if (name.find('/') != std::string_view::npos) {
        app = programForType(std::string(name));
    } else if (endsWithNoCase(name, "file")) {
        if (auto type = typeOfExtension(name.substr(0, name.size() - 4))) {
            app = programForType(*type);
        }
    } else if (isSchemeName(name)) {
        std::string scheme(name);
        std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](char c) { return g_ascii_tolower(c); });
        app = programForScheme(scheme);
    }
    if (!app) {
        return std::nullopt;
    }
    return commandLineOf(app.get());
}

std::optional<std::string> registryValue(std::string_view subKey)
{
    if (subKey.starts_with('.')) {
        return typeOfExtension(subKey.substr(1));
    }
    if (endsWithNoCase(subKey, OpenCommandSuffix)) {
        return openCommandOf(subKey.substr(0, subKey.size() - OpenCommandSuffix.size()));
    }
    return std::nullopt;
}

std::intptr_t resultOfError(const GError* error)
{
    if (error->domain == G_IO_ERROR) {
        switch (error->code) {
        case G_IO_ERROR_NOT_FOUND:
            return SE_ERR_FNF;
        case G_IO_ERROR_PERMISSION_DENIED:
            return SE_ERR_ACCESSDENIED;
        case G_IO_ERROR_NO_SPACE:
            return SE_ERR_OOM;
        default:
            return SE_ERR_ASSOCINCOMPLETE;
        }
    }
    if (error->domain == G_SPAWN_ERROR) {
        switch (error->code) {
        case G_SPAWN_ERROR_NOENT:
            return SE_ERR_FNF;
        case G_SPAWN_ERROR_ACCES:
        case G_SPAWN_ERROR_PERM:
            return SE_ERR_ACCESSDENIED;
        case G_SPAWN_ERROR_NOMEM:
            return SE_ERR_OOM;
        default:
            return SE_ERR_ASSOCINCOMPLETE;
        }
    }
    return SE_ERR_ASSOCINCOMPLETE;
}

void recordLaunch(std::string target, GAppInfo* app)
{
    const std::lock_guard lock(launchesMutex);
    launchLog.push_back({std::move(target), programName(app)});
}

std::intptr_t openUri(const std::string& uri, const std::string& scheme)
{
    AppInfoPtr app = programForScheme(scheme);
    if (!app) {
        return SE_ERR_NOASSOC;
    }
    GList uris{};
    uris.data = const_cast<char*>(uri.c_str());
    GError* rawError = nullptr;
    if (!g_app_info_launch_uris(app.get(), &uris, nullptr, &rawError)) {
        const ErrorPtr error(rawError);
        return error ? resultOfError(error.get()) : SE_ERR_ASSOCINCOMPLETE;
    }
    recordLaunch(uri, app.get());
    return LaunchedOk;
}

std::intptr_t openFile(GFile* file)
{
    GError* rawError = nullptr;
    const FileInfoPtr info(
        g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE, G_FILE_QUERY_INFO_NONE, nullptr, &rawError));
    if (!info) {
        const ErrorPtr error(rawError);
        if (error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_NOT_FOUND)) {
            const FilePtr parent(g_file_get_parent(file));
            return parent && !g_file_query_exists(parent.get(), nullptr) ? SE_ERR_PNF : SE_ERR_FNF;
        }
        return error ? resultOfError(error.get()) : SE_ERR_FNF;
    }
    const char* type = g_file_info_get_content_type(info.get());
    if (type == nullptr) {
        return SE_ERR_NOASSOC;
    }
    AppInfoPtr app = programForType(type);
    if (!app) {
        return SE_ERR_NOASSOC;
    }
    GList files{};
    files.data = file;
    if (!g_app_info_launch(app.get(), &files, nullptr, &rawError)) {
        const ErrorPtr error(rawError);
        return error ? resultOfError(error.get()) : SE_ERR_ASSOCINCOMPLETE;
    }
    gchar* path = g_file_get_path(file);
    recordLaunch(path != nullptr ? path : "", app.get());
    g_free(path);
    return LaunchedOk;
}

} // namespace

long RegQueryValueA(HKEY key, const char* subKey, char* value, long* valueSize)
{
    if (value == nullptr || valueSize == nullptr || *valueSize <= 0) {
        return ERROR_INVALID_HANDLE;
    }
    value[0] = '\0';
    if (key != HKEY_CLASSES_ROOT) {
        return ERROR_INVALID_HANDLE;
    }
    const std::optional<std::string> answer = registryValue(subKey != nullptr ? subKey : "");
    if (!answer) {
        return ERROR_FILE_NOT_FOUND;
    }
    const long needed = static_cast<long>(answer->size()) + 1;
    if (needed > *valueSize) {
        *valueSize = needed;
        return ERROR_MORE_DATA;
    }
    std::memcpy(value, answer->c_str(), static_cast<std::size_t>(needed));
    *valueSize = needed;
    return ERROR_SUCCESS;
}

std::intptr_t ShellExecuteA(std::intptr_t /*window*/, const char* operation, const char* file,
                            const char* /*parameters*/, const char* /*directory*/, int /*showCommand*/)
{
    if (operation != nullptr && *operation != '\0' && g_ascii_strcasecmp(operation, "open") != 0) {
        return SE_ERR_NOASSOC;
    }
    if (file == nullptr || *file == '\0') {
        return SE_ERR_FNF;
    }
    std::string target = file;
    if (target.starts_with("www.")) {
        target = "http://" + target;
    }
    // A single letter before ":" is a drive, not a scheme.
    const char* rawScheme = g_uri_peek_scheme(target.c_str());
    const std::string scheme = rawScheme != nullptr ? rawScheme : "";
    if (scheme.size() > 1 && scheme != "file") {
        return openUri(target, scheme);
    }
    const FilePtr gfile(scheme == "file" ? g_file_new_for_uri(target.c_str()) : g_file_new_for_path(target.c_str()));
    if (!gfile) {
        return SE_ERR_OOM_RESOURCES;
    }
    return openFile(gfile.get());
}

std::vector<Launch> Launches()
{
    const std::lock_guard lock(launchesMutex);
    return launchLog;
}

void clearLaunches()
{
    const std::lock_guard lock(launchesMutex);
    launchLog.clear();
}

int GetVersionExA(OSVERSIONINFOA* info)
{
    if (info == nullptr || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) {
        return 0;
    }
    info->dwMajorVersion = 10;
    info->dwMinorVersion = 0;
    info->dwBuildNumber = 19045;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    return 1;
}

unsigned GetWindowsDirectoryA(char* buffer, unsigned size)
{
    const std::string folder = rt::profileDirectory();
    if (folder.empty()) {
        return 0;
    }
    if (buffer == nullptr || folder.size() + 1 > size) {
        return static_cast<unsigned>(folder.size() + 1);
    }
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
    return static_cast<unsigned>(folder.size());
}

void OutputDebugStringA(const char* text)
{
    std::string line = text != nullptr ? text : "";
    if (!line.ends_with('\n')) {
        line += '\n';
    }
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

} // namespace win32

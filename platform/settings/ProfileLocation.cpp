// Settings file location from the XDG base directory variables, HOME and the password database.
#include "ProfileLocation.h"

#include "ErrnoText.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace rt {

namespace {

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string accountHome()
{
    long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < 1048576) {
        buffer.resize(buffer.size() * 2);
    }
    return (found && found->pw_dir) ? std::string(found->pw_dir) : std::string();
}

} // namespace

std::string profileDirectory()
{
    // A relative XDG_CONFIG_HOME is invalid by the XDG rules and would make the place depend on the working
    // directory, so it counts as unset.
    std::string base = environment("XDG_CONFIG_HOME");
    if (base.empty() || base.front() != '/') {
        std::string home = environment("HOME");
        if (home.empty()) {
            home = accountHome();
        }
        if (home.empty()) {
            return {};
        }
        base = home + "/.config";
    }
    while (base.size() > 1 && base.back() == '/') {
        base.pop_back();
    }
    return base == "/" ? "/varida" : base + "/varida";
}

bool isBareProfileName(std::string_view fileName)
{
    return fileName.find('/') == std::string_view::npos;
}

std::string profilePath(std::string_view fileName)
{
    std::string_view base = fileName.substr(fileName.rfind('/') + 1);
    if (base.empty() || base == "." || base == "..") {
        return {};
    }
    if (!isBareProfileName(fileName)) {
        return std::string(fileName);
    }
    std::string directory = profileDirectory();
    return directory.empty() ? std::string() : directory + "/" + std::string(fileName);
}

std::optional<std::string> createProfileDirectory()
{
    const std::string directory = profileDirectory();
    if (directory.empty()) {
        return std::string("Could not find the home folder to keep the settings files in.");
    }
    for (std::size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
        const std::string folder = directory.substr(0, slash);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            return "Could not create the settings folder \"" + folder + "\": " + errnoText(errno);
        }
        if (slash == std::string::npos) {
            break;
        }
    }
    struct stat status {};
    if (stat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        return "Could not create the settings folder \"" + directory + "\": it is not a folder";
    }
    return std::nullopt;
}

} // namespace rt

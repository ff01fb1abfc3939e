// GETINI and WriteIniValue over the settings text, its location and its storage.
#include "ProfileValues.h"

#include "ProfileFile.h"
#include "ProfileLocation.h"
#include "ProfileText.h"

namespace rt {

namespace {

ProfileWriteResult failure(std::string message)
{
    return ProfileWriteResult{false, std::move(message)};
}

bool isBlankName(std::string_view name)
{
    return name.find_first_not_of(" \t") == std::string_view::npos;
}

} // namespace

std::string GETINI(std::string_view section, std::string_view entry, std::string_view defaultValue,
                   std::string_view file)
{
    const std::string path = profilePath(file);
    if (path.empty() || isBlankName(section) || isBlankName(entry)) {
        return std::string(defaultValue);
    }
    ProfileFileRead contents = readProfileFile(path);
    if (contents.status != ProfileFileRead::Read) {
        return std::string(defaultValue);
    }
    std::optional<std::string> found = ProfileText(contents.text).value(section, entry);
    return found ? std::move(*found) : std::string(defaultValue);
}

ProfileWriteResult WriteIniValue(std::string_view section, std::string_view entry, std::string_view value,
                                 std::string_view file)
{
    if (std::string problem = profileNameProblem(section, entry, value); !problem.empty()) {
        return failure(std::move(problem));
    }
    const std::string path = profilePath(file);
    if (path.empty()) {
        if (isBareProfileName(file) && profileDirectory().empty()) {
            return failure("Could not find the home folder to keep the settings files in.");
        }
        return failure("\"" + std::string(file) + "\" is not a settings file name.");
    }
    if (isBareProfileName(file)) {
        if (std::optional<std::string> problem = createProfileDirectory()) {
            return failure(std::move(*problem));
        }
    }
    std::optional<std::string> problem = updateProfileFile(path, [&](const std::string& current) {
        ProfileText text(current);
        text.setValue(section, entry, value);
        return text.text();
    });
    return problem ? failure(std::move(*problem)) : ProfileWriteResult{};
}

} // namespace rt

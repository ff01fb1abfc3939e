#include "WindowDefinition.h"

#include "Text.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace rt {

namespace {

struct Definitions {
    std::mutex mutex;
    // Keyed by upper-cased resource key and window name: programs name them in either case.
    std::map<std::pair<std::string, std::string>, std::unique_ptr<WindowDefinition>> byName;
};

Definitions& definitions()
{
    static Definitions instance;
    return instance;
}

} // namespace

void AddWindowDefinition(WindowDefinition definition)
{
    auto key = std::make_pair(UPPER(definition.resourceKey), UPPER(definition.name));
    std::lock_guard lock(definitions().mutex);
    definitions().byName[key] = std::make_unique<WindowDefinition>(std::move(definition));
}

const WindowDefinition* FindWindowDefinition(std::string_view resourceKey, std::string_view name)
{
    auto key = std::make_pair(UPPER(resourceKey), UPPER(name));
    std::lock_guard lock(definitions().mutex);
    auto found = definitions().byName.find(key);
    return found == definitions().byName.end() ? nullptr : found->second.get();
}

std::vector<const WindowDefinition*> WindowDefinitions()
{
    std::lock_guard lock(definitions().mutex);
    std::vector<const WindowDefinition*> all;
    for (const auto& [key, definition] : definitions().byName) {
        all.push_back(definition.get());
    }
    return all;
}

} // namespace rt

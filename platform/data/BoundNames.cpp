// The per-thread table of names bound for expressions.
#include "BoundNames.h"

#include "platform/runtime/Text.h"

#include <string>
#include <unordered_map>

namespace rt {

namespace {

std::string key(std::string_view name)
{
    return UPPER(trimBlanks(name));
}

std::unordered_map<std::string, FieldRef>& boundNames()
{
    thread_local std::unordered_map<std::string, FieldRef> names;
    return names;
}

} // namespace

void BindName(std::string_view name, FieldRef variable)
{
    const std::string wanted = key(name);
    if (!wanted.empty()) {
        boundNames()[wanted] = variable;
    }
}

FieldRef BoundName(std::string_view name)
{
    const auto& names = boundNames();
    const auto found = names.find(key(name));
    return found != names.end() ? found->second : FieldRef();
}

} // namespace rt

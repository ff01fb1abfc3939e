// The system's readable text for an errno value, safe to call from any thread.
#pragma once

#include <string>

namespace rt {

std::string errnoText(int error);

} // namespace rt

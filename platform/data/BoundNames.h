// The names that expressions may use, bound to variables; one table per thread.
#pragma once

#include "platform/runtime/RecordLayout.h"

#include <string_view>

namespace rt {

// Binds `name` (case and surrounding blanks ignored) to a variable on this thread, replacing an earlier
// binding of the name. The variable must outlive its binding or be bound anew.
void BindName(std::string_view name, FieldRef variable);

// The variable bound to `name` on this thread; a null view when the name is not bound.
FieldRef BoundName(std::string_view name);

} // namespace rt

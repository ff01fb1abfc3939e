// How a text sits in its cell.
#pragma once

namespace rt {

enum class Justify { Left, Right, Center, Decimal };

} // namespace rt

// Step scale: key limits and the percentage of a key value between them.
#include "StepScale.h"

#include <algorithm>
#include <utility>

namespace cl {

void StepScale::Setup(int flags)
{
    FLAGS = flags;
    LOW = 0;
    HIGH = 0;
}

void StepScale::SetLimits(std::int64_t first, std::int64_t last)
{
    LOW = std::min(first, last);
    HIGH = std::max(first, last);
}

int StepScale::Percent(std::int64_t value) const
{
    if ((FLAGS & Progress) == 0) {
        return 0;
    }
    if (HIGH <= LOW) {
        return value >= HIGH ? 100 : 0;
    }
    const std::int64_t clamped = std::clamp(value, LOW, HIGH);
    // In long double so that limits near the ends of the range cannot overflow.
    const long double low = static_cast<long double>(LOW);
    const long double share = (static_cast<long double>(clamped) - low) / (static_cast<long double>(HIGH) - low);
    return static_cast<int>(share * 100.0L);
}

} // namespace cl

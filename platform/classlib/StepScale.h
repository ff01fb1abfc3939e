// Step scale of a key order: what a browse's order or a report's progress knows about the spread of key
// values.
#pragma once

#include <cstdint>

namespace cl {

class StepScale {
public:
    // Flags: the scale serves a browse's key order, or converts key values into the progress of a run.
    static constexpr int KeyOrder = 1;
    static constexpr int Progress = 4;

    virtual ~StepScale() = default;

    void Setup(int flags);
    // Nothing to release.
    void Teardown() {}

    // The key values of the first and the last record of the run, in either order.
    void SetLimits(std::int64_t first, std::int64_t last);
    // Where `value` lies between the limits, as a whole percentage 0 to 100; 0 without the Progress flag.
    int Percent(std::int64_t value) const;

    int FLAGS = 0;
    std::int64_t LOW = 0;
    std::int64_t HIGH = 0;
};

} // namespace cl

// A static object that a program's thread keeps using, as every thread of the program uses the data file's
// declaration. A use after its destruction stops the test program with a message; under AddressSanitizer it
// is also a use of freed memory.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace testing_support {

struct StaticInUse {
    std::vector<int> fields{1, 2, 3, 4};
    std::atomic<bool> alive{true};
    ~StaticInUse()
    {
        alive = false;
        // A thread at work gets the time to come upon the object's end before the process is gone.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
};

inline const StaticInUse& staticInUse()
{
    static const StaticInUse object;
    return object;
}

inline void useStatic()
{
    const StaticInUse& object = staticInUse();
    int sum = 0;
    for (const int field : object.fields) {
        sum += field;
    }
    if (!object.alive || sum != 10) {
        std::fputs("a static object was used after its end\n", stderr);
        std::abort();
    }
}

// Keeps the calling thread at work on the object for as long as the process lasts.
[[noreturn]] inline void keepUsingStatic()
{
    for (;;) {
        useStatic();
    }
}

} // namespace testing_support

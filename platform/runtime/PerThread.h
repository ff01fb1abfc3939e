// Variables with one copy in every thread, reached through ThreadInstance from the calling thread.
#pragma once

#include <memory>
#include <unordered_map>

namespace rt {

namespace detail {
struct PerThreadCopies {
    std::unordered_map<const void*, std::shared_ptr<void>> copies;
};
PerThreadCopies& perThreadCopies();
} // namespace detail

// Declare at namespace scope; each thread's copy is value-initialised on its first use there and
// destroyed when the thread ends.
template <typename T> class PerThread {
public:
    T& ThreadInstance()
    {
        auto& copies = detail::perThreadCopies().copies;
        auto found = copies.find(this);
        if (found == copies.end()) {
            found = copies.emplace(this, std::make_shared<T>()).first;
        }
        return *static_cast<T*>(found->second.get());
    }
    T* operator->() { return &ThreadInstance(); }
    T& operator*() { return ThreadInstance(); }
};

} // namespace rt

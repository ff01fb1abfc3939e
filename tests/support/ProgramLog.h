// What a test program saw, written on its runtime threads and read by the test.
#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

class ProgramLog {
public:
    void record(std::string entry)
    {
        std::lock_guard lock(m_mutex);
        m_entries.push_back(std::move(entry));
    }

    std::vector<std::string> entries() const
    {
        std::lock_guard lock(m_mutex);
        return m_entries;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_entries;
};

} // namespace testing_support

// Runs work in several child processes that start together, for tests of writers that overlap.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// Forks one child per name; every child waits until all exist, then runs `work(name, problem)` and ends with
// its result. Expects every child to succeed; a failing child's problem is printed on standard error.
inline void runInProcessesAtOnce(const std::vector<std::string>& names,
                                 const std::function<bool(const std::string&, std::string&)>& work)
{
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    std::vector<pid_t> children;
    for (const std::string& name : names) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The gate opens when the parent closes its end, after every child exists.
            ::close(gate[1]);
            char ignored;
            while (::read(gate[0], &ignored, 1) > 0) {
            }
            std::string problem;
            const bool ok = work(name, problem);
            if (!ok) {
                std::fprintf(stderr, "%s: %s\n", name.c_str(), problem.c_str());
            }
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(child);
    }
    ::close(gate[0]);
    ::close(gate[1]);
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a child process failed";
    }
}

} // namespace testing_support

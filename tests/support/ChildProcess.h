// Running a piece of a test in a forked child, to see what a kill or a
// second program leaves behind.
#pragma once

#include <cerrno>
#include <functional>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// Forks; the child runs `body` and leaves with _exit(0) (no exit handlers,
// no test framework). Returns the child's id, or -1.
inline pid_t startChild(const std::function<void()> &body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        body();
        ::_exit(0);
    }
    return pid;
}

// Waits for the child; the signal that ended it, 0 when it exited with 0,
// -1 when it exited otherwise.
inline int waitChild(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    if (WIFSIGNALED(status))
        return WTERMSIG(status);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : -1;
}

inline int runChild(const std::function<void()> &body)
{
    const pid_t pid = startChild(body);
    return pid < 0 ? -1 : waitChild(pid);
}

} // namespace testsupport

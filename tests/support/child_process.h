#pragma once
// Runs a piece of a test in a child process, with a pipe back to the test:
// body gets the pipe's writing end and returns the child's exit status.
#include <QByteArray>
#include <cerrno>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace kalv::test {

struct ChildOutcome {
    bool endedWell = false; // ended normally with status 0
    QByteArray output;      // what went through the pipe
};

inline ChildOutcome runInChild(const std::function<int(int pipeEnd)>& body) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        ::_exit(body(pipeEnds[1]));
    }
    ::close(pipeEnds[1]);
    ChildOutcome outcome;
    char piece[4096];
    for (ssize_t n; (n = ::read(pipeEnds[0], piece, sizeof piece)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        outcome.output.append(piece, n);
    }
    ::close(pipeEnds[0]);
    int status = 0;
    outcome.endedWell = child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
                        WEXITSTATUS(status) == 0;
    return outcome;
}

} // namespace kalv::test

#pragma once
// Runs a piece of a test in a child process, with a pipe back to the test:
// body gets the pipe's writing end and returns the child's exit status. With
// a deadline, a child that outlives it is killed, so that a hang fails the
// test with its own message instead of the whole run's time limit.
#include <QByteArray>
#include <QDeadlineTimer>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <functional>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kalv::test {

struct ChildOutcome {
    bool endedWell = false; // ended normally with status 0
    bool hung = false;      // still running at the deadline, and killed
    int exitCode = -1;      // its exit status when it ended normally
    int signal = 0;         // the signal that ended it otherwise
    QByteArray output;      // what went through the pipe
};

namespace detail {

// Reads the pipe until the child closes it (true) or the deadline passes.
inline bool readUntilClosed(int pipeEnd, QByteArray& output, const QDeadlineTimer& deadline) {
    char piece[4096];
    for (;;) {
        pollfd ready{pipeEnd, POLLIN, 0};
        const qint64 left = deadline.remainingTime();
        const int polled = ::poll(&ready, 1, left < 0 ? -1 : int(std::min<qint64>(left, 1000)));
        if (polled < 0 && errno != EINTR)
            return true;
        if (polled <= 0) {
            if (deadline.hasExpired())
                return false;
            continue;
        }
        const ssize_t n = ::read(pipeEnd, piece, sizeof piece);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return true;
        output.append(piece, n);
    }
}

} // namespace detail

inline ChildOutcome runInChild(const std::function<int(int pipeEnd)>& body,
                               QDeadlineTimer deadline = QDeadlineTimer::Forever) {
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
    if (child < 0) {
        ::close(pipeEnds[0]);
        return outcome;
    }
    outcome.hung = !detail::readUntilClosed(pipeEnds[0], outcome.output, deadline);
    ::close(pipeEnds[0]);
    if (outcome.hung)
        ::kill(child, SIGKILL);
    int status = 0;
    if (::waitpid(child, &status, 0) != child || outcome.hung)
        return outcome;
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    outcome.endedWell = outcome.exitCode == 0;
    return outcome;
}

} // namespace kalv::test

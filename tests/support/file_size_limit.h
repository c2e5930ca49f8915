#pragma once
// Runs work in a child process whose files cannot grow past a size: a write
// past it fails with EFBIG ("File too large"), as a write on a full disk
// fails, for root too. SIGXFSZ is ignored, so the write fails instead of
// ending the child. What work returned comes back through a pipe.
#include <QByteArray>
#include <QString>
#include <cerrno>
#include <csignal>
#include <functional>
#include <optional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kalv::test {

struct LimitedRun {
    bool ended = false;                  // the child ran work and ended normally
    std::optional<QString> failure;      // what work returned
};

inline LimitedRun underFileSizeLimit(rlim_t bytes,
                                     const std::function<std::optional<QString>()>& work) {
    int report[2];
    if (::pipe(report) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, bytes};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(2);
        const auto failure = work();
        const QByteArray text = failure ? "failed:" + failure->toUtf8() : QByteArray("stored");
        const bool sent = ::write(report[1], text.constData(), size_t(text.size())) == text.size();
        ::_exit(sent ? 0 : 3);
    }
    ::close(report[1]);
    QByteArray text;
    char piece[4096];
    for (ssize_t n; (n = ::read(report[0], piece, sizeof piece)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        text.append(piece, n);
    }
    ::close(report[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return {};
    if (text.startsWith("failed:"))
        return {true, QString::fromUtf8(text.mid(7))};
    return {text == "stored", std::nullopt};
}

} // namespace kalv::test

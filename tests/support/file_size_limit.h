#pragma once
// Runs work in a child process whose files cannot grow past a size: a write
// past it fails with EFBIG ("File too large"), as a write on a full disk
// fails, for root too. SIGXFSZ is ignored, so the write fails instead of
// ending the child. What work returned comes back through a pipe.
#include "tests/support/child_process.h"

#include <QString>
#include <csignal>
#include <optional>
#include <sys/resource.h>

namespace kalv::test {

struct LimitedRun {
    bool ended = false;             // the child ran work and ended normally
    std::optional<QString> failure; // what work returned
};

inline LimitedRun underFileSizeLimit(rlim_t bytes,
                                     const std::function<std::optional<QString>()>& work) {
    const ChildOutcome outcome = runInChild([&](int report) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, bytes};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 2;
        const auto failure = work();
        const QByteArray text = failure ? "failed:" + failure->toUtf8() : QByteArray("stored");
        return ::write(report, text.constData(), size_t(text.size())) == text.size() ? 0 : 3;
    });
    if (!outcome.endedWell)
        return {};
    if (outcome.output.startsWith("failed:"))
        return {true, QString::fromUtf8(outcome.output.mid(7))};
    return {outcome.output == "stored", std::nullopt};
}

} // namespace kalv::test

#pragma once
// Runs checks without root's rights, so that tests of unwritable files and
// folders hold when the tests run as root, who may write everywhere.
#include "tests/support/child_process.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kalv::test {

// The user nobody and the group nogroup (Debian's ids).
inline constexpr uid_t kNobody = 65534;
inline constexpr gid_t kNogroup = 65534;

// In a process that is root: becomes nobody for good. False when the rights
// could not be dropped; true at once when the process is not root.
inline bool dropRootRights() {
    if (::geteuid() != 0)
        return true;
    return ::setgroups(0, nullptr) == 0 && ::setgid(kNogroup) == 0 && ::setuid(kNobody) == 0 &&
           ::setuid(0) != 0;
}

// Far above any wait a check makes (the settings lock's 5 seconds): only a
// hang reaches it.
inline constexpr int kHangMs = 60000;

// Runs check in a child process, without root's rights when asked (as nobody
// when the test runs as root), which is killed if it hangs; what the child
// writes on standard error goes into errors when given. True when check held.
inline bool holdsInChild(const std::function<bool()>& check, bool withoutRootRights,
                         QByteArray* errors = nullptr) {
    constexpr int kRightsKept = 2;
    const ChildOutcome outcome = runInChild(
        [&](int pipeEnd) {
            if (errors)
                ::dup2(pipeEnd, STDERR_FILENO);
            if (withoutRootRights && !dropRootRights())
                return kRightsKept;
            return check() ? 0 : 1;
        },
        QDeadlineTimer(kHangMs));
    EXPECT_FALSE(outcome.hung) << "the check did not end within " << kHangMs / 1000 << " s";
    EXPECT_NE(outcome.exitCode, kRightsKept) << "the rights were not dropped";
    if (errors)
        *errors = outcome.output;
    return outcome.endedWell;
}

inline bool holdsWithoutRootRights(const std::function<bool()>& check) {
    return holdsInChild(check, true);
}

} // namespace kalv::test

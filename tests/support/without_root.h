#pragma once
// Runs checks without root's rights, so that tests of unwritable files and
// folders hold when the tests run as root, who may write everywhere.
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

// Runs check in a child process without root's rights: as nobody when the
// test runs as root. True when check held.
inline bool holdsWithoutRootRights(const std::function<bool()>& check) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (!dropRootRights())
            ::_exit(2);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return false;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 2) << "the rights were not dropped";
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace kalv::test

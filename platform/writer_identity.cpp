#include "platform/writer_identity.h"

#include "platform/file_replacement.h"
#include "platform/path_walk.h"

#include <algorithm>
#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kalv {

namespace {

struct Identity {
    uid_t uid = 0;
    gid_t gid = 0;
    std::vector<gid_t> groups;
};

// The entry nearest the file, among all that the system passes through to
// it, whose owner is not root: whoever could have steered the path. nullopt
// along a path of root's alone.
std::optional<struct stat> steeringEntry(const QString& path) {
    std::optional<struct stat> nearest;
    (void)fileNamedBy(path, [&](const QByteArray&, const struct stat& info) {
        if (info.st_uid != 0)
            nearest = info;
    });
    return nearest;
}

// The owner of entry with the groups of the owner's account: its primary
// group, given to what is made as the user's own programs give it (a folder
// whose set-group-ID bit is set gives its own, as the system does), and its
// supplementary groups. An owner without an account gets the entry's group.
Identity identityOfTheOwnerOf(const struct stat& entry) {
    Identity identity{entry.st_uid, entry.st_gid, {entry.st_gid}};
    passwd account{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(entry.st_uid, &account, buffer.data(), buffer.size(), &found) != 0 || !found)
        return identity;
    identity.gid = account.pw_gid;
    int count = 64;
    identity.groups.resize(size_t(count));
    if (::getgrouplist(account.pw_name, account.pw_gid, identity.groups.data(), &count) < 0) {
        identity.groups.resize(size_t(count));
        (void)::getgrouplist(account.pw_name, account.pw_gid, identity.groups.data(), &count);
    }
    identity.groups.resize(size_t(std::max(count, 0)));
    return identity;
}

// The C library's setgroups() changes every thread of the process; the system
// call itself changes the calling thread alone, as setfsuid() does.
bool setThreadsGroups(const std::vector<gid_t>& groups) {
    return ::syscall(SYS_setgroups, groups.size(), groups.data()) == 0;
}

std::vector<gid_t> threadsGroups() {
    std::vector<gid_t> groups(size_t(std::max(::getgroups(0, nullptr), 0)));
    const int count = ::getgroups(int(groups.size()), groups.data());
    groups.resize(size_t(std::max(count, 0)));
    return groups;
}

// setfsuid() and setfsgid() return the earlier value; an invalid one changes
// nothing, so asking with it tells what is set now.
bool fileSystemUserIs(uid_t uid) {
    return uid_t(::setfsuid(uid_t(-1))) == uid;
}
bool fileSystemGroupIs(gid_t gid) {
    return gid_t(::setfsgid(gid_t(-1))) == gid;
}

} // namespace

WriterIdentity::WriterIdentity(const QString& settingsPath) {
    if (::geteuid() != 0)
        return;
    const auto steering = steeringEntry(settingsPath);
    if (!steering)
        return;
    const Identity user = identityOfTheOwnerOf(*steering);
    rootsGroups_ = threadsGroups();
    if (!setThreadsGroups(user.groups)) {
        failure_ =
            QStringLiteral("its owner's groups cannot be taken (%1)").arg(systemReason(errno));
        return;
    }
    taken_ = true;
    rootsGid_ = gid_t(::setfsgid(user.gid));
    rootsUid_ = uid_t(::setfsuid(user.uid));
    if (!fileSystemGroupIs(user.gid) || !fileSystemUserIs(user.uid))
        failure_ = QStringLiteral("its owner's identity (%1:%2) cannot be taken")
                       .arg(user.uid)
                       .arg(user.gid);
}

WriterIdentity::~WriterIdentity() {
    if (!taken_)
        return;
    // The user first: a file-system user of root's gets root's file rights back.
    (void)::setfsuid(rootsUid_);
    (void)::setfsgid(rootsGid_);
    (void)setThreadsGroups(rootsGroups_);
}

} // namespace kalv

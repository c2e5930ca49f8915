#include "platform/writer_identity.h"

#include "platform/file_replacement.h"

#include <QDir>
#include <QFile>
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

// Whether path lies under folder, both taken by their text: a ".." that
// misleads it only makes the writer HOME's owner in place of root.
bool liesUnder(const QByteArray& path, const QByteArray& folder) {
    const QString cleanFolder = QDir::cleanPath(QFile::decodeName(folder));
    const QString cleanPath = QDir::cleanPath(QFile::decodeName(path));
    return cleanFolder == QStringLiteral("/") ||
           cleanPath.startsWith(cleanFolder + QLatin1Char('/'));
}

// The folder whose owner the settings at path belong to; nullopt when none
// can be looked at.
std::optional<struct stat> owningFolder(const QString& path) {
    const QByteArray file = absolutePathAsWritten(path);
    struct stat info {};
    const QByteArray home = qgetenv("HOME");
    if (home.startsWith('/') && liesUnder(file, home))
        return ::stat(home.constData(), &info) == 0 ? std::optional(info) : std::nullopt;
    for (QByteArray folder = folderOf(file);; folder = folderOf(folder)) {
        if (::stat(folder.constData(), &info) == 0 && S_ISDIR(info.st_mode))
            return info;
        if (folder == "/")
            return std::nullopt;
    }
}

// The owner of folder with the groups of the owner's account: its primary
// group, given to what is made as the user's own programs give it (a folder
// whose set-group-ID bit is set gives its own, as the system does), and its
// supplementary groups. An owner without an account gets the folder's group.
Identity identityOfTheOwnerOf(const struct stat& folder) {
    Identity identity{folder.st_uid, folder.st_gid, {folder.st_gid}};
    passwd account{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(folder.st_uid, &account, buffer.data(), buffer.size(), &found) != 0 || !found)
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
    const auto folder = owningFolder(settingsPath);
    if (!folder || folder->st_uid == 0)
        return;
    const Identity user = identityOfTheOwnerOf(*folder);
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

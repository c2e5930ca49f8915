#include "platform/stale_lock.h"

#include "platform/file_replacement.h"

#include <QByteArrayList>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace kalv {

namespace {

// The system's table of the locks that running programs hold, one a line:
// "1: FLOCK  ADVISORY  WRITE 4711 fe:00:1234567 0 EOF". nullopt when it
// cannot be read.
std::optional<QByteArray> systemLockTable() {
    const int fd = ::open("/proc/locks", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray table;
    char piece[8192];
    ssize_t n = 0;
    while ((n = ::read(fd, piece, sizeof piece)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0)
            table.append(piece, n);
    ::close(fd);
    if (n < 0)
        return std::nullopt;
    return table;
}

// Whether a line of the table locks the file: its "major:minor:inode" field,
// the device's numbers in hexadecimal.
bool lineLocks(const QByteArray& line, const struct stat& file) {
    for (const QByteArray& field : line.simplified().split(' ')) {
        const QByteArrayList numbers = field.split(':');
        if (numbers.size() != 3)
            continue;
        bool ok[3] = {};
        const uint major = numbers[0].toUInt(&ok[0], 16);
        const uint minor = numbers[1].toUInt(&ok[1], 16);
        const qulonglong inode = numbers[2].toULongLong(&ok[2]);
        return ok[0] && ok[1] && ok[2] && major == ::major(file.st_dev) &&
               minor == ::minor(file.st_dev) && inode == file.st_ino;
    }
    return false;
}

// Whether a system lock is taken on the file by trying to take one: only
// where the table cannot be read, as trying holds it for an instant.
bool flockIsTaken(const QByteArray& name) {
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return true; // cannot tell: held, as far as anyone here knows
    struct stat opened {};
    const bool taken = ::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) ||
                       ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return taken;
}

// Removes the lock file while holding its system lock, as QLockFile's
// takeover does, so that a program that takes the lock meanwhile keeps it.
bool removeUnheld(const QByteArray& name) {
    const int fd = ::open(name.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat opened {};
    struct stat named {};
    const bool removed = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
                         ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                         ::lstat(name.constData(), &named) == 0 && named.st_dev == opened.st_dev &&
                         named.st_ino == opened.st_ino && ::unlink(name.constData()) == 0;
    ::close(fd);
    return removed;
}

} // namespace

bool lockFileIsHeld(const QString& lockName) {
    const QByteArray name = QFile::encodeName(lockName);
    struct stat file {};
    if (::stat(name.constData(), &file) != 0)
        return errno != ENOENT;
    if (const auto table = systemLockTable()) {
        for (const QByteArray& line : table->split('\n'))
            if (lineLocks(line, file))
                return true;
        return false;
    }
    return flockIsTaken(name);
}

std::optional<QString> whyLockFileCannotBeTakenOver(const QString& lockName) {
    const QByteArray name = QFile::encodeName(lockName);
    struct stat file {};
    if (::lstat(name.constData(), &file) != 0)
        return errno == ENOENT ? std::nullopt : std::optional(systemReason(errno));
    if (S_ISLNK(file.st_mode))
        return QStringLiteral("it is a symbolic link");
    if (!S_ISREG(file.st_mode))
        return QStringLiteral("it is %1").arg(kindOfFile(file.st_mode));
    const int fd = ::open(name.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return systemReason(errno);
    ::close(fd);
    if (::faccessat(AT_FDCWD, folderOf(name).constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return systemReason(errno);
    return std::nullopt;
}

QString lockLeftByAnEndedProgram(const QString& lockName, const std::optional<QString>& reason) {
    if (!reason)
        return QStringLiteral("its lock file %1 was left by a program that ended; remove %1")
            .arg(lockName);
    return QStringLiteral("its lock file %1 was left by a program that ended and cannot be "
                          "taken over (%2); remove %1")
        .arg(lockName, *reason);
}

std::optional<StaleLockTakeover::Identity> StaleLockTakeover::identityOf(const QString& lockName) {
    struct stat file {};
    if (::lstat(QFile::encodeName(lockName).constData(), &file) != 0)
        return std::nullopt;
    return Identity{file.st_dev, file.st_ino, long(file.st_ctim.tv_sec),
                    long(file.st_ctim.tv_nsec)};
}

StaleLockTakeover::Outcome StaleLockTakeover::look() {
    const auto identity = identityOf(lockName_);
    if (!identity || lockFileIsHeld(lockName_)) {
        unheld_.reset();
        return Outcome::Wait;
    }
    if (identity != unheld_) {
        unheld_ = identity;
        settled_ = QDeadlineTimer(kSettleMs);
        return Outcome::Wait;
    }
    if (!settled_.hasExpired())
        return Outcome::Wait;
    if (whyLockFileCannotBeTakenOver(lockName_))
        return Outcome::Stays;
    return removeUnheld(QFile::encodeName(lockName_)) ? Outcome::TakenOver : Outcome::Wait;
}

} // namespace kalv

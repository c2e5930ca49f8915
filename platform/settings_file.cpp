#include "platform/settings_file.h"

#include "platform/file_replacement.h"
#include "platform/stale_lock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kalv {

namespace {

QString inFile(const QString& path, const QString& reason) {
    return QStringLiteral("%1: %2").arg(path, reason);
}

QString notWritten(const QString& path, const QString& reason) {
    return inFile(path, QStringLiteral("cannot be written (%1)").arg(reason));
}

// Why the lock file cannot be made, as the system says it: QLockFile reports
// only a kind of error, so making it is tried once more here, which the lock
// file's own making does the same way (created exclusively, its owner's
// process number written).
QString whyNoLockFile(const QString& lockName) {
    const QByteArray name = QFile::encodeName(lockName);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return systemReason(errno);
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    const bool written = ::write(fd, pid.constData(), size_t(pid.size())) == pid.size();
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    const int closeError = errno;
    ::unlink(name.constData());
    if (!written)
        return systemReason(writeError ? writeError : ENOSPC);
    if (!closed)
        return systemReason(closeError);
    return QStringLiteral("the lock could not be had");
}

QString notRead(const QString& path, const QString& reason) {
    return inFile(path, QStringLiteral("cannot be read (%1)").arg(reason));
}

QString noRegularFile(const QString& path, mode_t mode) {
    return inFile(path, QStringLiteral("is %1, not a file").arg(kindOfFile(mode)));
}

// Reads what the open file holds to its end.
std::optional<QString> readAll(int fd, QByteArray& text) {
    char piece[65536];
    for (;;) {
        const ssize_t n = ::read(fd, piece, sizeof piece);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return systemReason(errno);
        if (n == 0)
            return std::nullopt;
        text.append(piece, n);
    }
}

} // namespace

std::optional<QString> refusedAsNoRegularFile(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode))
        return noRegularFile(path, info.st_mode);
    return std::nullopt;
}

// Only a regular file is opened: a device or a pipe is never opened, and a
// pipe put in its place after the check is opened without waiting for a
// writer and then refused.
SettingsFileText readSettingsFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0) {
        // Nothing there: no file, or a plain file in the place of a folder.
        if (errno == ENOENT || errno == ENOTDIR)
            return {};
        return {{}, notRead(path, systemReason(errno))};
    }
    if (!S_ISREG(info.st_mode))
        return {{}, noRegularFile(path, info.st_mode)};
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {{}, notRead(path, systemReason(errno))};
    SettingsFileText file;
    if (::fstat(fd, &info) != 0)
        file.failure = notRead(path, systemReason(errno));
    else if (!S_ISREG(info.st_mode))
        file.failure = noRegularFile(path, info.st_mode);
    else if (const auto failure = readAll(fd, file.text))
        file.failure = notRead(path, *failure);
    ::close(fd);
    if (file.failure)
        file.text.clear();
    return file;
}

namespace {

// Makes the folder, whose parent exists; one that another writer has just
// made is as good.
std::optional<QString> makeFolder(const QByteArray& folder) {
    if (::mkdir(folder.constData(), 0777) != 0 && errno != EEXIST)
        return systemReason(errno);
    return std::nullopt;
}

} // namespace

std::optional<QString> makeSettingsFolder(const QString& path) {
    const auto cannot = [&](const QString& reason) {
        return inFile(path, QStringLiteral("its folder cannot be made (%1)").arg(reason));
    };
    // The missing folders, from the deepest up to the first one that exists.
    std::vector<QByteArray> missing;
    for (QByteArray folder = folderOf(absolutePathAsWritten(path));; folder = folderOf(folder)) {
        struct stat info {};
        if (::stat(folder.constData(), &info) == 0) {
            if (!S_ISDIR(info.st_mode))
                return cannot(systemReason(ENOTDIR));
            break;
        }
        if (errno != ENOENT || folder == "/")
            return cannot(systemReason(errno));
        missing.push_back(folder);
    }
    for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder)
        if (const auto failure = makeFolder(*folder))
            return cannot(*failure);
    return std::nullopt;
}

// QLockFile's own wait doubles its pauses up to seconds, so a writer that
// waits behind a busy one may miss every moment the lock is free; this one
// looks again every few milliseconds. A lock that no program holds is taken
// over, also one whose process number now belongs to a program of this name,
// which QLockFile would wait for until it is 30 s old.
SettingsFileLock::SettingsFileLock(const QString& path)
    : lock_(QFile::decodeName(fileNamedBy(path)) + QStringLiteral(".lock")) {
    constexpr int kPauseMs = 5;
    const QDeadlineTimer deadline(kWaitMs);
    StaleLockTakeover stale(lock_.fileName());
    while (!lock_.tryLock(0)) {
        using Outcome = StaleLockTakeover::Outcome;
        const bool mayWait = lock_.error() == QLockFile::LockFailedError && !deadline.hasExpired();
        // A lock file not made, the wait over or a lock that stays: no lock.
        const Outcome outcome = mayWait ? stale.look() : Outcome::Stays;
        if (outcome == Outcome::Stays) {
            fail(path);
            return;
        }
        if (outcome == Outcome::Wait)
            QThread::msleep(kPauseMs);
    }
}

void SettingsFileLock::fail(const QString& path) {
    const QString lockName = lock_.fileName();
    switch (lock_.error()) {
    case QLockFile::LockFailedError:
        if (!lockFileIsHeld(lockName))
            failure_ = inFile(path, QStringLiteral("cannot be written: %1")
                                        .arg(lockLeftByAnEndedProgram(
                                            lockName, whyLockFileCannotBeTakenOver(lockName))));
        else
            failure_ = inFile(path, QStringLiteral("cannot be written: another program holds its "
                                                   "lock file %1 and did not free it within %2 "
                                                   "seconds")
                                        .arg(lockName)
                                        .arg(kWaitMs / 1000));
        break;
    default:
        failure_ = notWritten(path, QStringLiteral("its lock file %1 cannot be made: %2")
                                        .arg(lockName, whyNoLockFile(lockName)));
        break;
    }
}

std::optional<QString> replaceSettingsFile(const QString& path, const QByteArray& text,
                                           bool ownerOnly) {
    const QByteArray name = QFile::encodeName(path);
    if (::access(name.constData(), F_OK) == 0 &&
        ::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0)
        return notWritten(path, systemReason(errno));
    FileReplacement file(path);
    auto failure = file.open();
    if (!failure)
        failure = file.write(text);
    if (!failure)
        failure = file.commit(ownerOnly ? std::optional<mode_t>(0600) : std::nullopt);
    if (failure)
        return notWritten(path, *failure);
    return std::nullopt;
}

} // namespace kalv

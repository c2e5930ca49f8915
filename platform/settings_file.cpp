#include "platform/settings_file.h"

#include "platform/file_replacement.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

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

} // namespace

SettingsFileText readSettingsFile(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        // Nothing there: no file, or a plain file in the place of a folder.
        if (errno == ENOENT || errno == ENOTDIR)
            return {};
        return {{}, inFile(path, QStringLiteral("cannot be read (%1)").arg(systemReason(errno)))};
    }
    if (S_ISDIR(info.st_mode))
        return {{}, inFile(path, QStringLiteral("is a folder, not a file"))};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, inFile(path, QStringLiteral("cannot be read (%1)").arg(file.errorString()))};
    QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {{}, inFile(path, QStringLiteral("cannot be read (%1)").arg(file.errorString()))};
    return {text, std::nullopt};
}

std::optional<QString> makeSettingsFolder(const QString& path) {
    const std::filesystem::path folder(
        QFile::encodeName(QFileInfo(path).absolutePath()).toStdString());
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return inFile(path, QStringLiteral("its folder cannot be made (%1)")
                                .arg(QString::fromLocal8Bit(error.message())));
    return std::nullopt;
}

// QLockFile's own wait doubles its pauses up to seconds, so a writer that
// waits behind a busy one may miss every moment the lock is free; this one
// looks again every few milliseconds.
SettingsFileLock::SettingsFileLock(const QString& path) : lock_(path + QStringLiteral(".lock")) {
    constexpr int kPauseMs = 5;
    const QDeadlineTimer deadline(kWaitMs);
    while (!lock_.tryLock(0)) {
        if (lock_.error() != QLockFile::LockFailedError || deadline.hasExpired()) {
            fail(path);
            return;
        }
        QThread::msleep(kPauseMs);
    }
}

void SettingsFileLock::fail(const QString& path) {
    const QString lockName = lock_.fileName();
    switch (lock_.error()) {
    case QLockFile::LockFailedError:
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

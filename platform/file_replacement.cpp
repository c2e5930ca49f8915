#include "platform/file_replacement.h"

#include "platform/process_locale.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kalv {

namespace {

// A name beside target that no file has yet: ".<name>-<random>.part".
QByteArray temporaryNameBeside(const QByteArray& target) {
    const qsizetype slash = target.lastIndexOf('/');
    return target.left(slash + 1) + '.' + target.mid(slash + 1) + '-' +
           QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".part";
}

// A failed sync of the folder only puts the rename at risk on a crash; the
// file is the new one either way, so it is not a failure of the replacement.
void syncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)::fsync(fd);
    ::close(fd);
}

} // namespace

QString systemReason(int error) {
    // strerror's text is in the locale's character set, which need not be UTF-8.
    return fromLocaleCharset(std::strerror(error))
        .value_or(QStringLiteral("system error %1").arg(error));
}

QString kindOfFile(mode_t mode) {
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("no regular file");
}

void failWritesPastTheFileSizeLimit() {
    ::signal(SIGXFSZ, SIG_IGN);
}

FileReplacement::FileReplacement(const QString& path, Ownership ownership)
    : ownership_(ownership), target_(ownership == Ownership::KeepsOwner
                                         ? fileNamedBy(path)
                                         : QFile::encodeName(QFileInfo(path).absoluteFilePath())) {}

FileReplacement::~FileReplacement() {
    if (fd_ >= 0)
        ::close(fd_);
    if (!temporary_.isEmpty())
        ::unlink(temporary_.constData());
}

// A device or a pipe in a settings file's place (also behind a link) stays:
// the replacement is refused.
FileReplacement::Failure FileReplacement::refusedInPlaceOf(const struct stat& old) const {
    if (ownership_ == Ownership::KeepsOwner && !S_ISREG(old.st_mode))
        return QStringLiteral("it is %1, not a file").arg(kindOfFile(old.st_mode));
    return std::nullopt;
}

FileReplacement::Failure FileReplacement::open() {
    constexpr int kTries = 100;
    struct stat old {};
    if (::stat(target_.constData(), &old) == 0) {
        if (auto refused = refusedInPlaceOf(old))
            return refused;
    }
    for (int i = 0; i < kTries; ++i) {
        const QByteArray name = temporaryNameBeside(target_);
        // Made with the mode of a new file, which is noted, then closed to
        // others before anything is written into it.
        fd_ = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno == EEXIST)
            continue;
        if (fd_ < 0)
            return systemReason(errno);
        temporary_ = name;
        struct stat made {};
        if (::fstat(fd_, &made) != 0)
            return systemReason(errno);
        newFileMode_ = made.st_mode & 07777;
        if (::fchmod(fd_, 0600) != 0)
            return systemReason(errno);
        return std::nullopt;
    }
    return systemReason(EEXIST);
}

FileReplacement::Failure FileReplacement::write(QByteArrayView bytes) {
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return systemReason(errno);
        if (n == 0)
            return systemReason(ENOSPC);
        data += n;
        left -= n;
        written_ += n;
    }
    return std::nullopt;
}

FileReplacement::Failure FileReplacement::checkWhole(const WholeCheck& whole) const {
    struct stat onDisk {};
    if (::fstat(fd_, &onDisk) != 0)
        return systemReason(errno);
    if (!whole) {
        if (onDisk.st_size == written_)
            return std::nullopt;
        return QStringLiteral("the file system kept %1 of its %2 bytes")
            .arg(qint64(onDisk.st_size))
            .arg(written_);
    }
    QByteArray content(qsizetype(onDisk.st_size), '\0');
    qsizetype got = 0;
    while (got < content.size()) {
        const ssize_t n = ::pread(fd_, content.data() + got, size_t(content.size() - got), got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return systemReason(errno);
        if (n == 0)
            break;
        got += n;
    }
    content.truncate(got);
    return whole(content);
}

// A replaced settings file keeps its owner and group.
FileReplacement::Failure FileReplacement::keepOwner(const struct stat& old) const {
    struct stat made {};
    if (::fstat(fd_, &made) != 0)
        return systemReason(errno);
    if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) &&
        ::fchown(fd_, old.st_uid, old.st_gid) != 0)
        return QStringLiteral("its owner and group (%1:%2) cannot be kept (%3)")
            .arg(old.st_uid)
            .arg(old.st_gid)
            .arg(systemReason(errno));
    return std::nullopt;
}

FileReplacement::Failure FileReplacement::giveOwnerAndMode(std::optional<mode_t> mode) const {
    // A link that is replaced, not followed, lends the new file nothing of
    // the file it names (a program's set-user-ID mode, say).
    struct stat old {};
    const bool replacing = ownership_ == Ownership::KeepsOwner
                               ? ::stat(target_.constData(), &old) == 0
                               : ::lstat(target_.constData(), &old) == 0 && !S_ISLNK(old.st_mode);
    if (replacing) {
        if (auto refused = refusedInPlaceOf(old))
            return refused;
    }
    if (ownership_ == Ownership::KeepsOwner && replacing) {
        if (auto failure = keepOwner(old))
            return failure;
    }
    // After the owner: a change of owner clears the set-ID bits.
    const mode_t wanted = mode ? *mode : replacing ? (old.st_mode & 07777) : newFileMode_;
    if (::fchmod(fd_, wanted) != 0)
        return systemReason(errno);
    return std::nullopt;
}

FileReplacement::Failure FileReplacement::closeFile() {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        return systemReason(errno);
    return std::nullopt;
}

FileReplacement::Failure FileReplacement::commit(std::optional<mode_t> mode,
                                                 const WholeCheck& whole) {
    if (fd_ < 0)
        return systemReason(EBADF);
    if (auto failure = checkWhole(whole))
        return failure;
    if (auto failure = giveOwnerAndMode(mode))
        return failure;
    if (::fsync(fd_) != 0)
        return systemReason(errno);
    if (auto failure = closeFile())
        return failure;
    if (::rename(temporary_.constData(), target_.constData()) != 0)
        return systemReason(errno);
    temporary_.clear();
    syncFolder(folderOf(target_));
    return std::nullopt;
}

} // namespace kalv

#pragma once
// Replacing a file whole, so that it is either the old file or the complete
// new one. The new content goes into a temporary file in the file's folder
// (created exclusively, readable by its owner only while it is written),
// which is checked to be whole, given the old file's mode (and by the rule
// KeepsOwner its owner and group), synced and renamed over the file; the
// folder is then synced. By that rule a symbolic link is also followed, as the
// system follows it, to the file it names, which is the one replaced, and
// anything but a regular file in the file's place is refused, never replaced.
// Otherwise the link itself is replaced. A new file belongs to its writer
// (to the file-system identity of the writing thread). Until
// commit() has renamed it, the temporary file is removed when the object
// goes, so a failure leaves nothing behind and the old file as it was.
//
// Failures are the reason alone (the system's text, e.g. "No space left on
// device"); the caller names the file.
#include "platform/path_walk.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

namespace kalv {

// Makes a write past the process's file size limit fail ("File too large"),
// so that a replacement reports it, instead of the signal SIGXFSZ ending the
// program with its temporary file left behind. Called at a program's start.
void failWritesPastTheFileSizeLimit();

// The system's text for an error number (errno), e.g. "No space left on device".
QString systemReason(int error);

// What a file that is no regular file is, from its mode: "a folder", "a named
// pipe", "a device", "a socket".
QString kindOfFile(mode_t mode);

class FileReplacement {
public:
    using Failure = std::optional<QString>;
    // Why the bytes of the written temporary file are not a whole file.
    using WholeCheck = std::function<Failure(const QByteArray& written)>;

    // KeepsOwner: a settings file, which keeps its owner and group: one that
    // its writer cannot give them (a third user's file, which not even a root
    // writer can keep under its user's identity) is refused and stays as it
    // was, never replaced by a file of another owner. OfItsWriter: an export,
    // which its writer owns.
    enum class Ownership { KeepsOwner, OfItsWriter };

    explicit FileReplacement(const QString& path, Ownership ownership = Ownership::KeepsOwner);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Creates the temporary file.
    Failure open();
    // Its name, for a writer that opens the file by its name (it then writes
    // into the same file, which stays open here).
    const QByteArray& temporaryName() const { return temporary_; }
    // Appends bytes to the temporary file; a short write is a failure.
    Failure write(QByteArrayView bytes);

    // Puts the temporary file in place. Without whole, it must hold exactly
    // what write() gave it; with it, whole judges what it holds. mode is the
    // file's mode; without it a replaced file keeps its own and a new one gets
    // the mode of a new file under the umask. With KeepsOwner, a replaced
    // file's owner and group that cannot be kept fail the replacement.
    Failure commit(std::optional<mode_t> mode = std::nullopt, const WholeCheck& whole = {});

private:
    Failure refusedInPlaceOf(const struct stat& old) const;
    Failure checkWhole(const WholeCheck& whole) const;
    Failure giveOwnerAndMode(std::optional<mode_t> mode) const;
    Failure keepOwner(const struct stat& old) const;
    Failure closeFile();

    Ownership ownership_;
    QByteArray target_;
    QByteArray temporary_;
    int fd_ = -1;
    qint64 written_ = 0;
    mode_t newFileMode_ = 0600;
};

} // namespace kalv

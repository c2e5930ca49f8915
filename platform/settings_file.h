#pragma once
// The settings file on disk: read whole, written by one program at a time,
// and replaced safely (platform/file_replacement.h), so that it is either the
// old file or the new one, never half written.
#include <QByteArray>
#include <QLockFile>
#include <QString>
#include <optional>

namespace kalv {

// The file's bytes, empty when it does not exist; failure says why a file
// that exists could not be read (it is not readable, or no regular file: a
// folder, a pipe, a device).
struct SettingsFileText {
    QByteArray text;
    std::optional<QString> failure;
};
SettingsFileText readSettingsFile(const QString& path);

// Why the file at path, also behind links, is refused: it is there and no
// regular file (a folder, a pipe, a device). Nothing is opened.
std::optional<QString> refusedAsNoRegularFile(const QString& path);

// Makes the folder of the file, and those above it, when they are missing.
// Its path is taken as the system takes it: a ".." after a link climbs from
// where the link leads.
std::optional<QString> makeSettingsFolder(const QString& path);

// Writers take turns through the lock file "<file>.lock" beside the file
// written (the one that path names, its links followed, so that writers
// through a link and through the file's own name share one lock), as Qt's own
// settings did: one that another program holds is waited for up to
// kWaitMs, however old it is. One that no program holds any more is taken
// over: at once when the process it names has ended, else once it has stayed
// free for a second (platform/stale_lock.h); one that cannot be taken over
// fails at once, naming the file to remove.
// The lock is freed, and its file removed, when the object goes.
class SettingsFileLock {
public:
    static constexpr int kWaitMs = 5000;

    explicit SettingsFileLock(const QString& path);
    // Why the lock was not had, naming the file; nullopt while it is held.
    const std::optional<QString>& failure() const { return failure_; }

private:
    void fail(const QString& path);

    QLockFile lock_;
    std::optional<QString> failure_;
};

// Writes text as the file, whose folder exists. The file keeps its owner,
// group and mode (a new one gets the usual mode for new files) unless
// ownerOnly, which leaves it readable and writable by its owner alone. An
// existing file that may not be written is refused. Returns why it failed,
// naming the file and the reason; the file is then as it was.
std::optional<QString> replaceSettingsFile(const QString& path, const QByteArray& text,
                                           bool ownerOnly);

} // namespace kalv

#pragma once
// Lock files of QLockFile's kind, as the settings file and the serial port
// use them: the holder of one keeps a system lock (flock) on it while it runs,
// which the system frees when the holder ends, however it ends. A lock file
// that nobody holds that way was left by a program that ended.
#include <QDeadlineTimer>
#include <QString>
#include <optional>
#include <sys/types.h>

namespace kalv {

// Whether a running program holds the lock file. One that cannot be opened
// is looked up in the system's table of locks; no file (a link to nothing) is
// held by nobody.
bool lockFileIsHeld(const QString& lockName);

// Why this program cannot take over (remove) the lock file, as the system
// says it: the takeover opens it for writing, as QLockFile's own does, and
// removes it from its folder. nullopt when nothing stands in the way.
std::optional<QString> whyLockFileCannotBeTakenOver(const QString& lockName);

// What to tell of a lock file that no program holds: that a program that
// ended left it, why it stays (when known), and that it is to be removed.
QString lockLeftByAnEndedProgram(const QString& lockName, const std::optional<QString>& reason);

// Watches a lock file that a writer waits for, and takes it over once no
// program has held it for kSettleMs: a holder frees its system lock an
// instant before it removes its file, and takes it an instant after it made
// the file, so a lock file seen free only once may still be in use.
class StaleLockTakeover {
public:
    static constexpr int kSettleMs = 1000;
    enum class Outcome { Wait, TakenOver, Stays };

    explicit StaleLockTakeover(QString lockName) : lockName_(std::move(lockName)) {}
    // TakenOver when the file was removed; Stays when it was left by a program
    // that ended and cannot be taken over; Wait otherwise.
    Outcome look();

private:
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        long changedSeconds = 0;
        long changedNanoseconds = 0;
        bool operator==(const Identity&) const = default;
    };
    static std::optional<Identity> identityOf(const QString& lockName);

    QString lockName_;
    std::optional<Identity> unheld_; // the file last seen free, and since when
    QDeadlineTimer settled_;
};

} // namespace kalv

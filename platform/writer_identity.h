#pragma once
// A writer run as root writes a user's settings with that user's file-system
// identity, as a user's file is edited for root the safe way: while the
// object lives, the system checks every file operation of the calling thread
// (folders, lock file, temporary file, rename) against the user's rights and
// gives the user what it makes. So nothing of root's changes through a link
// the user planted, and no order of writers leaves a file of root's in the
// user's folder; what the user could not do is refused with the system's
// reason. The identity is the thread's alone (the file-system user and group
// and the supplementary groups), and it is root's again when the object goes.
//
// The user is whoever could have steered the settings' path: of every entry
// that the system passes through to the file, each as it is (each folder,
// each link and then what it leads through, the file where it exists), the
// owner, not root, of the one nearest the file. Along a path of root's alone,
// or when the writer is not root, nothing changes.
#include <QString>
#include <optional>
#include <sys/types.h>
#include <vector>

namespace kalv {

class WriterIdentity {
public:
    explicit WriterIdentity(const QString& settingsPath);
    ~WriterIdentity();
    WriterIdentity(const WriterIdentity&) = delete;
    WriterIdentity& operator=(const WriterIdentity&) = delete;

    // Why the user's identity could not be taken; the write must not go on.
    const std::optional<QString>& failure() const { return failure_; }

private:
    bool taken_ = false;
    uid_t rootsUid_ = 0;
    gid_t rootsGid_ = 0;
    std::vector<gid_t> rootsGroups_;
    std::optional<QString> failure_;
};

} // namespace kalv

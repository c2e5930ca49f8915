#pragma once
// What a writer run as root makes new beside a user's settings (a folder, the
// file, its lock file) is given that user's owner and group, so that the
// user's own programs can still read it, replace it and take over its lock.
// A writer that is not root leaves what it makes its own, as the system does.
#include <QByteArray>
#include <QString>
#include <optional>

namespace kalv {

// When the writer is root: gives the open file or folder fd the owner and
// group of the file or folder ownerOf (its links followed); nothing for any
// other writer. Returns the system's reason when it failed.
std::optional<QString> giveOwnerOf(int fd, const QByteArray& ownerOf);

} // namespace kalv

/*
 * For a root writer only, copies the owner and group of the path ownerOf onto the open fd,
 * returning the system's reason when stat, fstat or fchown fails.
 */
#include "platform/owner_of_new_files.h"

#include "platform/file_replacement.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace kalv {

std::optional<QString> giveOwnerOf(int fd, const QByteArray& ownerOf) {
    if (::geteuid() != 0)
        return std::nullopt;
    struct stat owner {};
    struct stat made {};
    if (::stat(ownerOf.constData(), &owner) != 0 || ::fstat(fd, &made) != 0)
        return systemReason(errno);
    // Already matching: no fchown is needed.
    if (made.st_uid == owner.st_uid && made.st_gid == owner.st_gid)
        return std::nullopt;
    if (::fchown(fd, owner.st_uid, owner.st_gid) != 0)
        return systemReason(errno);
    return std::nullopt;
}

} // namespace kalv

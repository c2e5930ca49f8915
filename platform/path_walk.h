#pragma once
// Paths as the system takes them: the folder and the absolute form of a path
// by its text, and the walk that the system makes through a path to the file
// it names, entry by entry.
#include <QByteArray>
#include <QString>
#include <functional>
#include <sys/stat.h>

namespace kalv {

// The folder of a path: what stands before its last '/' ("/" for a name in
// the root folder).
QByteArray folderOf(const QByteArray& path);

// The absolute form of path, its text otherwise as written: a ".." stays for
// the system to resolve, after any link before it.
QByteArray absolutePathAsWritten(const QString& path);

// One entry that the system passes through, as it is (a link itself, not
// what it names): its path as reached and what lstat() tells of it.
using EntryVisit = std::function<void(const QByteArray& entry, const struct stat& info)>;

// The file that path names, found as the system finds it: name by name from
// the root folder, each link met followed where it stands (a relative one
// from its own folder, so that a ".." after it climbs from where it leads),
// the links of the last name too, also when the last one dangles. From a name
// that does not exist on, the rest stays as written, a ".." taking back the
// name before it. visit, when given, sees every existing entry on the way in
// the order met: the root folder, each folder and link, the file itself.
QByteArray fileNamedBy(const QString& path, const EntryVisit& visit = {});

} // namespace kalv

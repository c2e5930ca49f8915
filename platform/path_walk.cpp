#include "platform/path_walk.h"

#include <QDir>
#include <QFile>
#include <climits>
#include <deque>
#include <optional>
#include <unistd.h>

namespace kalv {

namespace {

// The names of a path, in order; "." and ".." among them.
std::deque<QByteArray> namesOf(const QByteArray& path) {
    std::deque<QByteArray> names;
    for (const QByteArray& name : path.split('/'))
        if (!name.isEmpty())
            names.push_back(name);
    return names;
}

// The text of the symbolic link at path, whose size lstat() gave.
std::optional<QByteArray> linkText(const QByteArray& path, off_t size) {
    QByteArray text(qsizetype(size > 0 ? size : PATH_MAX), '\0');
    const ssize_t n = ::readlink(path.constData(), text.data(), size_t(text.size()));
    if (n < 0)
        return std::nullopt;
    text.truncate(n);
    return text;
}

// Where the walk stands: the path reached, every link in it resolved ("" is
// the root folder), the names still ahead, and the links followed so far.
class Walk {
public:
    Walk(const QByteArray& path, const EntryVisit& visit) : ahead_(namesOf(path)), visit_(visit) {
        visitRoot();
    }

    QByteArray toEnd() {
        while (!ahead_.empty()) {
            const QByteArray name = ahead_.front();
            ahead_.pop_front();
            step(name);
        }
        return reached_.isEmpty() ? QByteArray("/") : reached_;
    }

private:
    static constexpr int kMostLinks = 40; // the system's own bound

    void step(const QByteArray& name) {
        if (name == ".")
            return;
        if (name == "..") {
            reached_.truncate(qMax(reached_.lastIndexOf('/'), 0));
            return;
        }
        const QByteArray entry = reached_ + '/' + name;
        struct stat info {};
        if (::lstat(entry.constData(), &info) != 0) {
            reached_ = entry;
            return;
        }
        if (visit_)
            visit_(entry, info);
        const auto text = S_ISLNK(info.st_mode) && links_ < kMostLinks
                              ? linkText(entry, info.st_size)
                              : std::nullopt;
        if (text)
            follow(*text);
        else
            reached_ = entry;
    }

    // The link's names come next, from the root folder when it is absolute,
    // else from the link's own folder, where the walk stands.
    void follow(const QByteArray& text) {
        ++links_;
        std::deque<QByteArray> names = namesOf(text);
        ahead_.insert(ahead_.begin(), names.begin(), names.end());
        if (text.startsWith('/')) {
            reached_.clear();
            visitRoot();
        }
    }

    void visitRoot() {
        struct stat info {};
        if (visit_ && ::lstat("/", &info) == 0)
            visit_("/", info);
    }

    QByteArray reached_;
    std::deque<QByteArray> ahead_;
    const EntryVisit& visit_;
    int links_ = 0;
};

} // namespace

QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

QByteArray absolutePathAsWritten(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    if (name.startsWith('/'))
        return name;
    return QFile::encodeName(QDir::currentPath()) + '/' + name;
}

QByteArray fileNamedBy(const QString& path, const EntryVisit& visit) {
    return Walk(absolutePathAsWritten(path), visit).toEnd();
}

} // namespace kalv

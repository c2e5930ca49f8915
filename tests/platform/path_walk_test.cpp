// The walk through a path as the system makes it: the file named, and every
// entry passed on the way, links as they are.
#include "platform/path_walk.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace kalv;

namespace {

TEST(PathWalk, NamesTheFileAsTheSystemDoesAndSeesEveryEntryOnTheWay) {
    const struct {
        const char* what;
        std::vector<std::pair<const char*, const char*>> links; // where, and the text
        const char* path;
        const char* file;
        QStringList entries; // past the scratch folder, in the order met
    } cases[] = {
        {"a relative link, then a \"..\" that climbs from where it leads",
         {{"lnk", "real/deep"}},
         "lnk/../f",
         "real/f",
         {"lnk", "real", "real/deep", "real/f"}},
        {"a link to a link, the last name a link that dangles",
         {{"a", "b"}, {"b", "real"}, {"real/f", "../gone"}},
         "a/f",
         "gone",
         {"a", "b", "real", "real/f"}},
        {"a missing folder, then a \"..\" that climbs back",
         {},
         "missing/../real/f",
         "real/f",
         {"real", "real/f"}},
        {"a loop of links, which the walk leaves after the system's bound",
         {{"x", "y"}, {"y", "x"}},
         "x/f",
         "x/f",
         {}},
    };
    // Each case gets a fresh scratch folder, so the links of one case cannot change the next.
    for (const auto& c : cases) {
        QTemporaryDir scratchDir;
        ASSERT_TRUE(scratchDir.isValid());
        // The canonical path, so that the scratch prefix matches the names the walk reports even
        // when the temporary folder is itself reached through a link.
        const QString scratch = QDir(scratchDir.path()).canonicalPath();
        ASSERT_TRUE(QDir().mkpath(scratch + "/real/deep"));
        // An empty real/f. The QFile is a temporary, so it closes the file when the statement
        // ends.
        QFile(scratch + "/real/f").open(QIODevice::WriteOnly);
        for (const auto& [where, text] : c.links) {
            // Removed first because the second case puts a link where real/f was made.
            QFile::remove(scratch + '/' + where);
            ASSERT_EQ(::symlink(text, QFile::encodeName(scratch + '/' + where).constData()), 0);
        }
        QStringList entries;
        const QByteArray file =
            fileNamedBy(scratch + '/' + c.path, [&](const QByteArray& entry, const struct stat&) {
                const QString name = QFile::decodeName(entry);
                // Entries above the scratch folder, met on the way down to it, are left out of the
                // comparison.
                if (name.startsWith(scratch + '/'))
                    entries.append(name.mid(scratch.size() + 1));
            });
        // In the loop case the walk gives up and names the path as it was given, x/f.
        EXPECT_EQ(QFile::decodeName(file), scratch + '/' + c.file) << c.what;
        // The loop case gives no list of entries, so for it only the file named is checked.
        if (!c.entries.isEmpty()) {
            EXPECT_EQ(entries, c.entries) << c.what;
        }
    }
}

} // namespace

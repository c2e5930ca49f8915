// Whose rights a writer run as root takes: those of whoever could have
// steered the settings' path (the owner, not root, of the entry nearest the
// file among all that the system passes through, links included), with that
// owner's groups, and root's identity whole again once the write is over.
#include "platform/file_replacement.h"
#include "platform/settings.h"
#include "tests/support/settings_file_fixture.h"
#include "tests/support/users_home.h"
#include "tests/support/without_root.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace kalv;

namespace {

using test::kNobody;

// A group of root's beside root's own, so that root's supplementary groups
// are a list that a writer must give back as it was.
constexpr gid_t kRootsOtherGroup = 4242;

// The calling thread's file-system user and group and its supplementary
// groups, as the system keeps them.
std::string threadIdentity() {
    QFile status(QStringLiteral("/proc/thread-self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return "(unknown)";
    std::string identity;
    for (const QByteArray& line : status.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields[0] == "Uid:" || fields[0] == "Gid:")
            identity += fields.value(4).toStdString() + ' ';
        else if (fields[0] == "Groups:")
            identity += line.mid(7).simplified().toStdString();
    }
    return identity;
}

void pointInto(const char* variable, const QString& path) {
    qputenv(variable, QFile::encodeName(path));
}

struct stat lstatOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

// Gives path, a link itself and not what it names, to owner and to the group
// of the same number (nobody's is nogroup).
void giveTo(const QString& path, uid_t owner) {
    ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), owner, owner), 0) << path.toStdString();
}

// A link at path to target, of owner's.
void plantLink(const QString& target, const QString& path, uid_t owner) {
    ASSERT_TRUE(QFile::link(target, path)) << path.toStdString();
    giveTo(path, owner);
}

// Folders down to path, the ones made of owner's.
void makeFolders(const QString& path, uid_t owner) {
    QStringList made;
    for (QString folder = path; !QFileInfo::exists(folder); folder = QFileInfo(folder).path())
        made.prepend(folder);
    ASSERT_TRUE(QDir().mkpath(path)) << path.toStdString();
    for (const QString& folder : made)
        giveTo(folder, owner);
}

// Runs write as root in a child process whose root has supplementary groups
// of its own, root's group among them: a target that only root's group may
// write then shows which groups are in force. True when write held and the
// thread's identity was root's again after it.
bool holdsForRoot(const std::function<bool()>& write) {
    QByteArray errors;
    const bool held = test::holdsInChild(
        [&] {
            const gid_t rootsGroups[] = {0, kRootsOtherGroup};
            if (::setgroups(2, rootsGroups) != 0)
                return false;
            const std::string before = threadIdentity();
            const bool wrote = write();
            const std::string after = threadIdentity();
            if (after != before)
                std::fprintf(stderr, "identity after the write: %s, before: %s\n", after.c_str(),
                             before.c_str());
            return wrote && after == before;
        },
        false, &errors);
    if (!held)
        ADD_FAILURE() << errors.toStdString();
    return held;
}

bool aLogInIsRefusedWith(int error) {
    const auto failure = Settings().setLogin("kalvm", "hash");
    const bool refused = failure && failure->contains(Settings::filePath()) &&
                         failure->contains(systemReason(error));
    if (!refused)
        std::fprintf(stderr, "%s\n", failure ? qPrintable(*failure) : "stored");
    return refused;
}

bool aLogInIsStored() {
    const auto failure = Settings().setLogin("kalvm", "hash");
    if (failure)
        std::fprintf(stderr, "%s\n", qPrintable(*failure));
    return !failure;
}

// One case's scratch folder, open to everybody's search, with things of
// root's in it (a file, 0644, and a folder) and a home folder of nobody's (the
// user's): HOME and XDG_CONFIG_HOME point into that home until a case points
// them elsewhere, and are as they were once the object goes.
class Scratch {
public:
    explicit Scratch(const QString& top)
        : path_(top + QStringLiteral("/case")), made_(QDir().mkpath(path_)), home_(path_) {
        QFile file(rootsFile());
        made_ = made_ && home_.made() && QDir().mkpath(rootsFolder()) &&
                file.open(QIODevice::WriteOnly) && file.write("[root]\n") == 7;
        file.close();
        made_ = made_ && file.setPermissions(test::kEverybodyReads);
    }
    ~Scratch() { QDir(path_).removeRecursively(); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    bool made() const { return made_; }
    QString filePath(const QString& name) const { return path_ + '/' + name; }
    // A HOME of root's, which holds the user's home.
    const QString& rootsHome() const { return path_; }
    QString usersConfig() const { return home_.config(); }
    QString rootsFile() const { return filePath(QStringLiteral("roots.ini")); }
    QString rootsFolder() const { return filePath(QStringLiteral("roots")); }

    bool rootsFileAsItWas() const { return isTheFileOfRoots(rootsFile()); }
    static bool isTheFileOfRoots(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) && file.readAll() == "[root]\n" &&
               (file.permissions() & test::kModeBits) == test::kEverybodyReads;
    }
    bool rootsFolderEmpty() const {
        return QDir(rootsFolder())
            .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

private:
    QString path_;
    bool made_;
    test::UsersHome home_;
};

class RootWriterTest : public test::SettingsFileTest {
protected:
    void SetUp() override {
        SettingsFileTest::SetUp();
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root, to write over another user's folders";
        ASSERT_EQ(::chmod(QFile::encodeName(config.path()).constData(), 0755), 0);
    }
};

// The ways a user can steer a root writer's path to something of root's: each
// is refused with the user's reason, and root's things stay as they were.
TEST_F(RootWriterTest, APathThatAUserCouldHaveSteeredIsWrittenWithThatUsersRights) {
    const auto usersMakersFolderToRoots = [](const Scratch& s, mode_t rootsMode) {
        ASSERT_EQ(::chmod(QFile::encodeName(s.rootsFolder()).constData(), rootsMode), 0);
        makeFolders(QFileInfo(folder()).path(), kNobody);
        plantLink(s.rootsFolder(), folder(), kNobody);
    };
    const auto usersFileToRoots = [](const Scratch& s) {
        makeFolders(folder(), kNobody);
        plantLink(s.rootsFile(), Settings::filePath(), kNobody);
    };
    const struct {
        const char* what;
        std::function<void(const Scratch&)> plant;
        std::function<bool(const Scratch&)> rootsThingsAsTheyWere;
    } cases[] = {
        {"root's HOME, the user's XDG_CONFIG_HOME, the maker's folder the user's link to a "
         "folder of root's",
         [&](const Scratch& s) {
             pointInto("HOME", s.rootsHome());
             usersMakersFolderToRoots(s, 0755);
         },
         &Scratch::rootsFolderEmpty},
        {"no HOME, the config folder the user's link to a folder of root's",
         [](const Scratch& s) {
             qunsetenv("HOME");
             ASSERT_TRUE(QDir(s.usersConfig()).removeRecursively());
             plantLink(s.rootsFolder(), s.usersConfig(), kNobody);
         },
         &Scratch::rootsFolderEmpty},
        {"HOME /, the file the user's link to a file of root's",
         [&](const Scratch& s) {
             qputenv("HOME", "/");
             usersFileToRoots(s);
         },
         &Scratch::rootsFileAsItWas},
        {"a HOME of root's holding the user's folders, the file the user's link to a file of "
         "root's",
         [&](const Scratch& s) {
             pointInto("HOME", s.rootsHome());
             qunsetenv("XDG_CONFIG_HOME");
             usersFileToRoots(s);
         },
         &Scratch::rootsFileAsItWas},
        {"the user's link to a folder that only root's group may write",
         [&](const Scratch& s) {
             pointInto("HOME", s.rootsHome());
             usersMakersFolderToRoots(s, 0770);
         },
         &Scratch::rootsFolderEmpty},
        {"a config folder of root's, the maker's folder root's link to the user's link to a "
         "folder of root's, both relative",
         [&](const Scratch& s) {
             pointInto("HOME", s.rootsHome());
             pointInto("XDG_CONFIG_HOME", s.filePath("cfg"));
             ASSERT_TRUE(QDir().mkpath(s.filePath("cfg")));
             plantLink("roots", s.filePath("users"), kNobody);
             plantLink("../users", folder(), 0);
         },
         &Scratch::rootsFolderEmpty},
        {"the user's file in folders of root's",
         [&](const Scratch& s) {
             pointInto("HOME", s.rootsHome());
             pointInto("XDG_CONFIG_HOME", s.filePath("cfg"));
             ASSERT_TRUE(QDir().mkpath(folder()));
             ASSERT_TRUE(QFile::copy(s.rootsFile(), Settings::filePath()));
             giveTo(Settings::filePath(), kNobody);
         },
         [](const Scratch&) { return Scratch::isTheFileOfRoots(Settings::filePath()); }},
    };
    for (const auto& c : cases) {
        const Scratch scratch(config.path());
        ASSERT_TRUE(scratch.made()) << c.what;
        c.plant(scratch);
        EXPECT_TRUE(holdsForRoot([] { return aLogInIsRefusedWith(EACCES); })) << c.what;
        EXPECT_TRUE(c.rootsThingsAsTheyWere(scratch)) << c.what;
    }
}

// Where nobody else could have steered the path, root writes as root; where a
// link of root's leads into the user's folders, what is made is the user's.
TEST_F(RootWriterTest, WhatARootWriterMakesIsTheOwnersOfTheEntryNearestTheFile) {
    const struct {
        const char* what;
        std::function<void(const Scratch&)> plant;
        uid_t owner;
        gid_t group;
    } cases[] = {
        {"a home reached through a link of root's, under a HOME of root's",
         [](const Scratch& s) {
             pointInto("HOME", s.rootsHome());
             plantLink(QFileInfo(s.usersConfig()).path(), s.filePath("linked"), 0);
             pointInto("XDG_CONFIG_HOME", s.filePath("linked/.config"));
         },
         kNobody, test::kNogroup},
        {"a path of root's alone",
         [](const Scratch& s) {
             pointInto("HOME", s.rootsHome());
             pointInto("XDG_CONFIG_HOME", s.filePath("cfg"));
         },
         0, 0},
    };
    for (const auto& c : cases) {
        const Scratch scratch(config.path());
        ASSERT_TRUE(scratch.made()) << c.what;
        c.plant(scratch);
        EXPECT_TRUE(holdsForRoot(aLogInIsStored)) << c.what;
        for (const QString& made : {folder(), Settings::filePath()}) {
            EXPECT_EQ(lstatOf(made).st_uid, c.owner) << c.what << ": " << made.toStdString();
            EXPECT_EQ(lstatOf(made).st_gid, c.group) << c.what << ": " << made.toStdString();
        }
        EXPECT_EQ(lstatOf(Settings::filePath()).st_mode & 07777, 0600u) << c.what;
    }
}

} // namespace

// Replacing a file whole: the temporary file is closed to others while it is
// written, and on disk before it takes the file's name, so that a crash just
// after a save leaves the old file or the new one, never an empty one.
#include "platform/file_replacement.h"
#include "platform/settings.h"
#include "tests/support/settings_file_fixture.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The files that fsync and rename were called on, while a test watches:
// this program's own fsync and rename stand before the C library's and pass
// every call on to it.
struct FileCallLog {
    // Only while this is true do the two wrappers below record anything, so syncs and renames made
    // by the fixture's own setup and teardown never reach the counts.
    bool watching = false;
    // Files are known by device and inode rather than by name: the temporary file keeps its inode
    // when rename gives it the final name, so a sync seen under the temporary name still counts at
    // the rename.
    QSet<QPair<dev_t, ino_t>> synced;
    int renames = 0;
    // Renames whose source inode had no fsync recorded since the last reset; every case below
    // expects 0.
    int renamesOfUnsyncedFiles = 0;
};
// Shared by the wrappers and the tests; each case, and TearDown, assign it a fresh value.
FileCallLog fileCalls;

QPair<dev_t, ino_t> identityOf(const struct stat& info) {
    return {info.st_dev, info.st_ino};
}

} // namespace

// The next fsync in lookup order, the C library's, is looked up once and kept in the static. The
// call is recorded only when fstat on the descriptor succeeds, and it is passed on either way,
// with its result returned unchanged.
extern "C" int fsync(int fd) {
    using Fsync = int (*)(int);
    static const auto next = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    struct stat info {};
    if (fileCalls.watching && ::fstat(fd, &info) == 0)
        fileCalls.synced.insert(identityOf(info));
    return next(fd);
}

// The source is stat'ed before the call is passed on, because after a successful rename that name
// no longer exists. A source that cannot be stat'ed is not counted at all.
extern "C" int rename(const char* from, const char* to) noexcept {
    using Rename = int (*)(const char*, const char*);
    static const auto next = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    struct stat info {};
    if (fileCalls.watching && ::stat(from, &info) == 0) {
        ++fileCalls.renames;
        // The bool adds 1 when the renamed inode was never synced, and 0 otherwise.
        fileCalls.renamesOfUnsyncedFiles += !fileCalls.synced.contains(identityOf(info));
    }
    return next(from, to);
}

namespace {

using namespace kalv;
using Ownership = FileReplacement::Ownership;

// Runs open, write and commit in that order, each only while no earlier step failed, and returns
// the first failure or nullopt. A failed open therefore never writes, and a failed write never
// commits.
std::optional<QString> replaceWhole(const QString& path, Ownership ownership,
                                    const QByteArray& text) {
    FileReplacement file(path, ownership);
    auto failure = file.open();
    if (!failure)
        failure = file.write(text);
    if (!failure)
        failure = file.commit();
    return failure;
}

class FileReplacementTest : public test::SettingsFileTest {
protected:
    void TearDown() override {
        // The log is reset before the base class's teardown, so a case that stopped midway cannot
        // leave watching on for the next test.
        fileCalls = {};
        ::umask(oldMask_);
        SettingsFileTest::TearDown();
    }
    // Set when the fixture is built and restored in TearDown. Under a mask of 022 a plain creation
    // gets 0644, so the 0600 expected below does not come from the mask.
    const mode_t oldMask_ = ::umask(022);
};

TEST_F(FileReplacementTest, TheNewFileIsOnDiskBeforeItTakesTheName) {
    const QString workbook = config.filePath("history.xlsx");
    const struct {
        const char* what;
        std::function<std::optional<QString>()> save;
    } cases[] = {
        {"a settings file",
         [&] { return replaceWhole(config.filePath("a.ini"), Ownership::KeepsOwner, "[a]\n"); }},
        {"a workbook", [&] { return replaceWhole(workbook, Ownership::OfItsWriter, "PK"); }},
        {"a workbook in the place of an earlier one",
         [&] { return replaceWhole(workbook, Ownership::OfItsWriter, "PK again"); }},
        {"the settings file through its setter",
         [] { return Settings().setDeviceAddress("10.1.2.3"); }},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty log, and only the save itself is watched.
        fileCalls = {};
        fileCalls.watching = true;
        const auto failure = c.save();
        fileCalls.watching = false;
        ASSERT_EQ(failure, std::nullopt) << c.what;
        // Exactly one rename: the temporary file onto the final name.
        EXPECT_EQ(fileCalls.renames, 1) << c.what;
        EXPECT_EQ(fileCalls.renamesOfUnsyncedFiles, 0)
            << c.what << ": renamed before it was synced";
    }
}

TEST_F(FileReplacementTest, TheTemporaryFileIsTheOwnersAloneWhileItIsWritten) {
    const QString path = config.filePath("a.ini");
    // First pass: no file exists at path yet. Second pass: the file is made first, so the
    // temporary file is created beside an existing file whose mode it might take.
    for (const bool replacing : {false, true}) {
        if (replacing) {
            ASSERT_EQ(replaceWhole(path, Ownership::KeepsOwner, "[a]\n"), std::nullopt);
        }
        for (const Ownership ownership : {Ownership::KeepsOwner, Ownership::OfItsWriter}) {
            FileReplacement file(path, ownership);
            ASSERT_EQ(file.open(), std::nullopt);
            ASSERT_EQ(file.write("passwordHash=pbkdf2-sha256$1$c2E=$a2V5\n"), std::nullopt);
            struct stat info {};
            // Checked after write and before commit, while the file still has its temporary name.
            ASSERT_EQ(::stat(file.temporaryName().constData(), &info), 0);
            // Masking with 07777 keeps the set-id and sticky bits in the comparison, not just the
            // permission bits.
            EXPECT_EQ(info.st_mode & 07777, 0600u)
                << (replacing ? "beside a file" : "a new file") << ", ownership " << int(ownership);
        }
    }
}

TEST_F(FileReplacementTest, APipeOrADeviceInASettingsFilesPlaceIsNeverReplaced) {
    const QString path = config.filePath("a.ini");
    const QString device = test::aNullDeviceIn(config.path());
    ASSERT_FALSE(device.isEmpty());
    const struct {
        const char* what;
        std::function<bool()> make;
        mode_t kind;
        const char* reason;
    } cases[] = {
        {"a named pipe", [&] { return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0; },
         S_IFIFO, "it is a named pipe, not a file"},
        {"a link to a device", [&] { return QFile::link(device, path); }, S_IFCHR,
         "it is a device, not a file"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.make()) << c.what;
        // The failure text must equal the reason exactly, not merely contain it.
        EXPECT_EQ(replaceWhole(path, Ownership::KeepsOwner, "[a]\n"), QString(c.reason)) << c.what;
        struct stat after {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0) << c.what;
        // stat follows the link, so in the second case this is the device's kind. Either way the
        // entry is still what the case made.
        EXPECT_EQ(after.st_mode & S_IFMT, c.kind) << c.what;
        QFile::remove(path);
    }
    // QDir::System lists device nodes, so a null device made inside the config folder is the one
    // expected entry. Any other entry would be a temporary file left by the refused replacements.
    EXPECT_EQ(QDir(config.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(),
              device.startsWith(config.path()) ? 1 : 0)
        << "a temporary file was left";
}

} // namespace

// The settings file as users write it: values read as written, writes that
// change only their own lines, the file's owner and mode, writers that take
// turns, and failures that leave the file as it was.
#include "platform/file_replacement.h"
#include "platform/process_locale.h"
#include "platform/settings.h"
#include "platform/settings_file.h"
#include "platform/writer_identity.h"
#include "tests/support/child_process.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/locale_text.h"
#include "tests/support/settings_file_fixture.h"
#include "tests/support/users_home.h"
#include "tests/support/without_root.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <latch>
#include <sys/fsuid.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace kalv;

namespace {

using SettingsTest = test::SettingsFileTest;
using test::kEverybodyReads;
using test::kModeBits;
using test::kNobody;
using test::kNogroup;
using test::kOwnerOnly;

TEST_F(SettingsTest, TheFileKeepsItsNameUnderTheConfigFolder) {
    // The path joins the config folder named by XDG_CONFIG_HOME with a fixed subfolder and file
    // name.
    EXPECT_EQ(Settings::filePath(), config.path() + "/Halvern Tessora/KALV-2730C.ini");
}

TEST_F(SettingsTest, EachValueIsTheTextAfterTheFirstEqualsTrimmed) {
    using Read = std::function<QString(const Settings&)>;
    const Read exportFolder = [](const Settings& s) { return s.historyExportFolder(); };
    const Read viewer = [](const Settings& s) { return s.historyViewer(); };
    const Read readCommunity = [](const Settings& s) {
        // The second argument is the default, returned when the key is missing, as the case with a
        // key in another section shows.
        return s.networkDefault("readCommunity", "mosaic");
    };
    const Read loginId = [](const Settings& s) { return s.loginId(); };
    const Read address = [](const Settings& s) { return s.deviceAddress("192.168.0.100"); };
    // 6 + 300 = 306 characters, well past 200.
    const QByteArray longFolder = "/data/" + QByteArray(300, 'x');
    // One pair of quotes is removed only when it wraps the whole trimmed value. A lone quote, an
    // unclosed quote or quotes inside the value stay as written. A semicolon or '#' after text
    // never starts a comment.
    const struct {
        const char* what;
        QByteArray ini;
        Read read;
        QString expected;
    } cases[] = {
        {"a comma", "[history]\nexportFolder=/data/exports, 2026\n", exportFolder,
         "/data/exports, 2026"},
        {"a comma without a blank", "[networkDefaults]\nreadCommunity=pub,lic\n", readCommunity,
         "pub,lic"},
        {"a blank after the comma", "[networkDefaults]\nreadCommunity=pub, lic\n", readCommunity,
         "pub, lic"},
        {"quotes stay for the viewer's own word splitting",
         "[history]\nviewer=\"/opt/my viewer/view\" --wait\n", viewer,
         "\"/opt/my viewer/view\" --wait"},
        {"a semicolon after a blank is part of the value",
         "[networkDefaults]\nreadCommunity=pub ;lic\n", readCommunity, "pub ;lic"},
        {"comment lines and blanks around the value",
         "; my settings\n# more\n[login]\n;id=commented\n  id =  kalvm \t\n", loginId, "kalvm"},
        {"'=' in the value", "[networkDefaults]\nreadCommunity=a=b==\n", readCommunity, "a=b=="},
        {"a byte-order mark and CR LF line ends",
         "\xEF\xBB\xBF[download]\r\ndeviceAddress=10.1.2.3\r\n", address, "10.1.2.3"},
        {"section and key in any case", "[History]\nEXPORTFOLDER=/x\n", exportFolder, "/x"},
        {"an indented key after another", "[history]\nexportFolder=/x\n  viewer=v\n", viewer, "v"},
        {"a line longer than 200 characters", "[history]\nexportFolder=" + longFolder + "\n",
         exportFolder, QString::fromLatin1(longFolder)},
        {"the last of a key written twice", "[login]\nid=first\n[login]\nid=second\n", loginId,
         "second"},
        {"a key of another section", "[download]\nreadCommunity=other\n", readCommunity, "mosaic"},
        {"a value wholly in quotes", "[history]\nexportFolder=\"/data/my exports\"\n", exportFolder,
         "/data/my exports"},
        {"blanks inside the quotes kept", "[history]\nexportFolder= \"  /x  \" \n", exportFolder,
         "  /x  "},
        {"a pair of quotes alone", "[login]\nid=\"\"\n", loginId, ""},
        {"one quote alone", "[login]\nid=\"\n", loginId, "\""},
        {"a quote opened and not closed", "[history]\nexportFolder=\"/data\n", exportFolder,
         "\"/data"},
        {"quotes inside the value", "[login]\nid=a \"b\" c\n", loginId, "a \"b\" c"},
    };
    // Each case replaces the whole file and reads it through a new Settings, so nothing read
    // earlier carries over.
    for (const auto& c : cases) {
        writeFile(c.ini);
        EXPECT_EQ(c.read(Settings()).toStdString(), c.expected.toStdString()) << c.what;
    }
}

TEST_F(SettingsTest, AWriteChangesOnlyTheLinesOfItsKeys) {
    using Write = std::function<Settings::WriteFailure(Settings&)>;
    const Write address = [](Settings& s) { return s.setDeviceAddress("10.1.2.3"); };
    const Write viewer = [](Settings& s) {
        return s.setHistoryViewer("\"/opt/my viewer/view\" --wait");
    };
    const Write login = [](Settings& s) {
        return s.setLogin("kalvm", "pbkdf2-sha256$1$c2E=$a2V5");
    };
    // A value that starts or ends with a quote is wrapped in one more pair, which the reader
    // removes. A new key goes after the last key of its section, before the comment lines that
    // follow it. A missing section goes at the end, after a blank line and a line end supplied if
    // the file lacked one. Line ends, the byte-order mark and the case of names are kept as the
    // file has them.
    const struct {
        const char* what;
        QByteArray before;
        Write write;
        QByteArray after;
    } cases[] = {
        {"the value replaced where it stands",
         "; my settings\n[download]\ndeviceAddress = 10.0.0.1\n\n[networkDefaults]\n"
         "readCommunity=pub,lic\n",
         address,
         "; my settings\n[download]\ndeviceAddress = 10.1.2.3\n\n[networkDefaults]\n"
         "readCommunity=pub,lic\n"},
        {"a new key after the last key of its section",
         "[history]\nexportFolder=/data/exports, 2026\n; notes\n\n[login]\nid=kalvm\n", viewer,
         "[history]\nexportFolder=/data/exports, 2026\nviewer=\"\"/opt/my viewer/view\" --wait\"\n"
         "; notes\n\n[login]\nid=kalvm\n"},
        {"a new key in a section without keys", "[download]\n; none yet\n", address,
         "[download]\ndeviceAddress=10.1.2.3\n; none yet\n"},
        {"a new section at the end of a file without a last line end", "[ports]\nCOM1=/dev/ttyUSB0",
         address, "[ports]\nCOM1=/dev/ttyUSB0\n\n[download]\ndeviceAddress=10.1.2.3\n"},
        {"CR LF line ends and a byte-order mark", "\xEF\xBB\xBF[history]\r\nexportFolder=/x\r\n",
         viewer,
         "\xEF\xBB\xBF[history]\r\nexportFolder=/x\r\nviewer=\"\"/opt/my viewer/view\" "
         "--wait\"\r\n"},
        {"both log-in lines in place, in the file's case",
         "[Login]\nID=old\npasswordHash=old\n[history]\nviewer=v\n", login,
         "[Login]\nID=kalvm\npasswordHash=pbkdf2-sha256$1$c2E=$a2V5\n[history]\nviewer=v\n"},
        {"the last of a key written twice",
         "[download]\ndeviceAddress=1.1.1.1\ndeviceAddress=2.2.2.2\n", address,
         "[download]\ndeviceAddress=1.1.1.1\ndeviceAddress=10.1.2.3\n"},
    };
    // The file is rewritten before each case and written through a new Settings.
    for (const auto& c : cases) {
        writeFile(c.before);
        Settings settings;
        EXPECT_EQ(c.write(settings), std::nullopt) << c.what;
        EXPECT_EQ(fileText().toStdString(), c.after.toStdString()) << c.what;
    }
}

// Without a file, each write creates or extends it. Sections appear in the order they were first
// written, with a blank line between them.
TEST_F(SettingsTest, ANewFileHoldsTheKeyAndReadsBack) {
    Settings settings;
    EXPECT_EQ(settings.setHistoryExportFolder("/data/exports, 2026"), std::nullopt);
    EXPECT_EQ(settings.setComDevice(3, "/dev/ttyUSB1"), std::nullopt);
    EXPECT_EQ(fileText(),
              "[history]\nexportFolder=/data/exports, 2026\n\n[ports]\nCOM3=/dev/ttyUSB1\n");
    // The object that wrote reads its own write back, and a new object reads it from the file.
    EXPECT_EQ(settings.historyExportFolder(), "/data/exports, 2026");
    EXPECT_EQ(Settings().comDevice(3), "/dev/ttyUSB1");
}

// A plain write keeps the file's 0640, but setLogin, which writes passwordHash, narrows it to the
// owner alone.
TEST_F(SettingsTest, AWriteKeepsTheModeAndTheLogInLeavesItToTheOwner) {
    const auto groupReads = kOwnerOnly | QFileDevice::ReadGroup;
    writeFile("[download]\ndeviceAddress=10.0.0.1\n", groupReads);
    EXPECT_EQ(Settings().setDeviceAddress("10.1.2.3"), std::nullopt);
    EXPECT_EQ(QFile::permissions(Settings::filePath()) & kModeBits, groupReads);
    EXPECT_EQ(Settings().setLogin("kalvm", "hash"), std::nullopt);
    EXPECT_EQ(QFile::permissions(Settings::filePath()) & kModeBits, kOwnerOnly);

    // With no file at all, the one setLogin creates is owner-only from the start.
    ASSERT_TRUE(QFile::remove(Settings::filePath()));
    EXPECT_EQ(Settings().setLogin("kalvm", "hash"), std::nullopt);
    EXPECT_EQ(QFile::permissions(Settings::filePath()) & kModeBits, kOwnerOnly);
}

// readlink does not end the text with a NUL, so the returned byte count builds the result. A path
// that is not a link gives a marker that no link text in these cases equals.
QString linkTextOf(const QString& path) {
    char text[4096];
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), text, sizeof text);
    return n < 0 ? QStringLiteral("(no link)") : QFile::decodeName(QByteArray(text, n));
}

TEST_F(SettingsTest, AFileBehindASymbolicLinkIsReplacedAndTheLinkStays) {
    // Where the link points, the folder and the text of the link.
    const struct {
        const char* what;
        QString configHome;
        QString target;
        QString linkText;
        QString wrongPlace; // where reading the link's text as a plain path leads
        std::vector<std::pair<QString, QString>> hops = {}; // further links: where, and their text
    } cases[] = {
        {"a link to a file in another folder",
         config.path(),
         config.filePath("dotfiles/kalv.ini"),
         config.filePath("dotfiles/kalv.ini"),
         {}},
        // The config folder reached through a link: "../" climbs from the
        // folder where the link really is.
        {"a relative link in a linked config folder", config.filePath("a/b/config"),
         config.filePath("real/x/y/z/shared/k.ini"), "../../../shared/k.ini",
         config.filePath("a/shared")},
        {"a chain of three links",
         config.filePath("chain"),
         config.filePath("chained/k.ini"),
         config.filePath("hops/one"),
         {},
         {{config.filePath("hops/one"), "two"}, {config.filePath("hops/two"), "../chained/k.ini"}}},
    };
    // In the second case the file lies in real/x/y/z/w/v under the subfolder. Its link's three
    // ".." climb from there to real/x/y/z and reach real/x/y/z/shared/k.ini. Read from a/b/config
    // instead, the same text would climb to a and give a/shared.
    ASSERT_TRUE(QDir().mkpath(config.filePath("a/b")));
    ASSERT_TRUE(QDir().mkpath(config.filePath("real/x/y/z/w/v/Halvern Tessora")));
    // This link, which makes a/b/config lead into real, is made once and serves the second case.
    ASSERT_TRUE(QFile::link(config.filePath("real/x/y/z/w/v"), config.filePath("a/b/config")));
    for (const auto& c : cases) {
        // Each case points the settings at its own config folder, and Settings::filePath() then
        // names a place under it.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(c.configHome));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(c.target).absolutePath()));
        QFile file(c.target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[download]\ndeviceAddress=10.0.0.1\n");
        file.close();
        // Third case: the settings file leads to hops/one, then to two, then to ../chained/k.ini,
        // which climbs from hops back to config and reaches config/chained/k.ini.
        for (const auto& [where, text] : c.hops) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(where).absolutePath()));
            ASSERT_EQ(::symlink(QFile::encodeName(text).constData(),
                                QFile::encodeName(where).constData()),
                      0);
        }
        ASSERT_TRUE(QDir().mkpath(folder()));
        // The settings file itself is made a link with the case's text.
        ASSERT_EQ(::symlink(QFile::encodeName(c.linkText).constData(),
                            QFile::encodeName(Settings::filePath()).constData()),
                  0);
        // Read first, so the write below is known to start from the target's text.
        ASSERT_EQ(Settings().deviceAddress({}), "10.0.0.1") << c.what;
        EXPECT_EQ(Settings().setDeviceAddress("10.1.2.3"), std::nullopt) << c.what;
        // The link and every hop keep their text: the write replaced the target, not the links.
        EXPECT_EQ(linkTextOf(Settings::filePath()), c.linkText) << c.what;
        for (const auto& [where, text] : c.hops)
            EXPECT_EQ(linkTextOf(where), text) << c.what;
        QFile target(c.target);
        EXPECT_TRUE(target.open(QIODevice::ReadOnly) &&
                    target.readAll() == "[download]\ndeviceAddress=10.1.2.3\n")
            << c.what;
        EXPECT_EQ(Settings().deviceAddress({}), "10.1.2.3") << c.what;
        // Only the target is left in its folder, so no temporary file stayed beside it.
        EXPECT_EQ(QDir(QFileInfo(c.target).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QFileInfo(c.target).fileName()})
            << c.what;
        if (!c.wrongPlace.isEmpty()) {
            // Nothing was made where the link text, read from the wrong folder, would lead.
            EXPECT_FALSE(QFileInfo::exists(c.wrongPlace)) << c.what;
        }
    }
}

// The kind of file at path (S_IFMT), as named and as followed; 0 where nothing is.
std::pair<mode_t, mode_t> kindsAt(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat named {};
    struct stat followed {};
    // lstat sees a link itself and stat sees what it leads to. A link to a pipe gives S_IFLNK and
    // S_IFIFO, and a dangling link gives S_IFLNK and 0.
    const mode_t asNamed = ::lstat(name.constData(), &named) == 0 ? named.st_mode & S_IFMT : 0;
    const mode_t asFollowed =
        ::stat(name.constData(), &followed) == 0 ? followed.st_mode & S_IFMT : 0;
    return {asNamed, asFollowed};
}

// A fatal assertion in a void helper returns from the helper only; the calling test goes on. The
// pipe gets mode 0644 and its folder is made first.
void makePipe(const QString& path) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
}

// The settings file a link to a device, as a link to the null device switches
// a program's settings off.
void linkToADevice(const QString& configFolder) {
    // An empty path means no device could be had, and the helper stops there.
    const QString device = test::aNullDeviceIn(configFolder);
    ASSERT_FALSE(device.isEmpty());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(Settings::filePath()).absolutePath()));
    ASSERT_TRUE(QFile::link(device, Settings::filePath()));
}

// A folder of the settings that nobody may write into, with a file that nobody
// may write, and the other way round.
void makeEnterable(const QString& path) {
    // Mode 0705: other users may list and enter the folder but not write in it, so a writer
    // running as another user reaches the settings folder below without being able to add entries
    // here.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                    QFileDevice::ExeOther);
}

// The config folder "<link>/../cfg": ".." climbs from where the link leads,
// for the folders made, the lock and the file written, as for the reader.
TEST_F(SettingsTest, ADotDotAfterALinkInTheConfigFolderClimbsFromWhereTheLinkLeads) {
    ASSERT_TRUE(QDir().mkpath(config.filePath("real/deep")));
    ASSERT_TRUE(QDir().mkpath(config.filePath("real/cfg")));
    ASSERT_TRUE(QFile::link(config.filePath("real/deep"), config.filePath("lnk")));
    // The system resolves lnk to real/deep and ".." to real, so the folder meant is real/cfg. Read
    // as text, the same path would be config/cfg.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.filePath("lnk/../cfg")));
    EXPECT_EQ(Settings().setDeviceAddress("10.1.2.3"), std::nullopt);
    EXPECT_EQ(Settings().setComDevice(1, "/dev/ttyUSB0"), std::nullopt);
    QFile written(config.filePath("real/cfg/Halvern Tessora/KALV-2730C.ini"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(),
              "[download]\ndeviceAddress=10.1.2.3\n\n[ports]\nCOM1=/dev/ttyUSB0\n");
    EXPECT_EQ(Settings().deviceAddress({}), "10.1.2.3");
    // Nothing was made where the textual reading of the path leads.
    EXPECT_FALSE(QFileInfo::exists(config.filePath("cfg")));
    // Only the settings file is left in its folder: no lock or temporary file remains.
    EXPECT_EQ(QDir(config.filePath("real/cfg/Halvern Tessora"))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"KALV-2730C.ini"});
}

// Opening a named pipe wakes a writer that waits on its other end, and
// opening a device may act on it: neither is opened, read or written. The
// system tells every opening of the pipe to a watch on it.
TEST_F(SettingsTest, APipeInTheFilesPlaceIsNeverOpened) {
    // The pipe that the second case links to, made once.
    makePipe(config.filePath("pipe"));
    const struct {
        const char* what;
        QString pipe;
    } cases[] = {
        {"the pipe in the file's place", Settings::filePath()},
        {"a link to the pipe", config.filePath("pipe")},
    };
    for (const auto& c : cases) {
        // The first case puts a pipe at the settings path. The second removes it and puts there a
        // link to the other pipe, so the cases must run in this order.
        if (c.pipe == Settings::filePath()) {
            makePipe(Settings::filePath());
        } else {
            ASSERT_TRUE(QFile::remove(Settings::filePath()));
            ASSERT_TRUE(QFile::link(c.pipe, Settings::filePath()));
        }
        // Non-blocking, so the read below returns -1 at once when no open was reported, instead of
        // waiting.
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        // The watch is on the pipe itself, so an open made through the link is reported too.
        ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(c.pipe).constData(), IN_OPEN), 0);
        EXPECT_EQ(Settings().deviceAddress("192.168.0.100"), "192.168.0.100") << c.what;
        // A failure is expected: the optional holds a reason, which converts to true.
        EXPECT_TRUE(Settings().setDeviceAddress("10.1.2.3")) << c.what;
        char event[4096];
        // A queued IN_OPEN event would make read return its bytes.
        EXPECT_LT(::read(watch, event, sizeof event), 0) << c.what << ": the pipe was opened";
        ::close(watch);
    }
}

TEST_F(SettingsTest, AFailedWriteSaysWhyNamesTheFileAndLeavesItAsItWas) {
    const QByteArray before = "; mine\n[download]\ndeviceAddress=10.0.0.1\n";
    const auto everybody = test::kEverybodyAll;
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadOther;
    // withoutRootRights runs the check in a child without root's rights, for cases whose refusal
    // rests on permissions that root would pass.
    const struct {
        const char* what;
        std::function<void()> setUp;
        bool withoutRootRights;
        QString reason;
        // The value written. The NUL case builds its QByteArray with an explicit length of 10, so
        // the NUL and the x after it are kept.
        QString value = "10.1.2.3";
    } cases[] = {
        {"the settings file is a folder", [&] { QDir().mkpath(Settings::filePath()); }, false,
         "is a folder"},
        {"the config folder is a plain file",
         [&] {
             // A plain file named as the config folder, so no folder can be made under it.
             QFile blocker(config.filePath("plain"));
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
             qputenv("XDG_CONFIG_HOME", blocker.fileName().toLocal8Bit());
         },
         false, "folder cannot be made"},
        {"the writer's own file is read-only",
         [&] {
             writeFile(before, readOnly);
             makeEnterable(config.path());
             // The folder is writable by everybody, so the refusal comes from the file's read-only
             // mode and must carry the text for EACCES.
             QFile::setPermissions(folder(), everybody);
             // Root's checks run as nobody, whose file it then is.
             if (::geteuid() == 0) {
                 ASSERT_EQ(::chown(QFile::encodeName(Settings::filePath()).constData(), kNobody,
                                   kNogroup),
                           0);
             }
         },
         true, "cannot be written (" + systemReason(EACCES) + ")"},
        {"its folder is read-only",
         [&] {
             writeFile(before, everybody);
             makeEnterable(config.path());
             // The file is writable by everybody, but its folder lets nobody add an entry, so
             // nothing can be made beside the file.
             QFile::setPermissions(folder(), readOnly | QFileDevice::ExeOwner |
                                                 QFileDevice::ExeUser | QFileDevice::ExeOther);
         },
         true, "cannot be written"},
        {"a value with a line break", [&] { writeFile(before); }, false, "line break",
         "10.1.2.3\n[login]\nid=x"},
        {"a value with a carriage return", [&] { writeFile(before); }, false, "line break",
         "10.1.2.3\r"},
        {"a value with a NUL byte", [&] { writeFile(before); }, false, "NUL",
         QString::fromUtf8(QByteArray("10.1.2.3\0x", 10))},
        {"a value too long to read back", [&] { writeFile(before); }, false, "too long",
         QString(SettingsIni::kLongestLine - 14, u'x')},
        {"a value too long to read back, into a fresh folder",
         [&] { QDir(folder()).removeRecursively(); }, false, "too long",
         QString(SettingsIni::kLongestLine - 14, u'x')},
        {"the settings file is a named pipe", [] { makePipe(Settings::filePath()); }, false,
         "is a named pipe, not a file"},
        {"the settings file is a link to a device", [&] { linkToADevice(config.path()); }, false,
         "is a device, not a file"},
        // Where not even the lock file can be made.
        {"a link to a named pipe, both in folders the writer cannot write",
         [&] {
             // The pipe's folder and the settings folder are both made read-only to all, so not
             // even a lock file can be made, yet the file's kind must still be named.
             makePipe(config.filePath("pipes/pipe"));
             ASSERT_TRUE(QDir().mkpath(folder()));
             ASSERT_TRUE(QFile::link(config.filePath("pipes/pipe"), Settings::filePath()));
             makeEnterable(config.path());
             QFile::setPermissions(config.filePath("pipes"),
                                   readOnly | QFileDevice::ExeOwner | QFileDevice::ExeOther);
             QFile::setPermissions(folder(),
                                   readOnly | QFileDevice::ExeOwner | QFileDevice::ExeOther);
         },
         true, "is a named pipe, not a file"},
        {"a link to a device, both in folders the writer cannot write",
         [&] {
             // As above for a device: the settings folder refuses new entries, and the link's kind
             // must still be named.
             linkToADevice(config.path());
             makeEnterable(config.path());
             QFile::setPermissions(folder(),
                                   readOnly | QFileDevice::ExeOwner | QFileDevice::ExeOther);
         },
         true, "is a device, not a file"},
    };
    // The config home is reset in every case, since the plain-file case points it elsewhere.
    for (const auto& c : cases) {
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        c.setUp();
        // The state before the write; each check after the write compares against it.
        const QByteArray text = fileText();
        const auto mode = QFile::permissions(Settings::filePath());
        const auto kinds = kindsAt(Settings::filePath());
        const bool hadFolder = QFileInfo::exists(folder());
        const auto failsAsExpected = [&] {
            // For the too-long cases, "deviceAddress=" is 14 characters, so the line has
            // kLongestLine characters before its line end and is one over the limit once the line
            // end counts. The write must be refused, not cut.
            const auto failure = Settings().setDeviceAddress(c.value);
            if (failure && failure->contains(Settings::filePath()) && failure->contains(c.reason))
                return true;
            std::fprintf(stderr, "%s\n", failure ? qPrintable(*failure) : "stored");
            return false;
        };
        EXPECT_TRUE(test::holdsInChild(failsAsExpected, c.withoutRootRights)) << c.what;
        EXPECT_TRUE(fileText() == text) << c.what;
        EXPECT_EQ(QFile::permissions(Settings::filePath()), mode) << c.what;
        EXPECT_EQ(kindsAt(Settings::filePath()), kinds) << c.what;
        // No entry whose name contains .part may be left behind.
        EXPECT_FALSE(folderEntries().join(' ').contains(".part")) << c.what;
        EXPECT_EQ(QFileInfo::exists(folder()), hadFolder) << c.what;
        // Qt's permission flags are hexadecimal nibbles for owner, user, group and other, so
        // 0x7777 sets every read, write and execute flag and lets the removals below succeed.
        QFile::setPermissions(folder(), QFileDevice::Permissions(0x7777));
        QFile::setPermissions(config.filePath("pipes"), QFileDevice::Permissions(0x7777));
        // Every kind of entry a case can leave is removed, whichever it was.
        QFile::remove(Settings::filePath());
        QFile::remove(config.filePath("null"));
        QDir(Settings::filePath()).removeRecursively();
        QDir(config.filePath("pipes")).removeRecursively();
    }
}

TEST_F(SettingsTest, AnyValueButALineBreakOrANulReadsBackAsGiven) {
    // A value is wrapped in quotes when it starts or ends with a blank or a quote, and is written
    // as given otherwise. The reader removes one outer pair, so a single quote, written as three
    // quotes, reads back as one.
    const struct {
        QString value;
        QByteArray written;
    } cases[] = {
        {"", ""},
        {" leading blank", "\" leading blank\""},
        {"trailing blank ", "\"trailing blank \""},
        {"\tboth\t", "\"\tboth\t\""},
        {"\"in quotes\"", "\"\"in quotes\"\""},
        {"\"", "\"\"\""},
        {"\"\"", "\"\"\"\""},
        {"ends in a quote\"", "\"ends in a quote\"\""},
        {"\"/opt/my viewer/view\" --wait", "\"\"/opt/my viewer/view\" --wait\""},
        {" \" ", "\" \" \""},
        {"a=b, c; d # e", "a=b, c; d # e"},
        {QString::fromUtf8("Łódź 한글"), "Łódź 한글"},
    };
    for (const auto& c : cases) {
        // A fresh file in each case, with exportFolder to replace and a comment after it.
        writeFile("[history]\nexportFolder=old\n; keep\n");
        Settings settings;
        // One value in place of an old one, one on a new line.
        ASSERT_EQ(settings.setHistoryExportFolder(c.value), std::nullopt) << c.written.data();
        ASSERT_EQ(settings.setHistoryViewer(c.value), std::nullopt) << c.written.data();
        // exportFolder is changed where it stood, and viewer is added after it, before the
        // comment.
        EXPECT_EQ(fileText(),
                  "[history]\nexportFolder=" + c.written + "\nviewer=" + c.written + "\n; keep\n");
        // A new object, so the values come from the file and not from the writer's memory.
        const Settings again;
        EXPECT_EQ(again.historyExportFolder(), c.value) << c.written.data();
        EXPECT_EQ(again.historyViewer(), c.value) << c.written.data();
    }
}

// The parser ends a line at its longest and a piece of it at a NUL byte,
// reading the rest as a line of its own; here the rest would read as COM1.
TEST_F(SettingsTest, ALineTheReaderCannotTakeWholeIsNotSplitAndRefusesEveryWrite) {
    const qsizetype longest = SettingsIni::kLongestLine;
    const QByteArray hidden = "COM1=/dev/hidden\n";
    // The line is already kLongestLine bytes long before hidden begins, so a parser that cut it
    // there would read the rest as a COM1 key.
    const QByteArray tooLong = "COM2=" + QByteArray(longest - 5, 'x') + hidden;
    // The parser's first piece of a line is 199 bytes.
    const QByteArray withNul = "COM2=" + QByteArray(1, '\0') + QByteArray(193, 'x') + hidden;
    const struct {
        const char* what;
        QByteArray text;
        QString com1;
    } cases[] = {
        {"COM2's line over the limit", "[ports]\n" + tooLong + "COM3=/dev/ttyS9\n", ""},
        {"a NUL byte in COM2's line", "[ports]\n" + withNul + "COM3=/dev/ttyS9\n", ""},
        {"a comment over the limit before COM1",
         "[ports]\n;" + QByteArray(longest, 'c') + "\nCOM1=/dev/ttyUSB0\nCOM3=/dev/ttyS9\n",
         "/dev/ttyUSB0"},
    };
    for (const auto& c : cases) {
        writeFile(c.text);
        Settings settings;
        // The long or NUL line is never split: COM1 reads empty in the first two cases, and in the
        // third the long comment hides nothing after it.
        EXPECT_EQ(settings.comDevice(1).toStdString(), c.com1.toStdString()) << c.what;
        EXPECT_EQ(settings.comDevice(3).toStdString(), "/dev/ttyS9") << c.what;
        // Every write is refused while such a line is in the file, even a write to another key.
        const auto failure = settings.setComDevice(1, "/dev/ttyACM0");
        ASSERT_TRUE(failure) << c.what;
        EXPECT_TRUE(failure->contains(Settings::filePath())) << failure->toStdString();
        EXPECT_TRUE(failure->contains("line 2")) << failure->toStdString();
        EXPECT_TRUE(fileText() == c.text) << c.what;
        EXPECT_EQ(folderEntries(), QStringList{"KALV-2730C.ini"}) << c.what;
    }

    // A line of the longest length, its line end included, is read whole.
    const QByteArray longestLine = "COM2=" + QByteArray(longest - 6, 'x') + '\n';
    // 5 + (kLongestLine - 6) + 1 = kLongestLine bytes with the line end, exactly at the limit.
    writeFile("[ports]\n" + longestLine);
    EXPECT_EQ(Settings().comDevice(2).size(), longest - 6);
    EXPECT_EQ(Settings().setComDevice(1, "/dev/ttyACM0"), std::nullopt);
    EXPECT_TRUE(fileText() == "[ports]\n" + longestLine + "COM1=/dev/ttyACM0\n");
}

TEST_F(SettingsTest, AWriteThatTheFileSystemCutsShortFailsAndLeavesTheFileAsItWas) {
    const struct {
        const char* what;
        QByteArray before;
        rlim_t limit;
    } cases[] = {
        {"a 4.8 KB file", "; mine\n[history]\nexportFolder=/x\n;" + QByteArray(4800, 'n') + "\n",
         512},
        {"a file that the new key takes past the limit",
         "[history]\nexportFolder=/x\n;" + QByteArray(480, 'n') + "\n", 512},
        {"no room even for the lock file", "[history]\nexportFolder=/x\n", 1},
    };
    for (const auto& c : cases) {
        writeFile(c.before);
        // In the second case the file is 10 + 16 + 1 + 480 + 1 = 508 bytes. The new line
        // "viewer=/usr/bin/less --wait" with its end adds 28, giving 536, past the limit of 512.
        const auto run = test::underFileSizeLimit(
            c.limit, [] { return Settings().setHistoryViewer("/usr/bin/less --wait"); });
        ASSERT_TRUE(run.ended) << c.what;
        ASSERT_TRUE(run.failure) << c.what << ": the write was taken as stored";
        EXPECT_TRUE(run.failure->contains(Settings::filePath())) << run.failure->toStdString();
        // The failure must carry the system's text for EFBIG, the error of a write past the size
        // limit.
        EXPECT_TRUE(run.failure->contains(systemReason(EFBIG))) << run.failure->toStdString();
        EXPECT_TRUE(fileText() == c.before) << c.what;
        // No lock or temporary file is left beside the file.
        EXPECT_EQ(folderEntries(), QStringList{"KALV-2730C.ini"}) << c.what;
    }
}

// Whether a write through the settings fails with every one of the texts.
std::function<bool()> aWriteFailsWith(const QStringList& texts) {
    // texts is captured by value, since the returned function runs after this call has returned,
    // in a child.
    return [texts] {
        const auto failure = Settings().setDeviceAddress("10.9.9.9");
        // True only if a failure was returned and it contains each of the texts.
        const bool said =
            failure && std::all_of(texts.begin(), texts.end(),
                                   [&](const QString& text) { return failure->contains(text); });
        // Printed, so the child's standard error shows what was said instead.
        if (!said)
            std::fprintf(stderr, "%s\n", failure ? qPrintable(*failure) : "stored");
        return said;
    };
}

struct stat statOf(const QString& path) {
    struct stat st {};
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used where a value is returned.
    // On failure the zeroed struct is returned.
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

void giveTo(const QString& path, uid_t owner, gid_t group) {
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), owner, group), 0) << path.toStdString();
}

TEST_F(SettingsTest, ARootWriterKeepsTheFilesOwnerAndGroupAndLeavesNothingOfRoots) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to give the settings file to another user";
    writeFile("[download]\ndeviceAddress=10.0.0.1\n", kOwnerOnly | QFileDevice::ReadGroup);
    makeEnterable(config.path());
    // The folder and the file belong to nobody, while the writer runs as root.
    giveTo(folder(), kNobody, kNogroup);
    giveTo(Settings::filePath(), kNobody, kNogroup);
    EXPECT_EQ(Settings().setDeviceAddress("10.1.2.3"), std::nullopt);
    // After root's write the owner, group and 0640 mode are still those nobody's file had.
    struct stat after = statOf(Settings::filePath());
    EXPECT_EQ(after.st_uid, kNobody);
    EXPECT_EQ(after.st_gid, kNogroup);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(Settings().setLogin("kalvm", "hash"), std::nullopt);
    after = statOf(Settings::filePath());
    EXPECT_EQ(after.st_uid, kNobody);
    EXPECT_EQ(after.st_gid, kNogroup);
    // setLogin narrows the mode to 0600 and still keeps nobody as owner and nogroup as group.
    EXPECT_EQ(after.st_mode & 07777, 0600u);
    // No lock or temporary file of root's is left in the user's folder.
    EXPECT_EQ(folderEntries(), QStringList{"KALV-2730C.ini"});
}

// A file whose owner and group its writer cannot give it stays as it was. A
// root writer takes the rights of the file's owner, the entry nearest it: a
// third user's file in the user's folder is refused as that user's own
// programs would be refused.
TEST_F(SettingsTest, AnOwnerAndGroupThatCannotBeKeptRefuseTheWrite) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to give the settings file an owner or group of another's";
    // A numeric id used as the third user's owner and group.
    constexpr uid_t kThirdUser = 4242;
    const struct {
        const char* what;
        uid_t owner;
        gid_t group;
        bool withoutRootRights;
        QString said;
    } cases[] = {
        {"a group that its owner is not in", kNobody, 0, true, "owner and group"},
        {"a third user's file, written by root", kThirdUser, kThirdUser, false,
         systemReason(EACCES)},
    };
    const QByteArray before = "[download]\ndeviceAddress=10.0.0.1\n";
    for (const auto& c : cases) {
        // The file may also be written by group and others, so its mode alone is never why the
        // write is refused.
        writeFile(before, kEverybodyReads | QFileDevice::WriteGroup | QFileDevice::WriteOther);
        makeEnterable(config.path());
        giveTo(folder(), kNobody, kNogroup);
        // The case's owner and group, on a file in a folder of nobody's.
        giveTo(Settings::filePath(), c.owner, c.group);
        // First case: writing as nobody, the replacement cannot give the new file group 0, which
        // nobody is not in. Second: root, taking the third user's rights, may not write in
        // nobody's folder.
        EXPECT_TRUE(test::holdsInChild(aWriteFailsWith({Settings::filePath(), c.said}),
                                       c.withoutRootRights))
            << c.what;
        EXPECT_TRUE(fileText() == before) << c.what;
        EXPECT_EQ(statOf(Settings::filePath()).st_uid, c.owner) << c.what;
        EXPECT_EQ(statOf(Settings::filePath()).st_gid, c.group) << c.what;
        EXPECT_EQ(folderEntries(), QStringList{"KALV-2730C.ini"}) << c.what;
    }
}

// What work writes on standard error, run in a child process (as nobody when
// asked); the child must end well.
QByteArray standardErrorOf(const std::function<bool()>& work, bool withoutRootRights) {
    QByteArray errors;
    // The child's standard error is gathered into errors and shown if the child did not end well.
    EXPECT_TRUE(test::holdsInChild(work, withoutRootRights, &errors)) << errors.constData();
    return errors;
}

TEST_F(SettingsTest, AFileThatCannotBeReadIsReportedOnceAndTheDefaultsHold) {
    const struct {
        const char* what;
        std::function<void()> setUp;
        bool withoutRootRights;
        QString reason;
    } cases[] = {
        {"a file nobody may read",
         [&] {
             // Mode 0 on the file: only root may read it, hence the check without root's rights.
             writeFile("[download]\ndeviceAddress=10.0.0.1\n", {});
             makeEnterable(config.path());
         },
         true, systemReason(EACCES)},
        {"a folder nobody may enter",
         [&] {
             writeFile("[download]\ndeviceAddress=10.0.0.1\n");
             makeEnterable(config.path());
             QFile::setPermissions(folder(), {}); // not even its owner may enter
         },
         true, systemReason(EACCES)},
        {"a folder in the file's place", [] { QDir().mkpath(Settings::filePath()); }, false,
         "is a folder"},
        {"a named pipe in the file's place", [] { makePipe(Settings::filePath()); }, false,
         "is a named pipe, not a file"},
        {"a link to a device in the file's place", [&] { linkToADevice(config.path()); }, false,
         "is a device, not a file"},
    };
    for (const auto& c : cases) {
        c.setUp();
        const QByteArray errors = standardErrorOf(
            [] {
                // Three reads in one process, each through a new Settings, must all give the
                // default, while the message about the file appears only once.
                for (int i = 0; i < 3; ++i)
                    if (Settings().deviceAddress("192.168.0.100") != "192.168.0.100")
                        return false;
                return true;
            },
            c.withoutRootRights);
        // The program writes its messages in the locale's character set.
        const QString text = fromLocaleCharset(errors).value_or(QString::fromUtf8(errors));
        EXPECT_EQ(text.count(test::asTheLocaleWritesIt(Settings::filePath())), 1)
            << c.what << ": " << errors.constData();
        EXPECT_TRUE(text.contains(c.reason)) << c.what << ": " << errors.constData();
        // Access is restored so the folder's contents can be removed before the next case.
        QFile::setPermissions(folder(), test::kEverybodyAll);
        QFile::remove(Settings::filePath());
        QFile::remove(config.filePath("null"));
        QDir(Settings::filePath()).removeRecursively();
    }
}

// Each writer writes its keys until it has written them all or its time is
// up, so that on a busy machine neither waits for the other's lock longer
// than the 5 seconds a write waits. The second writes by the file's name, or
// through a link to it from another config folder: one lock serves both.
TEST_F(SettingsTest, TwoWritersAtOnceLoseNoKey) {
    constexpr int kEach = 150; // within a child's 8-bit exit status
    // A writer stops taking new keys after 2 seconds, well under the 5 seconds a write waits for
    // the lock.
    constexpr int kWritingMs = 2000;
    const QString linked = config.filePath("linked");
    ASSERT_TRUE(QDir().mkpath(linked + "/Halvern Tessora"));
    // First pass: both writers use the same config folder. Second pass: the second writer's config
    // folder holds a link to the first one's file.
    for (const QString& secondsConfig : {config.path(), linked}) {
        // The first writer and the checks after the writes always use the real config folder.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        writeFile("; ports of the charger room\n[ports]\n");
        if (secondsConfig == linked) {
            // Made in the second pass only. It stays, and the last check expects it there.
            ASSERT_TRUE(
                QFile::link(Settings::filePath(), linked + "/Halvern Tessora/KALV-2730C.ini"));
        }
        // Both children block reading the gate until every write end is closed. Each child closes
        // its own copy, and the parent closes the last after forking both, so the writers start
        // together.
        int gate[2];
        ASSERT_EQ(::pipe(gate), 0);
        // A writer exits with the number of keys it wrote, 0 when a write failed.
        const auto startWriter = [&](int first, const QString& configHome) {
            const pid_t child = ::fork();
            if (child == 0) {
                ::close(gate[1]);
                qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome));
                char nothing;
                (void)!::read(gate[0], &nothing, 1); // returns once the gate is closed
                const QDeadlineTimer timeUp(kWritingMs);
                Settings settings;
                int written = 0;
                // At least one key is written whatever the time. After that the writer stops at
                // kEach keys or when its time is up.
                for (; written < kEach && (written == 0 || !timeUp.hasExpired()); ++written)
                    if (const auto failure = settings.setComDevice(
                            first + written, QStringLiteral("/dev/w%1").arg(first + written))) {
                        // Exit status 0 on a failed write, which the parent's check for a positive
                        // status rejects.
                        std::fprintf(stderr, "%s\n", qPrintable(*failure));
                        ::_exit(0);
                    }
                ::_exit(written);
            }
            return child;
        };
        // Keys 1 to 150 for the first writer and 151 to 300 for the second, so no key is written
        // twice.
        const int firsts[] = {1, 1 + kEach};
        const pid_t writers[] = {startWriter(firsts[0], config.path()),
                                 startWriter(firsts[1], secondsConfig)};
        ::close(gate[0]);
        ::close(gate[1]);
        int written[2] = {};
        for (int w = 0; w < 2; ++w) {
            int status = 0;
            ASSERT_EQ(::waitpid(writers[w], &status, 0), writers[w]);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) > 0) << "a writer failed";
            written[w] = WEXITSTATUS(status);
        }
        const Settings after;
        int missing = 0;
        // Every key a writer reported must hold its own value. A file replaced from a copy read
        // before the other writer's write would lose keys here.
        for (int w = 0; w < 2; ++w)
            for (int n = firsts[w]; n < firsts[w] + written[w]; ++n)
                missing += after.comDevice(n) != QStringLiteral("/dev/w%1").arg(n);
        EXPECT_EQ(missing, 0) << "of " << written[0] << " and " << written[1] << " keys written, "
                              << "the second in " << secondsConfig.toStdString();
        // The opening comment and section line stay at the top.
        EXPECT_TRUE(fileText().startsWith("; ports of the charger room\n[ports]\n"));
        EXPECT_EQ(folderEntries(), QStringList{"KALV-2730C.ini"});
        // The linked folder holds only the link in the second pass, and nothing at all in the
        // first.
        EXPECT_EQ(
            QDir(linked + "/Halvern Tessora")
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            secondsConfig == linked ? QStringList{"KALV-2730C.ini"} : QStringList{});
    }
}

// Runs takeTheLockAndEnd in a child process, which ends (_exit with whether
// it had the lock) while it holds the lock, as a program that ended holding
// the lock leaves its file.
void leaveALockBehind(const std::function<void()>& takeTheLockAndEnd) {
    EXPECT_TRUE(test::runInChild(
                    [&](int) {
                        takeTheLockAndEnd();
                        // Reached only if the work returns instead of ending the process itself.
                        return 3;
                    },
                    QDeadlineTimer(test::kHangMs))
                    .endedWell)
        << "the lock was not had";
}

void endHoldingQLockFile(const QString& lockName) {
    // _exit skips the destructor, which would unlock and remove the file, so the lock file stays,
    // naming a process that ended.
    QLockFile left(lockName);
    ::_exit(left.tryLock(0) ? 0 : 1);
}

// The lock file as this program's QLockFile writes it: it names this process,
// which runs, and this program.
QByteArray aLockFileNamingThisProcess(const QString& scratchName) {
    // The file is read while the lock is held; the lock is released and its file removed when the
    // function returns.
    QLockFile lock(scratchName);
    EXPECT_TRUE(lock.tryLock(0));
    QFile written(scratchName);
    EXPECT_TRUE(written.open(QIODevice::ReadOnly));
    return written.readAll();
}

// Older than the 30 seconds after which a lock that no program holds is stale.
void makeAMinuteOld(const QString& path) {
    // Both the access and modification times are set one minute back. Flag 0 makes utimensat
    // follow a link.
    const timespec aMinuteAgo{::time(nullptr) - 60, 0};
    const timespec times[2] = {aMinuteAgo, aMinuteAgo};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

bool aWriteSucceeds() {
    const auto failure = Settings().setDeviceAddress("10.1.2.3");
    if (failure)
        std::fprintf(stderr, "%s\n", qPrintable(*failure));
    return !failure;
}

TEST_F(SettingsTest, AWriteWaitsForTheLockOnlyWhileItsHolderRuns) {
    writeFile("[download]\ndeviceAddress=10.0.0.1\n");
    const QString lockName = Settings::filePath() + ".lock";
    // The holder has ended, so the write takes the lock over and succeeds.
    leaveALockBehind([&] { endHoldingQLockFile(lockName); });
    ASSERT_TRUE(QFileInfo::exists(lockName));
    EXPECT_EQ(Settings().setDeviceAddress("10.1.2.3"), std::nullopt) << "its holder ended";
    // The taken-over lock is gone after the write.
    EXPECT_EQ(folderEntries(), QStringList{"KALV-2730C.ini"});

    // Left by a crash, its process number now belongs to a running program of
    // the same name (here this test itself): no program holds it, and it is
    // taken over however fresh it is.
    QFile lockFile(lockName);
    ASSERT_TRUE(lockFile.open(QIODevice::WriteOnly));
    lockFile.write(aLockFileNamingThisProcess(config.filePath("scratch.lock")));
    lockFile.close();
    // Run in a child, whose process number differs from the one written in the lock.
    EXPECT_TRUE(test::holdsInChild(aWriteSucceeds, false)) << "a fresh lock that no program holds";
    EXPECT_EQ(folderEntries(), QStringList{"KALV-2730C.ini"});

    // A lock held by a running program fails the write once the wait is over,
    // also when it is older than 30 seconds.
    QLockFile held(lockName);
    // Held by this process. The writers below run in children, so they see another program holding
    // the lock.
    ASSERT_TRUE(held.tryLock(0));
    // Aged a minute, so age alone cannot make the held lock stale.
    makeAMinuteOld(lockName);
    const QByteArray text = fileText();
    EXPECT_TRUE(test::holdsInChild(
        aWriteFailsWith({Settings::filePath(), lockName + " and did not free it within 5 seconds"}),
        false));
    EXPECT_TRUE(fileText() == text);
}

// A lock that a program that ended left, which the writer cannot take over,
// fails the write at once with the file to remove; one that a running
// program holds is waited for, also when the writer cannot open it.
TEST_F(SettingsTest, AStaleLockThatCannotBeTakenOverNamesTheFileToRemove) {
    writeFile("[download]\ndeviceAddress=10.0.0.1\n");
    makeEnterable(config.path());
    const QString lockName = Settings::filePath() + ".lock";
    const QByteArray lock = QFile::encodeName(lockName);
    const auto stale = [&](const QString& reason) {
        return QStringList{Settings::filePath() + ": cannot be written: its lock file " + lockName +
                           " was left by a program that ended and cannot be taken over (" + reason +
                           "); remove " + lockName};
    };
    // Mode 0 on a lock left by a child that ended, so a writer without root's rights cannot read
    // which process it names.
    const auto leftUnopenable = [&] {
        leaveALockBehind([&] { endHoldingQLockFile(lockName); });
        ASSERT_EQ(::chmod(lock.constData(), 0), 0);
    };
    // Declared outside the cases so the third case can lock it and the loop can unlock it after
    // every case.
    QLockFile held(lockName);
    const struct {
        const char* what;
        std::function<void()> leave;
        QStringList texts;
    } cases[] = {
        {"a lock file the writer may not open (root's 0600 one, another user's)", leftUnopenable,
         stale(systemReason(EACCES))},
        {"a link to nothing", [&] { ASSERT_EQ(::symlink("gone", lock.constData()), 0); },
         stale("it is a symbolic link")},
        {"held by a running program, not to be opened",
         [&] {
             ASSERT_TRUE(held.tryLock(0));
             ASSERT_EQ(::chmod(lock.constData(), 0), 0);
         },
         {Settings::filePath() + ": cannot be written: another program holds its lock file " +
          lockName + " and did not free it within 5 seconds"}},
    };
    for (const auto& c : cases) {
        c.leave();
        const QByteArray text = fileText();
        // Without root's rights, since root would open a file of mode 0.
        EXPECT_TRUE(test::holdsWithoutRootRights(aWriteFailsWith(c.texts))) << c.what;
        EXPECT_TRUE(fileText() == text) << c.what;
        held.unlock();
        // Each case starts without a lock file.
        QFile::remove(lockName);
    }
}

TEST_F(SettingsTest, ALockThatARootWriterLeftIsTheUsersToTakeOver) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to leave a lock in another user's folder";
    writeFile("[download]\ndeviceAddress=10.0.0.1\n");
    makeEnterable(config.path());
    giveTo(folder(), kNobody, kNogroup);
    giveTo(Settings::filePath(), kNobody, kNogroup);
    const QString lockName = Settings::filePath() + ".lock";
    leaveALockBehind([] {
        // The lock is taken while the writer identity for the file exists, and the checks below
        // expect the left lock file to be nobody's.
        const WriterIdentity user(Settings::filePath());
        const SettingsFileLock lock(Settings::filePath());
        ::_exit(lock.failure() ? 1 : 0);
    });
    ASSERT_TRUE(QFileInfo::exists(lockName));
    EXPECT_EQ(statOf(lockName).st_uid, kNobody);
    EXPECT_EQ(statOf(lockName).st_gid, kNogroup);
    // Run without root's rights, the user's writer takes over the lock that root left.
    EXPECT_TRUE(test::holdsInChild([] { return !Settings().setDeviceAddress("10.1.2.3"); }, true));
    EXPECT_EQ(folderEntries(), QStringList{"KALV-2730C.ini"});

    // Root's lock left by another program: the user is told which file to remove.
    leaveALockBehind([&] { endHoldingQLockFile(lockName); });
    EXPECT_TRUE(test::holdsInChild(aWriteFailsWith({lockName + " was left by a program that ended",
                                                    systemReason(EACCES), "remove " + lockName}),
                                   true));
}

TEST_F(SettingsTest, WhatARootWriterMakesNewInAUsersFolderIsTheUsers) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to write into another user's folder";
    const QString home = config.filePath("home");
    ASSERT_TRUE(QDir().mkpath(home));
    makeEnterable(config.path());
    giveTo(home, kNobody, kNogroup);
    // A config folder that does not exist yet, inside the user's home.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + "/.config"));
    EXPECT_EQ(Settings().setLogin("kalvm", "hash"), std::nullopt);
    // Each entry the write made, from the config folder down to the file, must belong to nobody
    // and nogroup.
    for (const QString& made : {home + "/.config", folder(), Settings::filePath()}) {
        const struct stat info = statOf(made);
        EXPECT_EQ(info.st_uid, kNobody) << made.toStdString();
        EXPECT_EQ(info.st_gid, kNogroup) << made.toStdString();
    }
    // The new file holding the log-in is owner-only.
    EXPECT_EQ(statOf(Settings::filePath()).st_mode & 07777, 0600u);
    // The user's own programs read the log-in and write the file.
    EXPECT_TRUE(test::holdsInChild(
        [] { return Settings().loginId() == "kalvm" && !Settings().setDeviceAddress("10.1.2.3"); },
        true));
    EXPECT_EQ(folderEntries(), QStringList{"KALV-2730C.ini"});
}

TEST_F(SettingsTest, ARootWriterWritesAUsersSettingsWithTheUsersRights) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to write into another user's folder";
    const test::UsersHome home(config.path());
    ASSERT_TRUE(home.made());
    const QString rootsFile = config.filePath("roots.ini");
    const QString rootsFolder = config.filePath("roots");
    // Gives the config folder and the settings folder to nobody, so that the planted link is the
    // only thing of root's on the way.
    const auto makeUsersFolder = [&] {
        ASSERT_TRUE(QDir().mkpath(folder()));
        giveTo(home.config(), kNobody, kNogroup);
        giveTo(folder(), kNobody, kNogroup);
    };
    const struct {
        const char* what;
        std::function<void()> plant;
        std::function<bool()> rootsThingsAsTheyWere;
    } cases[] = {
        {"the settings file a link to a file of root's",
         [&] {
             makeUsersFolder();
             ASSERT_TRUE(QFile::link(rootsFile, Settings::filePath()));
         },
         [&] {
             QFile file(rootsFile);
             return file.open(QIODevice::ReadOnly) && file.readAll() == "[root]\n" &&
                    (file.permissions() & kModeBits) == kEverybodyReads;
         }},
        {"the maker's folder a link to a folder of root's",
         [&] {
             ASSERT_TRUE(QDir().mkpath(home.config()));
             giveTo(home.config(), kNobody, kNogroup);
             ASSERT_TRUE(QFile::link(rootsFolder, folder()));
         },
         [&] {
             return QDir(rootsFolder)
                 .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
         }},
        // A common leftover of programs run with sudo.
        {"a config folder of root's in the user's home",
         [&] { ASSERT_TRUE(QDir().mkpath(home.config())); },
         [&] { return QDir(home.config()).isEmpty(); }},
    };
    for (const auto& c : cases) {
        QFile roots(rootsFile);
        // write returns the 7 bytes of "[root]\n".
        ASSERT_TRUE(roots.open(QIODevice::WriteOnly) && roots.write("[root]\n") == 7);
        roots.close();
        ASSERT_TRUE(roots.setPermissions(kEverybodyReads));
        ASSERT_TRUE(QDir().mkpath(rootsFolder));
        c.plant();
        // Root writes. Each planted entry leads into something of root's, which the user's rights
        // may not change, so the write must fail.
        const auto failure = Settings().setDeviceAddress("10.1.2.3");
        // setfsuid with -1 changes nothing and returns the current filesystem uid; 0 means the
        // write went back to root's identity afterwards.
        EXPECT_EQ(::setfsuid(uid_t(-1)), 0) << c.what << ": the user's identity stayed";
        ASSERT_TRUE(failure) << c.what << ": stored";
        EXPECT_TRUE(failure->contains(Settings::filePath())) << failure->toStdString();
        EXPECT_TRUE(failure->contains(systemReason(EACCES))) << failure->toStdString();
        // Root's file, folder or config folder is exactly as it was before the write.
        EXPECT_TRUE(c.rootsThingsAsTheyWere()) << c.what;
        // Removes what the case planted, so the next case starts from only the user's home.
        QDir(home.config()).removeRecursively();
        QDir(rootsFolder).removeRecursively();
    }
}

// Writers that start at once on a tree of which only the top exists each make
// the folders that another has not yet made, or find them made a moment ago;
// every write is stored. Run as root over a user's folder, the writers leave
// everything they made the user's, whichever made it.
TEST_F(SettingsTest, WritersOnAFreshTreeAtOnceAllStoreTheirKeys) {
    constexpr int kRounds = 40;
    constexpr int kWriters = 4;
    // As root the tree lies in a user's home and must end up nobody's; otherwise it stays the
    // running user's.
    const bool asRoot = ::geteuid() == 0;
    std::optional<test::UsersHome> home;
    if (asRoot) {
        home.emplace(config.path());
        ASSERT_TRUE(home->made());
    }
    const QString top = asRoot ? home->path() : config.path();
    const uid_t user = asRoot ? test::kNobody : ::geteuid();
    for (int round = 0; round < kRounds; ++round) {
        // A fresh tree for each round, with only its top made.
        const QString tree = QStringLiteral("%1/round%2").arg(top).arg(round);
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(tree + "/.config"));
        ASSERT_TRUE(QDir().mkpath(tree));
        giveTo(tree, user, asRoot ? kNogroup : ::getegid());
        // Every thread waits at the latch until all four arrive, so their folder making overlaps.
        std::latch start(kWriters);
        // Each thread writes only its own element of the vector.
        std::vector<Settings::WriteFailure> failures(kWriters);
        std::vector<std::thread> writers;
        for (int w = 0; w < kWriters; ++w)
            writers.emplace_back([&, w] {
                start.arrive_and_wait();
                // Writer w writes key COM w+1, so every writer has a key of its own.
                failures[size_t(w)] = Settings().setComDevice(w + 1, "/dev/w");
            });
        for (std::thread& writer : writers)
            writer.join();
        for (const auto& failure : failures)
            ASSERT_EQ(failure, std::nullopt) << "round " << round;
        const Settings after;
        for (int w = 0; w < kWriters; ++w)
            EXPECT_EQ(after.comDevice(w + 1), "/dev/w") << "round " << round;
        // Each made entry must belong to the user, whichever writer made it.
        for (const QString& made : {tree + "/.config", folder(), Settings::filePath()})
            ASSERT_EQ(statOf(made).st_uid, user) << made.toStdString() << ", round " << round;
        EXPECT_EQ(folderEntries(), QStringList{"KALV-2730C.ini"}) << "round " << round;
    }
}

} // namespace

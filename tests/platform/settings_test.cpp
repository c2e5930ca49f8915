// The settings file as users write it: values read as written, writes that
// change only their own lines, the file's mode, and failures that leave the
// file as it was.
#include "platform/settings.h"
#include "tests/support/settings_file_fixture.h"
#include "tests/support/without_root.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace kalv;

namespace {

using SettingsTest = test::SettingsFileTest;
using test::kEverybodyReads;
using test::kModeBits;
using test::kOwnerOnly;

TEST_F(SettingsTest, TheFileKeepsItsNameUnderTheConfigFolder) {
    EXPECT_EQ(Settings::filePath(), config.path() + "/Halvern Tessora/KALV-2730C.ini");
}

TEST_F(SettingsTest, EachValueIsTheTextAfterTheFirstEqualsTrimmed) {
    using Read = std::function<QString(const Settings&)>;
    const Read exportFolder = [](const Settings& s) { return s.historyExportFolder(); };
    const Read viewer = [](const Settings& s) { return s.historyViewer(); };
    const Read readCommunity = [](const Settings& s) {
        return s.networkDefault("readCommunity", "mosaic");
    };
    const Read loginId = [](const Settings& s) { return s.loginId(); };
    const Read address = [](const Settings& s) { return s.deviceAddress("192.168.0.100"); };
    const QByteArray longFolder = "/data/" + QByteArray(300, 'x');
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
    };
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
         "[history]\nexportFolder=/data/exports, 2026\nviewer=\"/opt/my viewer/view\" --wait\n"
         "; notes\n\n[login]\nid=kalvm\n"},
        {"a new key in a section without keys", "[download]\n; none yet\n", address,
         "[download]\ndeviceAddress=10.1.2.3\n; none yet\n"},
        {"a new section at the end of a file without a last line end", "[ports]\nCOM1=/dev/ttyUSB0",
         address, "[ports]\nCOM1=/dev/ttyUSB0\n\n[download]\ndeviceAddress=10.1.2.3\n"},
        {"CR LF line ends and a byte-order mark", "\xEF\xBB\xBF[history]\r\nexportFolder=/x\r\n",
         viewer,
         "\xEF\xBB\xBF[history]\r\nexportFolder=/x\r\nviewer=\"/opt/my viewer/view\" --wait\r\n"},
        {"both log-in lines in place, in the file's case",
         "[Login]\nID=old\npasswordHash=old\n[history]\nviewer=v\n", login,
         "[Login]\nID=kalvm\npasswordHash=pbkdf2-sha256$1$c2E=$a2V5\n[history]\nviewer=v\n"},
        {"the last of a key written twice",
         "[download]\ndeviceAddress=1.1.1.1\ndeviceAddress=2.2.2.2\n", address,
         "[download]\ndeviceAddress=1.1.1.1\ndeviceAddress=10.1.2.3\n"},
    };
    for (const auto& c : cases) {
        writeFile(c.before);
        Settings settings;
        EXPECT_EQ(c.write(settings), std::nullopt) << c.what;
        EXPECT_EQ(fileText().toStdString(), c.after.toStdString()) << c.what;
    }
}

TEST_F(SettingsTest, ANewFileHoldsTheKeyAndReadsBack) {
    Settings settings;
    EXPECT_EQ(settings.setHistoryExportFolder("/data/exports, 2026"), std::nullopt);
    EXPECT_EQ(settings.setComDevice(3, "/dev/ttyUSB1"), std::nullopt);
    EXPECT_EQ(fileText(),
              "[history]\nexportFolder=/data/exports, 2026\n\n[ports]\nCOM3=/dev/ttyUSB1\n");
    EXPECT_EQ(settings.historyExportFolder(), "/data/exports, 2026");
    EXPECT_EQ(Settings().comDevice(3), "/dev/ttyUSB1");
}

TEST_F(SettingsTest, AWriteKeepsTheModeAndTheLogInLeavesItToTheOwner) {
    const auto groupReads = kOwnerOnly | QFileDevice::ReadGroup;
    writeFile("[download]\ndeviceAddress=10.0.0.1\n", groupReads);
    EXPECT_EQ(Settings().setDeviceAddress("10.1.2.3"), std::nullopt);
    EXPECT_EQ(QFile::permissions(Settings::filePath()) & kModeBits, groupReads);
    EXPECT_EQ(Settings().setLogin("kalvm", "hash"), std::nullopt);
    EXPECT_EQ(QFile::permissions(Settings::filePath()) & kModeBits, kOwnerOnly);

    ASSERT_TRUE(QFile::remove(Settings::filePath()));
    EXPECT_EQ(Settings().setLogin("kalvm", "hash"), std::nullopt);
    EXPECT_EQ(QFile::permissions(Settings::filePath()) & kModeBits, kOwnerOnly);
}

// A folder of the settings that nobody may write into, with a file that nobody
// may write, and the other way round.
void makeEnterable(const QString& path) {
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                    QFileDevice::ExeOther);
}

TEST_F(SettingsTest, AFailedWriteSaysWhyNamesTheFileAndLeavesItAsItWas) {
    const QByteArray before = "; mine\n[download]\ndeviceAddress=10.0.0.1\n";
    const auto everybody = test::kEverybodyAll;
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadOther;
    const struct {
        const char* what;
        std::function<void()> setUp;
        bool withoutRootRights;
        const char* reason;
        QString value = "10.1.2.3";
    } cases[] = {
        {"the settings file is a folder", [&] { QDir().mkpath(Settings::filePath()); }, false,
         "is a folder"},
        {"the config folder is a plain file",
         [&] {
             QFile blocker(config.filePath("plain"));
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
             qputenv("XDG_CONFIG_HOME", blocker.fileName().toLocal8Bit());
         },
         false, "folder cannot be made"},
        {"the file is read-only",
         [&] {
             writeFile(before, readOnly);
             makeEnterable(config.path());
             QFile::setPermissions(folder(), everybody);
         },
         true, "cannot be written"},
        {"its folder is read-only",
         [&] {
             writeFile(before, everybody);
             makeEnterable(config.path());
             QFile::setPermissions(folder(), readOnly | QFileDevice::ExeOwner |
                                                 QFileDevice::ExeUser | QFileDevice::ExeOther);
         },
         true, "cannot be written"},
        {"a value with a line break", [&] { writeFile(before); }, false, "line break",
         "10.1.2.3\n[login]\nid=x"},
    };
    for (const auto& c : cases) {
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        c.setUp();
        const QByteArray text = fileText();
        const auto mode = QFile::permissions(Settings::filePath());
        const auto failsAsExpected = [&] {
            const auto failure = Settings().setDeviceAddress(c.value);
            return failure && failure->contains(Settings::filePath()) &&
                   failure->contains(QString::fromLatin1(c.reason));
        };
        if (c.withoutRootRights)
            EXPECT_TRUE(test::holdsWithoutRootRights(failsAsExpected)) << c.what;
        else
            EXPECT_TRUE(failsAsExpected()) << c.what;
        EXPECT_EQ(fileText(), text) << c.what;
        EXPECT_EQ(QFile::permissions(Settings::filePath()), mode) << c.what;
        QFile::setPermissions(folder(), QFileDevice::Permissions(0x7777));
        QFile::remove(Settings::filePath());
        QDir(Settings::filePath()).removeRecursively();
    }
}

} // namespace

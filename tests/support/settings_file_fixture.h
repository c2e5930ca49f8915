#pragma once
// Tests of the settings file: a config folder of their own, the file written
// as text with a given mode, and read back as bytes.
#include "platform/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace kalv::test {

// The bits of a file's mode, without those Qt adds for the user who asks.
inline constexpr auto kModeBits = QFileDevice::Permissions(0x7077);
inline constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
inline constexpr auto kEverybodyReads =
    kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther;
inline constexpr auto kEverybodyAll = QFileDevice::Permissions(0x7777);

// A null device for a test to put in a settings file's place: root makes one
// of its own in folder, so that a fault cannot replace the system's; other
// users, who cannot replace it, get the system's. Empty when none was made.
inline QString aNullDeviceIn(const QString& folder) {
    if (::geteuid() != 0)
        return QStringLiteral("/dev/null");
    const QString device = folder + QStringLiteral("/null");
    const bool made =
        ::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    return made ? device : QString();
}

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(config.isValid());
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    }
    void TearDown() override { qunsetenv("XDG_CONFIG_HOME"); }

    static QString folder() { return QFileInfo(Settings::filePath()).absolutePath(); }

    static void writeFile(const QByteArray& text, QFileDevice::Permissions mode = kEverybodyReads) {
        ASSERT_TRUE(QDir().mkpath(folder()));
        QFile file(Settings::filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(text), text.size());
        file.close();
        ASSERT_TRUE(file.setPermissions(mode));
    }

    // A pipe or a device in the file's place is not opened (a pipe would block).
    static QByteArray fileText() {
        if (QFileInfo::exists(Settings::filePath()) && !QFileInfo(Settings::filePath()).isFile())
            return "(no regular file)";
        QFile file(Settings::filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
    }

    // Every name in the settings' folder, hidden ones too: a temporary or a
    // lock file left behind shows here.
    static QStringList folderEntries() {
        return QDir(folder()).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir config;
};

} // namespace kalv::test

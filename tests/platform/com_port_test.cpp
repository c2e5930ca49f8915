// Opening a port whose lock file the serial port library finds in place: one
// that a running program holds, and one that a program that ended left; and
// the system's reason for a port that does not open, under locales whose
// character set is not UTF-8.
#include "platform/com_port.h"
#include "platform/file_replacement.h"
#include "tests/support/child_process.h"
#include "tests/support/left_lock_file.h"
#include "tests/support/own_environment.h"
#include "tests/support/under_locale.h"
#include "tests/support/without_root.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLockFile>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kalv;

namespace {

// A pseudo-terminal that everybody may open, reached through a link of a name
// of its own, so that its lock file is this test's alone; the lock file is
// removed at the end.
class ComPortLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
        ASSERT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
        const char* device = ::ttyname(slave_);
        ASSERT_NE(device, nullptr);
        ASSERT_EQ(::chmod(device, 0666), 0);
        port = folder.filePath("port");
        ASSERT_EQ(::symlink(device, QFile::encodeName(port).constData()), 0);
        qputenv("KALV_PORT_COM1", QFile::encodeName(port));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path()));
        lockName = portLockFileName(port);
        ASSERT_FALSE(lockName.isEmpty());
    }
    void TearDown() override {
        qunsetenv("KALV_PORT_COM1");
        qunsetenv("XDG_CONFIG_HOME");
        if (!lockName.isEmpty())
            QFile::remove(lockName);
        ::close(master_);
        ::close(slave_);
    }

    // Whether COM1, opened without root's rights, fails with exactly message.
    bool failsWith(const QString& message) const {
        return test::holdsWithoutRootRights([&] {
            ComPort com;
            com.setDeviceName(QStringLiteral("COM1"));
            if (com.open())
                std::fprintf(stderr, "opened\n");
            else if (com.lastError() != message)
                std::fprintf(stderr, "%s\n", qPrintable(com.lastError()));
            return !com.isOpen() && com.lastError() == message;
        });
    }

    QTemporaryDir folder;
    QString port;
    QString lockName;

private:
    int master_ = -1;
    int slave_ = -1;
};

TEST_F(ComPortLockTest, ALockThatNoRunningProgramHoldsIsNamedToBeRemoved) {
    const QString cannotBeOpened = "COM1 (" + port + ") cannot be opened: ";
    ComPort holder;
    const struct {
        const char* what;
        std::function<void()> lock;
        QString message;
    } cases[] = {
        {"a run that was killed left it, which the opener may not write",
         [&] { EXPECT_TRUE(test::leaveUnwritableLockFile(lockName)); },
         cannotBeOpened + "its lock file " + lockName +
             " was left by a program that ended and cannot be taken over (" + systemReason(EACCES) +
             "); remove " + lockName + "."},
        {"a running program holds the port",
         [&] {
             holder.setDeviceName(QStringLiteral("COM1"));
             EXPECT_TRUE(holder.open()) << qPrintable(holder.lastError());
         },
         cannotBeOpened + "the port is in use or access is denied."},
    };
    for (const auto& c : cases) {
        c.lock();
        EXPECT_TRUE(QFile::exists(lockName)) << c.what;
        EXPECT_TRUE(failsWith(c.message)) << c.what;
        holder.close();
        QFile::remove(lockName);
    }
}

// The texts that a child under locale gets: the refusal of COM1 (which is
// not a terminal) and the system's reason for that, in UTF-8 from the same
// messages of the C library (LC_MESSAGES under a UTF-8 character set).
struct RefusalUnderLocale {
    QString shown;
    QString reason;
};

RefusalUnderLocale refusalOfANonTerminalUnder(const char* locale) {
    const test::ChildOutcome outcome = test::runInChild(
        [&](int pipeEnd) {
            ::unsetenv("LANGUAGE"); // it would choose the messages' language
            if (!std::setlocale(LC_ALL, locale))
                return 2;
            ComPort com;
            com.setDeviceName(QStringLiteral("COM1"));
            if (com.open())
                return 3;
            const QByteArray shown = com.lastError().toUtf8();
            if (!std::setlocale(LC_ALL, "C.UTF-8") || !std::setlocale(LC_MESSAGES, locale))
                return 2;
            const QByteArray text = shown + '\n' + std::strerror(ENOTTY);
            return ::write(pipeEnd, text.constData(), size_t(text.size())) == text.size() ? 0 : 1;
        },
        QDeadlineTimer(test::kHangMs));
    EXPECT_TRUE(outcome.endedWell) << locale << ": exit " << outcome.exitCode;
    const QStringList texts = QString::fromUtf8(outcome.output).split(u'\n');
    return {texts.value(0), texts.value(1)};
}

TEST(ComPortReason, IsReadInTheLocalesCharacterSet) {
    const QString port = test::portOfItsOwn("/dev/null");
    qputenv("KALV_PORT_COM1", QFile::encodeName(port));
    for (const char* locale : {"ko_KR.EUC-KR", "ru_RU.KOI8-R", "ja_JP.EUC-JP", "zh_CN.GB18030"}) {
        ASSERT_TRUE(test::localeIsInstalled(locale));
        const auto [shown, reason] = refusalOfANonTerminalUnder(locale);
        EXPECT_TRUE(std::any_of(reason.begin(), reason.end(), [](QChar c) { return c > u'~'; }))
            << locale << ": " << reason.toStdString()
            << ": the C library's messages in this language (libc-l10n) are missing";
        EXPECT_EQ(shown.toStdString(),
                  ("COM1 (" + port + ") cannot be opened: " + reason).toStdString())
            << locale;
    }
    qunsetenv("KALV_PORT_COM1");
}

} // namespace

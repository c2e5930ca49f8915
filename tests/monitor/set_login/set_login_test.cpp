// kalv-set-login run as a program: it changes only the two log-in lines of
// the settings file and leaves the file to its owner, says why a write failed
// (a full disk too) and ends non-zero, reads a log-in the earlier build
// stored, and gives the terminal its echo back however it ends.
#include "monitor/forms/log_in_credentials.h"
#include "platform/file_replacement.h"
#include "platform/process_locale.h"
#include "platform/settings.h"
#include "tests/support/locale_text.h"
#include "tests/support/settings_file_fixture.h"
#include "tests/support/under_locale.h"
#include "tests/support/users_home.h"
#include "tests/support/wait.h"
#include "tests/support/without_root.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace kalv::monitor {
namespace {

using test::kEverybodyAll;
using test::kModeBits;
using test::kOwnerOnly;

struct ToolRun {
    int exitCode = -1;
    QString errors;
};

class SetLoginTest : public test::SettingsFileTest {
protected:
    // The tool with the ID and the password on a pipe, as nobody when asked,
    // and with its files kept within fileSizeLimit bytes when given (a write
    // past it fails as on a full disk).
    static ToolRun runTool(bool withoutRootRights = false,
                           std::optional<rlim_t> fileSizeLimit = std::nullopt) {
        QProcess tool;
        tool.setChildProcessModifier([withoutRootRights, fileSizeLimit] {
            if (withoutRootRights && !test::dropRootRights())
                ::_exit(3);
            if (fileSizeLimit) {
                // The tool itself must turn the limit's signal into a failed write.
                ::signal(SIGXFSZ, SIG_DFL);
                const rlimit limit{*fileSizeLimit, *fileSizeLimit};
                if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                    ::_exit(3);
            }
        });
        tool.start(QStringLiteral(KALV_SET_LOGIN_PROGRAM), {});
        tool.write("kalvm\n2730\n");
        tool.closeWriteChannel();
        EXPECT_TRUE(tool.waitForFinished(60000));
        // The tool writes its messages in the locale's character set.
        const QByteArray errors = tool.readAllStandardError();
        return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
                fromLocaleCharset(errors).value_or(QString::fromUtf8(errors))};
    }
};

TEST_F(SetLoginTest, ChangesOnlyTheTwoLogInLinesAndLeavesTheFileToItsOwner) {
    const QByteArray others = "; settings of the charger room\n"
                              "[networkDefaults]\n"
                              "readCommunity=pub,lic\n"
                              "\n"
                              "[history]\n"
                              "viewer=\"/opt/my viewer/view\" --wait\n";
    const struct {
        const char* what;
        QByteArray before;
        QByteArray afterWithoutHash; // the hash line is checked on its own
    } cases[] = {
        {"log-in lines in place", others + "[login]\nid = old\npasswordHash = old\n",
         others + "[login]\nid = kalvm\n"},
        {"no log-in yet", others, others + "\n[login]\nid=kalvm\n"},
    };
    for (const auto& c : cases) {
        writeFile(c.before, kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        const ToolRun run = runTool();
        EXPECT_EQ(run.exitCode, 0) << c.what;
        EXPECT_EQ(run.errors, "Log-in stored.\n") << c.what;
        const QByteArray after = fileText();
        const qsizetype hashLine = after.lastIndexOf("passwordHash");
        ASSERT_GE(hashLine, 0) << c.what;
        EXPECT_EQ(after.left(hashLine), c.afterWithoutHash) << c.what;
        EXPECT_TRUE(after.endsWith('\n')) << c.what;
        EXPECT_TRUE(credentialsMatch(storedLogInCredentials(), "kalvm", "2730")) << c.what;
        EXPECT_EQ(QFile::permissions(Settings::filePath()) & kModeBits, kOwnerOnly) << c.what;
    }
}

TEST_F(SetLoginTest, AFailedWriteSaysWhyNamesTheFileAndEndsNonZero) {
    const QByteArray before = "; mine\n[login]\nid=old\npasswordHash=old\n";
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadOther;
    const auto enterable =
        readOnly | QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeOther;
    const struct {
        const char* what;
        std::function<void()> setUp;
        bool withoutRootRights;
        bool rootWithAUsersHome = false; // root run with the HOME of nobody (sudo -E)
    } cases[] = {
        {"the settings file is a folder", [] { QDir().mkpath(Settings::filePath()); }, false},
        {"the config folder is a plain file",
         [&] {
             QFile blocker(config.filePath("plain"));
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
             qputenv("XDG_CONFIG_HOME", blocker.fileName().toLocal8Bit());
         },
         false},
        {"the file is read-only",
         [&] {
             writeFile(before, readOnly);
             QFile::setPermissions(config.path(), enterable);
             QFile::setPermissions(folder(), kEverybodyAll);
         },
         true},
        {"its folder is read-only",
         [&] {
             writeFile(before, kEverybodyAll);
             QFile::setPermissions(config.path(), enterable);
             QFile::setPermissions(folder(), enterable);
         },
         true},
        // A common leftover of programs run with sudo.
        {"a config folder of root's in the user's home", [] {}, false, true},
    };
    for (const auto& c : cases) {
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        std::optional<test::UsersHome> home;
        if (c.rootWithAUsersHome) {
            if (::geteuid() != 0)
                continue; // needs root, to write into another user's home
            home.emplace(config.path());
            ASSERT_TRUE(home->made() && QDir().mkpath(home->config())) << c.what;
        }
        c.setUp();
        const QByteArray text = fileText();
        const auto mode = QFile::permissions(Settings::filePath());
        const ToolRun run = runTool(c.withoutRootRights);
        EXPECT_EQ(run.exitCode, 1) << c.what;
        EXPECT_TRUE(run.errors.contains(test::asTheLocaleWritesIt(Settings::filePath())))
            << c.what << ": " << qPrintable(run.errors);
        EXPECT_TRUE(run.errors.contains("nothing was stored"))
            << c.what << ": " << qPrintable(run.errors);
        EXPECT_FALSE(run.errors.contains("Log-in stored")) << c.what;
        EXPECT_EQ(fileText(), text) << c.what;
        EXPECT_EQ(QFile::permissions(Settings::filePath()), mode) << c.what;
        if (home) {
            EXPECT_TRUE(QDir(home->config()).isEmpty()) << c.what;
        }
        QFile::setPermissions(config.path(), kOwnerOnly | QFileDevice::ExeOwner);
        QFile::setPermissions(folder(), kEverybodyAll);
        QFile::remove(Settings::filePath());
        QDir(Settings::filePath()).removeRecursively();
    }
}

// Root with a HOME of its own and the user's XDG_CONFIG_HOME kept (sudo -H -E),
// the maker's folder the user's link to a folder of root's: the user's rights
// decide, and nothing is stored in root's folder.
TEST_F(SetLoginTest, RunAsRootThroughAUsersLinkItStoresNothingInAFolderOfRoots) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to write over another user's folders";
    const test::UsersHome home(config.path());
    ASSERT_TRUE(home.made());
    const QString rootsFolder = config.filePath("roots");
    ASSERT_TRUE(QDir().mkpath(rootsFolder) && QDir().mkpath(home.config()));
    ASSERT_EQ(::chown(QFile::encodeName(home.config()).constData(), test::kNobody, test::kNogroup),
              0);
    ASSERT_TRUE(QFile::link(rootsFolder, folder()));
    ASSERT_EQ(::lchown(QFile::encodeName(folder()).constData(), test::kNobody, test::kNogroup), 0);
    qputenv("HOME", QFile::encodeName(config.path()));
    const ToolRun run = runTool();
    EXPECT_EQ(run.exitCode, 1) << qPrintable(run.errors);
    EXPECT_TRUE(run.errors.contains(test::asTheLocaleWritesIt(Settings::filePath())))
        << qPrintable(run.errors);
    EXPECT_TRUE(run.errors.contains(systemReason(EACCES))) << qPrintable(run.errors);
    EXPECT_TRUE(run.errors.contains("nothing was stored")) << qPrintable(run.errors);
    EXPECT_TRUE(QDir(rootsFolder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST_F(SetLoginTest, AWriteThatTheFileSystemCutsShortStoresNothing) {
    const QByteArray before =
        "; mine\n[login]\nid=old\npasswordHash=old\n;" + QByteArray(4800, 'n') + "\n";
    writeFile(before);
    const ToolRun run = runTool(false, 512);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains("nothing was stored")) << qPrintable(run.errors);
    EXPECT_TRUE(run.errors.contains(test::asTheLocaleWritesIt(Settings::filePath())))
        << qPrintable(run.errors);
    EXPECT_TRUE(run.errors.contains(systemReason(EFBIG))) << qPrintable(run.errors);
    EXPECT_FALSE(run.errors.contains("Log-in stored")) << qPrintable(run.errors);
    EXPECT_TRUE(fileText() == before);
    EXPECT_EQ(folderEntries(), QStringList{"KALV-2730C.ini"});
}

// The tool with input on a pipe in environment, as a terminal sends it.
ToolRun runToolIn(const QProcessEnvironment& environment, const QByteArray& input) {
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(KALV_SET_LOGIN_PROGRAM), {});
    tool.write(input);
    tool.closeWriteChannel();
    EXPECT_TRUE(tool.waitForFinished(60000));
    return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
            QString::fromLatin1(tool.readAllStandardError())};
}

// The tool under the given locale, as a terminal of its character set sends.
ToolRun runToolUnderLocale(const char* locale, const QByteArray& input) {
    return runToolIn(test::environmentUnderLocale(locale), input);
}

// A log-in typed in a Korean terminal of the older kind (EUC-KR) is stored as
// the text the log-in form gets; what is not valid in the terminal's
// character set is refused, never stored as replacement characters.
TEST_F(SetLoginTest, TheInputIsReadInTheTerminalsCharacterSet) {
    const QByteArray managerInEucKr = "\xb0\xfc\xb8\xae\xc0\xda"; // 관리자
    const QByteArray secretInEucKr = "\xba\xf1\xb9\xd0";          // 비밀
    const QString manager = QString::fromUtf8("관리자");
    const QString secret = QString::fromUtf8("비밀");
    const struct {
        const char* locale;
        QByteArray input;
        const char* refusal; // nullptr: stored
    } cases[] = {
        {"ko_KR.EUC-KR", managerInEucKr + "\n" + secretInEucKr + "\n", nullptr},
        {"ko_KR.UTF-8", manager.toUtf8() + "\n" + secret.toUtf8() + "\n", nullptr},
        {"ko_KR.EUC-KR", managerInEucKr + "\n\xff\xfe\n",
         "the password is not valid text in the terminal's character set (EUC-KR)"},
        {"ko_KR.UTF-8", managerInEucKr + "\n" + secret.toUtf8() + "\n",
         "the ID is not valid text in the terminal's character set (UTF-8)"},
        {"ko_KR.UTF-8", "\xef\xbf\xbd\n" + secret.toUtf8() + "\n", "the ID is not valid text"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(test::localeIsInstalled(c.locale));
        QFile::remove(Settings::filePath());
        const ToolRun run = runToolUnderLocale(c.locale, c.input);
        if (!c.refusal) {
            EXPECT_EQ(run.exitCode, 0) << c.locale << ": " << qPrintable(run.errors);
            EXPECT_TRUE(credentialsMatch(storedLogInCredentials(), manager, secret)) << c.locale;
            continue;
        }
        EXPECT_EQ(run.exitCode, 1) << c.locale;
        EXPECT_TRUE(run.errors.contains(QLatin1String(c.refusal)))
            << c.locale << ": " << qPrintable(run.errors);
        EXPECT_TRUE(run.errors.contains("nothing was stored")) << qPrintable(run.errors);
        EXPECT_EQ(fileText(), "(no file)") << c.locale;
    }
}

// A locale that the environment names and the system lacks (a leftover of a
// remote log-in): a name that says UTF-8 is read as UTF-8; under any other,
// an ID beyond ASCII is refused with the locale named and how to make it.
TEST_F(SetLoginTest, UnderALocaleThatIsNotInstalledTheInputIsReadAsItsNameSays) {
    const QByteArray manager = QString::fromUtf8("관리자").toUtf8();
    const QByteArray secret = "2730";
    const QString notInstalled = "the ID holds a letter beyond ASCII, and the terminal's "
                                 "character set is not known: the locale ";
    const struct {
        const char* locale;
        bool lcAllToo; // LC_ALL names it as well as LANG
        QByteArray id;
        QString refusal; // empty: stored
    } cases[] = {
        {"xx_YY.UTF-8", true, manager, {}},
        {"xx_YY.utf8", false, manager, {}},
        {"xx_YY.UTF-8", true, "\xb0\xfc\xb8\xae\xc0\xda", // EUC-KR
         "the ID is not valid text in the terminal's character set (UTF-8)"},
        {"xx_YY.ISO-8859-15@euro", true, "manager", {}},
        {"xx_YY.ISO-8859-15@euro", true, manager,
         notInstalled + "xx_YY.ISO-8859-15@euro that LC_ALL names is not installed (make it, as "
                        "root, with \"localedef -i xx_YY@euro -f ISO-8859-15 "
                        "xx_YY.ISO-8859-15@euro\", or choose it in \"dpkg-reconfigure locales\")"},
        {"xx_YY", false, manager,
         notInstalled + "xx_YY that LANG names is not installed (choose it in "
                        "\"dpkg-reconfigure locales\")"},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(test::localeIsInstalled(c.locale));
        QProcessEnvironment environment = test::environmentUnderLocale(c.locale);
        if (!c.lcAllToo)
            environment.remove(QStringLiteral("LC_ALL"));
        environment.remove(QStringLiteral("LC_CTYPE"));
        QFile::remove(Settings::filePath());
        const ToolRun run = runToolIn(environment, c.id + "\n" + secret + "\n");
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(run.exitCode, 0) << c.locale << ": " << qPrintable(run.errors);
            EXPECT_TRUE(credentialsMatch(storedLogInCredentials(), QString::fromUtf8(c.id),
                                         QString::fromUtf8(secret)))
                << c.locale;
            continue;
        }
        EXPECT_EQ(run.exitCode, 1) << c.locale;
        EXPECT_EQ(run.errors, "kalv-set-login: " + c.refusal + "; nothing was stored.\n")
            << c.locale;
        EXPECT_EQ(fileText(), "(no file)") << c.locale;
    }
}

TEST_F(SetLoginTest, ALogInStoredInQuotesByTheEarlierBuildMatches) {
    // The earlier build quoted every value that holds '=', as a salt's text does.
    const QByteArray hash = hashPassword("2730", "sixteen bytes!!!", 1000);
    ASSERT_TRUE(hash.contains("==")) << hash.constData();
    writeFile("[login]\nid=kalvm\npasswordHash=\"" + hash + "\"\n");
    EXPECT_TRUE(credentialsMatch(storedLogInCredentials(), "kalvm", "2730"));
    EXPECT_FALSE(credentialsMatch(storedLogInCredentials(), "kalvm", "2731"));
}

// The tool on a pseudo-terminal of its own, as at a console.
class ToolOnTerminal {
public:
    ToolOnTerminal() {
        if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(master_);
            ::setsid();
            ::ioctl(slave_, TIOCSCTTY, 0);
            ::dup2(slave_, STDIN_FILENO);
            ::dup2(slave_, STDOUT_FILENO);
            ::dup2(slave_, STDERR_FILENO);
            ::execl(KALV_SET_LOGIN_PROGRAM, KALV_SET_LOGIN_PROGRAM, static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~ToolOnTerminal() {
        if (pid_ > 0 && !ended()) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status_, 0);
        }
        ::close(master_);
        ::close(slave_);
    }
    ToolOnTerminal(const ToolOnTerminal&) = delete;
    ToolOnTerminal& operator=(const ToolOnTerminal&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    void type(const char* keys) const { (void)!::write(master_, keys, std::strlen(keys)); }
    bool echoes() const {
        termios t{};
        return ::tcgetattr(slave_, &t) == 0 && (t.c_lflag & ECHO) != 0;
    }
    bool ended() {
        if (!ended_)
            ended_ = ::waitpid(pid_, &status_, WNOHANG) == pid_;
        return ended_;
    }
    int status() const { return status_; }

private:
    int master_ = -1;
    int slave_ = -1;
    pid_t pid_ = -1;
    int status_ = 0;
    bool ended_ = false;
};

TEST_F(SetLoginTest, TheTerminalEchoesAgainHoweverTheToolEnds) {
    const struct {
        const char* what;
        std::function<void(ToolOnTerminal&)> end;
        std::function<bool(int)> endedAsExpected;
    } cases[] = {
        {"Ctrl-C", [](ToolOnTerminal& t) { t.type("\x03"); },
         [](int s) { return WIFSIGNALED(s) && WTERMSIG(s) == SIGINT; }},
        {"SIGTERM", [](ToolOnTerminal& t) { ::kill(t.pid(), SIGTERM); },
         [](int s) { return WIFSIGNALED(s) && WTERMSIG(s) == SIGTERM; }},
        {"end of input", [](ToolOnTerminal& t) { t.type("\x04"); },
         [](int s) { return WIFEXITED(s) && WEXITSTATUS(s) == 1; }},
    };
    for (const auto& c : cases) {
        ToolOnTerminal tool;
        ASSERT_TRUE(tool.started()) << c.what;
        tool.type("kalvm\n");
        ASSERT_TRUE(test::waitFor([&] { return !tool.echoes(); }, 30000))
            << c.what << ": the password prompt did not turn the echo off";
        c.end(tool);
        EXPECT_TRUE(test::waitFor([&] { return tool.ended(); }, 30000)) << c.what;
        EXPECT_TRUE(c.endedAsExpected(tool.status())) << c.what << ": status " << tool.status();
        EXPECT_TRUE(tool.echoes()) << c.what << ": the echo stayed off";
    }
    EXPECT_EQ(fileText(), "(no file)");
}

} // namespace
} // namespace kalv::monitor

#pragma once
// A home folder of nobody's, the HOME of the test while the object lives, for
// tests of a writer run as root with a user's HOME kept (as sudo -E runs it):
// <scratch>/home, its config folder <scratch>/home/.config, not yet made.
#include "tests/support/without_root.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace kalv::test {

class UsersHome {
public:
    // scratch, root's own, is opened to everybody's search so that nobody
    // reaches the home folder in it.
    explicit UsersHome(const QString& scratch)
        : path_(scratch + QStringLiteral("/home")), oldHome_(qgetenv("HOME")),
          oldConfig_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")
                         ? std::optional(qgetenv("XDG_CONFIG_HOME"))
                         : std::nullopt) {
        const QByteArray home = QFile::encodeName(path_);
        made_ = ::chmod(QFile::encodeName(scratch).constData(), 0755) == 0 &&
                ::mkdir(home.constData(), 0755) == 0 &&
                ::chown(home.constData(), kNobody, kNogroup) == 0;
        qputenv("HOME", home);
        qputenv("XDG_CONFIG_HOME", home + "/.config");
    }
    ~UsersHome() {
        qputenv("HOME", oldHome_);
        if (oldConfig_)
            qputenv("XDG_CONFIG_HOME", *oldConfig_);
        else
            qunsetenv("XDG_CONFIG_HOME");
        QDir(path_).removeRecursively();
    }
    UsersHome(const UsersHome&) = delete;
    UsersHome& operator=(const UsersHome&) = delete;

    bool made() const { return made_; }
    const QString& path() const { return path_; }
    QString config() const { return path_ + QStringLiteral("/.config"); }

private:
    QString path_;
    QByteArray oldHome_;
    std::optional<QByteArray> oldConfig_;
    bool made_ = false;
};

} // namespace kalv::test

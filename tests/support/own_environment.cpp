#include "tests/support/own_environment.h"

#include "tools/sim/port_link.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace kalv::test {
namespace {

std::unique_ptr<QTemporaryDir>& folder() {
    static std::unique_ptr<QTemporaryDir> made;
    return made;
}

void dropComMappings() {
    static constexpr char kPrefix[] = "KALV_PORT_";
    std::vector<std::string> names;
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable(*entry);
        if (variable.starts_with(kPrefix))
            names.push_back(variable.substr(0, variable.find('=')));
    }
    for (const std::string& name : names)
        ::unsetenv(name.c_str());
}

} // namespace

bool takeAnEnvironmentOfItsOwn() {
    dropComMappings();
    folder() = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/kalv-tests-XXXXXX");
    if (!folder()->isValid())
        return false;
    // Others may look in but not write, as in a home folder: checks that run
    // without root's rights read the settings as a missing file, not as one
    // behind a folder they may not enter.
    QFile::setPermissions(ownFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                           QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                           QFileDevice::ExeOther);
    // HOME as well, so that a test that unsets XDG_CONFIG_HOME still lands here.
    const QByteArray home = QFile::encodeName(ownFolder());
    return ::setenv("HOME", home.constData(), 1) == 0 &&
           ::setenv("XDG_CONFIG_HOME", (home + "/.config").constData(), 1) == 0;
}

QString ownFolder() {
    return folder() ? folder()->path() : QString();
}

QString portOfItsOwn(const std::string& device) {
    std::string error;
    const std::string link =
        sim::linkOfItsOwn(device, QFile::encodeName(ownFolder()).toStdString(), error);
    if (link.empty())
        ADD_FAILURE() << error;
    return QFile::decodeName(QByteArray::fromStdString(link));
}

} // namespace kalv::test

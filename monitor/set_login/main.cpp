// kalv-set-login: stores the log-in ID and password of the monitor's
// calibration form in the settings, the password only as a salted hash.
// Asks on the terminal (the password without echo, twice); from a pipe it
// reads the ID and the password as two lines.
#include "monitor/forms/log_in_credentials.h"
#include "platform/settings.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <iostream>
#include <string>

#ifdef Q_OS_UNIX
#include <termios.h>
#include <unistd.h>
#endif

namespace {

bool interactive() {
#ifdef Q_OS_UNIX
    return isatty(STDIN_FILENO) != 0;
#else
    return true;
#endif
}

// One line of standard input, without echo when it is a terminal.
std::string readLine(const char* prompt, bool hidden) {
    if (interactive())
        std::cerr << prompt << std::flush;
#ifdef Q_OS_UNIX
    termios saved{};
    const bool quiet = hidden && interactive() && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (quiet) {
        termios noEcho = saved;
        noEcho.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &noEcho);
    }
#endif
    std::string line;
    std::getline(std::cin, line);
    if (!line.empty() && line.back() == '\r') // a line from a Windows text file
        line.pop_back();
#ifdef Q_OS_UNIX
    if (quiet) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::cerr << '\n';
    }
#endif
    return line;
}

QByteArray newSalt() {
    QByteArray salt(16, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    return salt;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc > 1) {
        std::cerr << "usage: kalv-set-login (asks for the log-in ID and password)\n";
        return 2;
    }
    const QString id = QString::fromStdString(readLine("Log-in ID: ", false));
    const QString password = QString::fromStdString(readLine("Password: ", true));
    if (id.isEmpty() || password.isEmpty()) {
        std::cerr << "kalv-set-login: the ID and the password must not be empty; nothing was "
                     "stored.\n";
        return 1;
    }
    if (interactive() && QString::fromStdString(readLine("Password again: ", true)) != password) {
        std::cerr << "kalv-set-login: the two passwords differ; nothing was stored.\n";
        return 1;
    }
    kalv::Settings settings;
    settings.setLogin(id, kalv::monitor::hashPassword(password, newSalt()));
    std::cerr << "Log-in stored.\n";
    return 0;
}

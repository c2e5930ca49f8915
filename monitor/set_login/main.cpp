// kalv-set-login: stores the log-in ID and password of the monitor's
// calibration form in the settings, the password only as a salted hash.
// Asks on the terminal (the password without echo, twice); from a pipe it
// reads the ID and the password as two lines. What is typed is read in the
// terminal's character set (terminal_text.h); a line that is not valid in it
// is refused. The settings file is left
// readable by its owner only; when it cannot be written, the tool says why
// and ends with status 1.
#include "monitor/forms/log_in_credentials.h"
#include "monitor/set_login/terminal_text.h"
#include "platform/file_replacement.h"
#include "platform/process_locale.h"
#include "platform/settings.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <iostream>
#include <optional>
#include <string>

#ifdef Q_OS_UNIX
#include <csignal>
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

#ifdef Q_OS_UNIX
// The terminal's settings from before the echo was turned off, put back
// however the tool ends: by the guard's destructor, or by the handler of a
// signal that ends it (Ctrl-C, kill), which then lets the signal end it.
termios savedTerminal{};
volatile sig_atomic_t echoIsOff = 0;
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void restoreEcho() {
    if (echoIsOff) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
        echoIsOff = 0;
    }
}

void restoreEchoAndEnd(int signalNumber) {
    restoreEcho();
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

class EchoOff {
public:
    EchoOff() {
        if (tcgetattr(STDIN_FILENO, &savedTerminal) != 0)
            return;
        for (int s : kEndingSignals)
            signal(s, restoreEchoAndEnd);
        termios noEcho = savedTerminal;
        noEcho.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        echoIsOff = 1;
        if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &noEcho) != 0)
            echoIsOff = 0;
    }
    ~EchoOff() {
        const bool wasOff = echoIsOff != 0;
        restoreEcho();
        for (int s : kEndingSignals)
            signal(s, SIG_DFL);
        if (wasOff)
            std::cerr << '\n';
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;
};
#endif

std::string readLineFromInput() {
    std::string line;
    std::getline(std::cin, line);
    if (!line.empty() && line.back() == '\r') // a line from a Windows text file
        line.pop_back();
    return line;
}

// One line of standard input, without echo when it is a terminal.
std::string readLine(const char* prompt, [[maybe_unused]] bool hidden) {
    if (!interactive())
        return readLineFromInput();
    std::cerr << prompt << std::flush;
#ifdef Q_OS_UNIX
    std::optional<EchoOff> echoOff;
    if (hidden)
        echoOff.emplace();
#endif
    return readLineFromInput();
}

// A typed line as text; nullopt, after saying why, when it is not valid in the
// terminal's character set (a replacement character is never stored).
std::optional<QString> typedText(const std::string& line, const char* what) {
    if (auto text = kalv::monitor::terminalText(QByteArray::fromStdString(line)))
        return text;
    const QString why = kalv::monitor::whyNotTerminalText(QString::fromLatin1(what));
    std::cerr << "kalv-set-login: " << kalv::toLocaleCharset(why).toStdString()
              << "; nothing was stored.\n";
    return std::nullopt;
}

struct LogIn {
    QString id;
    QString password;
};

// The ID and the password as typed; nullopt, after saying why, when they
// cannot be stored.
std::optional<LogIn> askLogIn() {
    const auto id = typedText(readLine("Log-in ID: ", false), "ID");
    if (!id)
        return std::nullopt;
    const auto password = typedText(readLine("Password: ", true), "password");
    if (!password)
        return std::nullopt;
    if (id->isEmpty() || password->isEmpty()) {
        std::cerr << "kalv-set-login: the ID and the password must not be empty; nothing was "
                     "stored.\n";
        return std::nullopt;
    }
    if (interactive()) {
        const auto again = typedText(readLine("Password again: ", true), "password");
        if (!again)
            return std::nullopt;
        if (*again != *password) {
            std::cerr << "kalv-set-login: the two passwords differ; nothing was stored.\n";
            return std::nullopt;
        }
    }
    return LogIn{*id, *password};
}

QByteArray newSalt() {
    QByteArray salt(16, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    return salt;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    kalv::keepCNumbers();
    kalv::failWritesPastTheFileSizeLimit();
    if (argc > 1) {
        std::cerr << "usage: kalv-set-login (asks for the log-in ID and password)\n";
        return 2;
    }
    const auto logIn = askLogIn();
    if (!logIn)
        return 1;
    kalv::Settings settings;
    if (const auto failure =
            settings.setLogin(logIn->id, kalv::monitor::hashPassword(logIn->password, newSalt()))) {
        // The reason may hold the system's text in the user's language.
        std::cerr << "kalv-set-login: nothing was stored: "
                  << kalv::toLocaleCharset(*failure).toStdString() << '\n';
        return 1;
    }
    std::cerr << "Log-in stored.\n";
    return 0;
}

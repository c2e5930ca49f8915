/*
 * Builds and starts the text viewer's command: the setting split into program and arguments, the
 * default viewer when the setting is blank, and the chosen file as the last argument.
 */
#include "monitor/forms/history_viewer.h"

#include <QDir>
#include <QProcess>

namespace kalv::monitor {

ViewerLaunch viewerLaunch(const QString& viewerSetting, const QString& file) {
    QStringList words = QProcess::splitCommand(viewerSetting);
    if (words.isEmpty())
        words = QStringList{QString::fromLatin1(kDefaultHistoryViewer)};
    // For example, a setting of "my viewer" -w gives the program my viewer with the arguments -w
    // and then the file.
    ViewerLaunch launch{words.takeFirst(), words};
    launch.arguments.append(file);
    return launch;
}

bool startDetachedProgram(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}

std::optional<QString> openInViewer(const QString& viewerSetting, const QString& file,
                                    const ProgramStarter& start) {
    const ViewerLaunch launch = viewerLaunch(viewerSetting, file);
    if (start(launch.program, launch.arguments))
        return std::nullopt;
    return QStringLiteral("The text viewer '%1' could not be started to show %2.")
        .arg(launch.program, QDir::toNativeSeparators(file));
}

} // namespace kalv::monitor

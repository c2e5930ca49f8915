#pragma once
// Open File of the history form: the chosen file shown in the text viewer.
// The viewer is a program (with its own arguments, if any) named by a
// setting; the file goes to it as one separate argument, never through a shell.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kalv::monitor {

inline constexpr const char* kDefaultHistoryViewer = "xdg-open";

struct ViewerLaunch {
    QString program;
    QStringList arguments;
};

// The program and arguments that show file: the setting split into words
// (double quotes group words), the default viewer when it is blank, the file last.
ViewerLaunch viewerLaunch(const QString& viewerSetting, const QString& file);

// Starts a program detached; false when it could not be started.
using ProgramStarter = std::function<bool(const QString& program, const QStringList& arguments)>;
bool startDetachedProgram(const QString& program, const QStringList& arguments);

// Starts the viewer on file; the message to show when it could not be started.
std::optional<QString> openInViewer(const QString& viewerSetting, const QString& file,
                                    const ProgramStarter& start = startDetachedProgram);

} // namespace kalv::monitor

// Open File: the viewer program and its arguments, a file name with blanks
// passed as one argument, and the message when the viewer cannot start.
#include "monitor/forms/history_acronyms.h"
#include "monitor/forms/history_viewer.h"
#include "tests/support/wait.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kalv::monitor {
namespace {

TEST(HistoryViewer, SettingSplitsIntoProgramAndArgumentsFileLast) {
    // With no setting, the file is the only argument, blank and all.
    const ViewerLaunch plain = viewerLaunch("", "/tmp/a b.txt");
    EXPECT_EQ(plain.program, "xdg-open");
    EXPECT_EQ(plain.arguments, QStringList{"/tmp/a b.txt"});
    // Quotes keep a program path with a blank together. The rest of the setting becomes arguments,
    // and the file is added last, unchanged: the shell characters in it are kept as plain text.
    const ViewerLaunch withArgs = viewerLaunch("\"/opt/my editor/ed\" --new", "x; echo $HOME");
    EXPECT_EQ(withArgs.program, "/opt/my editor/ed");
    EXPECT_EQ(withArgs.arguments, (QStringList{"--new", "x; echo $HOME"}));
}

TEST(HistoryViewer, StartsTheViewerWithAFileNameHoldingBlanks) {
    QTemporaryDir dir;
    const QString script = dir.filePath("show file");
    const QString out = dir.filePath("args.txt");
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The script writes the argument count and the arguments to a temporary name, then renames it.
    // The file therefore appears only when complete, and the wait on its existence never reads it
    // half-written.
    f.write(
        QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '%1.tmp' && mv '%1.tmp' '%1'\n")
            .arg(out)
            .toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString file = dir.filePath("alarm history (1).txt");
    // The script path is quoted because it holds a blank. An empty result means the viewer
    // started.
    EXPECT_FALSE(openInViewer('"' + script + '"', file));
    ASSERT_TRUE(test::waitFor([&] { return QFile::exists(out); }));
    QFile args(out);
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    // "1" means the file name arrived as a single argument.
    EXPECT_EQ(QString::fromUtf8(args.readAll()), "1\n" + file + "\n");
}

TEST(HistoryViewer, ViewerThatCannotStartIsReported) {
    // The message names both the viewer and the file.
    const auto message = openInViewer("/no/such/viewer", "/tmp/h.txt");
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->contains("/no/such/viewer"));
    EXPECT_TRUE(message->contains("/tmp/h.txt"));
}

TEST(HistoryAcronyms, FortyOneLinesFramedByRules) {
    const QStringList lines = historyAcronymLines();
    ASSERT_EQ(lines.size(), 41);
    EXPECT_EQ(lines[0], "        ( Measurement List )");
    EXPECT_EQ(lines[10], QString(42, u'-'));
    EXPECT_EQ(lines[11], "           ( Alarm List )");
    EXPECT_EQ(lines[22], " DN : DC Breaker Open ");
    EXPECT_EQ(lines[37], " B2LT : Battery2 Low Temp.");
    EXPECT_EQ(lines[39], QString(42, u'-'));
    EXPECT_EQ(lines[40], QString(7, u' '));
}

} // namespace
} // namespace kalv::monitor

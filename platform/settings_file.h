#pragma once
// Reading the settings file whole and replacing it safely: the new text goes
// to a temporary file in the same folder, which is renamed over the old one,
// so the file is either the old one or the new one, never half written.
#include <QByteArray>
#include <QString>
#include <optional>

namespace kalv {

// The file's bytes, empty when it does not exist; failure says why a file
// that exists could not be read (it is a folder, or not readable).
struct SettingsFileText {
    QByteArray text;
    std::optional<QString> failure;
};
SettingsFileText readSettingsFile(const QString& path);

// Writes text as the file, making its folder when missing. The file keeps its
// mode (a new one gets the usual mode for new files) unless ownerOnly, which
// leaves it readable and writable by its owner alone. Returns why it failed,
// naming the file; the file is then as it was.
std::optional<QString> replaceSettingsFile(const QString& path, const QByteArray& text,
                                           bool ownerOnly);

} // namespace kalv

#include "platform/settings_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <filesystem>
#include <system_error>

namespace kalv {

namespace {

QString failure(const QString& path, const QString& reason) {
    return QStringLiteral("%1: %2").arg(path, reason);
}

std::optional<QString> makeFolderOf(const QString& path) {
    const std::filesystem::path folder(
        QFile::encodeName(QFileInfo(path).absolutePath()).toStdString());
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return failure(path, QStringLiteral("its folder cannot be made (%1)")
                                 .arg(QString::fromLocal8Bit(error.message())));
    return std::nullopt;
}

} // namespace

SettingsFileText readSettingsFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    if (info.isDir())
        return {{}, failure(path, QStringLiteral("is a folder, not a file"))};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, failure(path, QStringLiteral("cannot be read (%1)").arg(file.errorString()))};
    QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {{}, failure(path, QStringLiteral("cannot be read (%1)").arg(file.errorString()))};
    return {text, std::nullopt};
}

std::optional<QString> replaceSettingsFile(const QString& path, const QByteArray& text,
                                           bool ownerOnly) {
    if (auto folderFailure = makeFolderOf(path))
        return folderFailure;
    QSaveFile file(path);
    const auto notWritten = [&] {
        return failure(path, QStringLiteral("cannot be written (%1)").arg(file.errorString()));
    };
    if (!file.open(QIODevice::WriteOnly))
        return notWritten();
    if (file.write(text) != text.size())
        return notWritten();
    if (ownerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return notWritten();
    if (!file.commit())
        return notWritten();
    return std::nullopt;
}

} // namespace kalv

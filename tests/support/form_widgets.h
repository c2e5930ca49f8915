#pragma once
// Reads the widgets of a Qt Designer .ui file of the source tree, for tests
// that check the control names the logic emits against the forms.
#include <QDir>
#include <QFile>
#include <QString>
#include <QXmlStreamReader>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace kalv::test {

// The repository's root folder (this header sits in tests/support/).
inline QDir sourceRoot() {
    return QDir(
        QString::fromStdString(std::filesystem::path(__FILE__).parent_path().string() + "/../.."));
}

// The widgets of a .ui file given from the root: name to class.
inline std::map<QString, QString> widgetsOf(const QString& uiFile) {
    std::map<QString, QString> widgets;
    QFile file(sourceRoot().filePath(uiFile));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << uiFile.toStdString();
    QXmlStreamReader xml(&file);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"widget")
            widgets[xml.attributes().value("name").toString()] =
                xml.attributes().value("class").toString();
    EXPECT_FALSE(xml.hasError()) << uiFile.toStdString();
    return widgets;
}

} // namespace kalv::test

#include "download/link/port_listing.h"
#include "tools/sim/pty_pair.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <map>

using namespace kalv::download;

TEST(PortListing, CompletesFriendlyNameAndDescription) {
    struct Case {
        QString portName, friendly, desc;
        QString wantFriendly, wantDesc;
    };
    const Case cases[] = {
        {"", "USB Serial Port (COM5)", "", "USB Serial Port (COM5)", "USB Serial Port"},
        {"", "(COM5) Port", "", "(COM5) Port", "(COM5) Port"},      // "(" first: kept whole
        {"", "  Padded  (COM2)", "", "  Padded  (COM2)", "Padded"}, // trimmed both ends
        {"", " No parenthesis ", "", " No parenthesis ", " No parenthesis "},
        {"", "Port (COM1)", "Own description", "Port (COM1)", "Own description"},
        {"COM4", "", "", "COM4", "COM4"}, // friendly name from the port name
    };
    for (const auto& c : cases) {
        SSerInfo e;
        e.strPortName = c.portName;
        e.strFriendlyName = c.friendly;
        e.strPortDesc = c.desc;
        CompletePortEntry(e);
        EXPECT_EQ(e.strFriendlyName, c.wantFriendly) << c.friendly.toStdString();
        EXPECT_EQ(e.strPortDesc, c.wantDesc) << c.friendly.toStdString();
    }
}

TEST(PortListing, FoundPortsCarryTheirComNameAndUsbFlagInOrder) {
    const std::map<QString, QString> coms = {{"/dev/ttyUSB0", "COM3"}, {"/dev/ttyS0", "COM1"}};
    auto comFor = [&](const QString& path) -> std::optional<QString> {
        const auto it = coms.find(path);
        return it == coms.end() ? std::nullopt : std::optional<QString>(it->second);
    };
    const std::vector<FoundPort> found = {
        {"/dev/ttyUSB0", "ttyUSB0", "FT232R USB UART", true},
        {"/dev/ttyS0", "ttyS0", "", false},
        {"/dev/ttyACM7", "ttyACM7", "Modem", true}, // no COM name maps to it
    };
    const auto list = BuildPortList(found, comFor);
    ASSERT_GE(list.size(), 3u);
    EXPECT_EQ(list[0].strFriendlyName, "FT232R USB UART (COM3)");
    EXPECT_EQ(list[0].strPortDesc, "FT232R USB UART");
    EXPECT_EQ(list[0].strDevPath, "/dev/ttyUSB0");
    EXPECT_TRUE(list[0].bUsbDevice);
    EXPECT_EQ(list[1].strFriendlyName, "ttyS0 (COM1)");
    EXPECT_EQ(list[1].strPortDesc, "ttyS0");
    EXPECT_FALSE(list[1].bUsbDevice);
    EXPECT_EQ(list[2].strFriendlyName, "Modem");
    // Without found ports only the environment's ports (none in a clean environment) remain.
    EXPECT_EQ(BuildPortList({}, comFor).size(), list.size() - found.size());
}

TEST(PortListing, PortsGivenByTheEnvironmentAreListedOnce) {
    QTemporaryDir dir;
    const QString device = dir.filePath("pts-stand-in");
    QFile(device).open(QIODevice::WriteOnly);
    qputenv("KALV_PORT_COM3", device.toUtf8());
    qputenv("KALV_PORT_COM9", "/dev/ttyUSB0");
    auto comFor = [](const QString& path) -> std::optional<QString> {
        return path == "/dev/ttyUSB0" ? std::optional<QString>("COM9") : std::nullopt;
    };
    const auto list = BuildPortList({{"/dev/ttyUSB0", "ttyUSB0", "Adapter", true}}, comFor);
    qunsetenv("KALV_PORT_COM3");
    qunsetenv("KALV_PORT_COM9");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].strFriendlyName, "Adapter (COM9)");
    EXPECT_EQ(list[1].strFriendlyName, device + " (COM3)");
    EXPECT_EQ(list[1].strPortName, "COM3");
    EXPECT_EQ(list[1].strDevPath, device);
    EXPECT_EQ(list[1].strPortDesc, device);
}

TEST(PortListing, APseudoTerminalGivenAsCom3IsListedAsCom3) {
    kalv::sim::PtyPair pty;
    qputenv("KALV_PORT_COM3", QByteArray::fromStdString(pty.slavePath()));
    const auto list = EnumerateComPorts();
    qunsetenv("KALV_PORT_COM3");
    const auto it = std::find_if(list.begin(), list.end(), [&](const SSerInfo& e) {
        return e.strDevPath == QString::fromStdString(pty.slavePath());
    });
    ASSERT_NE(it, list.end());
    EXPECT_TRUE(it->strFriendlyName.endsWith(" (COM3)")) << it->strFriendlyName.toStdString();
}

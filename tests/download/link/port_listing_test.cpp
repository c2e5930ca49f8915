/*
 * Tests the serial port listing. A numeric setting chooses the method: a scan of registry keys
 * below HKLM\Enum, a numbered COM1 to COM128 list that is probed by opening each port, or the
 * present devices. Ports mapped by KALV_PORT_COM<n> or the ports/COM<n> setting can join the
 * listing. Most tests pass sources built by sourcesWith, so registry keys, found devices, COM name
 * lookups and open probes come only from the test. Entries are completed with a friendly name and
 * description, and a registry read failure ends the listing with a text.
 */
#include "download/link/port_listing.h"
#include "platform/com_names.h"
#include "platform/settings.h"
#include "tests/support/own_environment.h"
#include "tools/sim/pty_pair.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSerialPort>
#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <memory>
#include <utility>

using namespace kalv::download;
using kalv::RegistryKey;

namespace {

// Sets KALV_PORT_COM<n> for the test's lifetime.
struct ComOverride {
    // The variable name is built from n, so n = 3 gives KALV_PORT_COM3. It is kept so the
    // destructor unsets the same name.
    ComOverride(int n, const QString& device) : name("KALV_PORT_COM" + QByteArray::number(n)) {
        qputenv(name.constData(), device.toUtf8());
    }
    // Unsetting keeps the mapping from leaking into later tests, which count on a clean
    // environment.
    ~ComOverride() { qunsetenv(name.constData()); }
    QByteArray name;
};

// Sources that read only what the test gives them.
PortListingSources sourcesWith(const RegistryKey* machine, std::vector<FoundPort> found = {},
                               std::function<bool(const QString&)> opens = {}) {
    // Only the sources set here are consulted, so the real machine's devices and registry stay out
    // of the listing.
    PortListingSources s;
    s.machineKeys = machine;
    // The found ports are copied into the lambda, so they outlive the call that built the sources.
    s.presentDevices = [found] { return found; };
    // By default no path maps to a COM name, so found ports are listed without one.
    s.comNameFor = [](const QString&) { return std::optional<QString>(); };
    // Without a predicate every probe succeeds, so a probing method keeps all ports.
    s.portOpens = opens ? opens : [](const QString&) { return true; };
    return s;
}

// One instance key below HKLM\Enum\<enumerator>\<deviceId>.
RegistryKey& instance(RegistryKey& machine, const QString& enumerator, const QString& deviceId,
                      const QString& name, const QString& portName = {},
                      const QString& friendly = {}) {
    // Builds Enum\enumerator\deviceId\name one key at a time. A value is set only when given, so a
    // test can leave out PORTNAME or FRIENDLYNAME. The key is returned so a test can make it
    // unreadable.
    RegistryKey& key = machine.addKey("Enum").addKey(enumerator).addKey(deviceId).addKey(name);
    if (!portName.isEmpty())
        key.setValue("PORTNAME", portName);
    if (!friendly.isEmpty())
        key.setValue("FRIENDLYNAME", friendly);
    return key;
}

// Returns a pointer into the list, so tests can compare positions, and null when no entry has that
// port name.
const SSerInfo* entryNamed(const std::vector<SSerInfo>& list, const QString& portName) {
    for (const SSerInfo& e : list)
        if (e.strPortName == portName)
            return &e;
    return nullptr;
}

} // namespace

TEST(PortListing, CompletesFriendlyNameAndDescription) {
    struct Case {
        QString portName, friendly, desc;
        QString wantFriendly, wantDesc;
    };
    // Trace for the first case: "(" is at index 16 of "USB Serial Port (COM5)", and the text
    // before it trimmed gives "USB Serial Port". Without a parenthesis the friendly name becomes
    // the description untrimmed. A description already set is left alone.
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

// A found port mapped to a COM name gets "<description> (COMn)"; with no description, its short
// name ("ttyS0") stands in. With no COM name, the friendly name is the description alone. Entries
// keep the order the ports were found in.
TEST(PortListing, FoundPortsCarryTheirComNameAndUsbFlagInOrder) {
    const std::map<QString, QString> coms = {{"/dev/ttyUSB0", "COM3"}, {"/dev/ttyS0", "COM1"}};
    RegistryKey machine;
    auto sources = sourcesWith(&machine, {
                                             {"/dev/ttyUSB0", "ttyUSB0", "FT232R USB UART", true},
                                             {"/dev/ttyS0", "ttyS0", "", false},
                                             {"/dev/ttyACM7", "ttyACM7", "Modem", true},
                                         });
    sources.comNameFor = [&](const QString& path) -> std::optional<QString> {
        const auto it = coms.find(path);
        return it == coms.end() ? std::nullopt : std::optional<QString>(it->second);
    };
    std::vector<SSerInfo> list{SSerInfo{}}; // emptied first
    EXPECT_FALSE(EnumerateComPortsBy(g_nPortEnumMethod, list, sources));
    // At least, not exactly, three: ports mapped by the environment or settings may follow the
    // found ones.
    ASSERT_GE(list.size(), 3u);
    EXPECT_EQ(list[0].strFriendlyName, "FT232R USB UART (COM3)");
    EXPECT_EQ(list[0].strPortDesc, "FT232R USB UART");
    EXPECT_EQ(list[0].strDevPath, "/dev/ttyUSB0");
    EXPECT_TRUE(list[0].bUsbDevice);
    EXPECT_EQ(list[1].strFriendlyName, "ttyS0 (COM1)");
    EXPECT_EQ(list[1].strPortDesc, "ttyS0");
    EXPECT_FALSE(list[1].bUsbDevice);
    EXPECT_EQ(list[2].strFriendlyName, "Modem"); // no COM name maps to it
    // Without found ports only the mapped ports (none in a clean environment) remain.
    std::vector<SSerInfo> none;
    ListComPortsSetupApi(none, sourcesWith(&machine));
    // The difference of three confirms that exactly the found ports were added on top of the
    // mapped ones.
    EXPECT_EQ(none.size(), list.size() - 3);
}

TEST(PortListing, PortsGivenByTheEnvironmentAreListedOnce) {
    QTemporaryDir dir;
    const QString device = dir.filePath("pts-stand-in");
    QFile(device).open(QIODevice::WriteOnly);
    const ComOverride com3(3, device), com9(9, "/dev/ttyUSB0");
    RegistryKey machine;
    auto sources = sourcesWith(&machine, {{"/dev/ttyUSB0", "ttyUSB0", "Adapter", true}});
    sources.comNameFor = [](const QString& path) -> std::optional<QString> {
        return path == "/dev/ttyUSB0" ? std::optional<QString>("COM9") : std::nullopt;
    };
    std::vector<SSerInfo> list;
    // Setting 5 lists present devices. /dev/ttyUSB0 is both found and mapped as COM9, yet it
    // appears once with its found description. COM3 maps to a plain file and is named after its
    // path.
    EXPECT_FALSE(EnumerateComPortsBy(5, list, sources));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].strFriendlyName, "Adapter (COM9)");
    EXPECT_EQ(list[1].strFriendlyName, device + " (COM3)");
    EXPECT_EQ(list[1].strPortName, "COM3");
    EXPECT_EQ(list[1].strDevPath, device);
    EXPECT_EQ(list[1].strPortDesc, device);
}

// A pseudo-terminal, which the device listing does not find, is offered alike
// whether KALV_PORT_COM3 or the setting ports/COM4 maps it.
TEST(PortListing, APseudoTerminalMappedByTheEnvironmentOrTheSettingIsListed) {
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    // Settings then writes ports/COM4 into the temporary folder rather than the user's
    // configuration.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    kalv::sim::PtyPair byEnvironment, bySetting;
    const QString environmentPath = kalv::test::portOfItsOwn(byEnvironment.slavePath());
    const QString settingPath = kalv::test::portOfItsOwn(bySetting.slavePath());
    kalv::Settings().setComDevice(4, settingPath);
    const ComOverride com3(3, environmentPath);

    std::vector<SSerInfo> list;
    // The real sources are used here, so only the mappings make the pseudo-terminals appear.
    EXPECT_FALSE(EnumerateComPorts(list));
    // The setting and the variable are cleared before any assertion can stop the test early.
    kalv::Settings().setComDevice(4, {});
    qunsetenv("XDG_CONFIG_HOME");
    for (const auto& mapped :
         {std::pair{QString("COM3"), environmentPath}, std::pair{QString("COM4"), settingPath}}) {
        // Plain references, not a structured binding: the lambdas below
        // capture them, which clang takes only from version 16 on.
        const QString& com = mapped.first;
        const QString& path = mapped.second;
        SCOPED_TRACE(com.toStdString());
        const auto it = std::find_if(list.begin(), list.end(),
                                     [&](const SSerInfo& e) { return e.strDevPath == path; });
        ASSERT_NE(it, list.end());
        EXPECT_EQ(it->strPortName, com);
        EXPECT_EQ(it->strFriendlyName, path + " (" + com + ")");
        // Exactly one entry per path shows the mapping was not added twice.
        EXPECT_EQ(std::count_if(list.begin(), list.end(),
                                [&](const SSerInfo& e) { return e.strDevPath == path; }),
                  1);
    }
}

// Settings 0 to 2 give the registry scan, 3 the numbered list and 4 or more the present devices,
// including 99.
TEST(PortListing, TheSettingChoosesTheMethod) {
    RegistryKey machine;
    instance(machine, "ACPI", "*PNP0501", "0", "COM7", "Communications Port (COM7)");
    const QString com2 = kalv::devicePathForCom("COM2");
    const auto sources = sourcesWith(&machine, {{"/dev/ttyX", "ttyX", "Present", false}},
                                     [&](const QString& path) { return path == com2; });
    struct Case {
        unsigned setting;
        PortEnumMethod method;
        const char* onlyFriendlyName;
    } cases[] = {
        {0, PortEnumMethod::RegistryScan, "Communications Port (COM7)"},
        {1, PortEnumMethod::RegistryScan, "Communications Port (COM7)"},
        {2, PortEnumMethod::RegistryScan, "Communications Port (COM7)"},
        {3, PortEnumMethod::NumberedList, "COM2"}, // the one numbered port that opens
        {4, PortEnumMethod::PresentDevices, "Present"},
        {5, PortEnumMethod::PresentDevices, "Present"},
        {99, PortEnumMethod::PresentDevices, "Present"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PortEnumMethodFor(c.setting), c.method) << c.setting;
        std::vector<SSerInfo> list;
        EXPECT_FALSE(EnumerateComPortsBy(c.setting, list, sources)) << c.setting;
        ASSERT_FALSE(list.empty()) << c.setting;
        EXPECT_EQ(list[0].strFriendlyName, c.onlyFriendlyName) << c.setting;
        // The present-devices listing may also add mapped ports, so its size is not fixed.
        if (c.method != PortEnumMethod::PresentDevices) {
            EXPECT_EQ(list.size(), 1u) << c.setting;
        }
    }
    EXPECT_EQ(PortEnumMethodFor(g_nPortEnumMethod), PortEnumMethod::PresentDevices);
}

// The plain numbered list opens nothing and completes nothing. Entry n-1 is COMn, and its path
// follows any mapping, so COM5 at index 4 takes the overridden path.
TEST(PortListing, NumberedListNamesCom1To128WithTheirMappedDevices) {
    const ComOverride com5(5, "/dev/pts/77");
    std::vector<SSerInfo> list;
    EXPECT_FALSE(ListComPortsNumbered(list));
    ASSERT_EQ(list.size(), 128u);
    for (int n = 1; n <= 128; ++n) {
        const SSerInfo& e = list[std::size_t(n - 1)];
        EXPECT_EQ(e.strPortName, QString("COM%1").arg(n));
        EXPECT_EQ(e.strDevPath, kalv::devicePathForCom(e.strPortName));
        EXPECT_TRUE(e.strFriendlyName.isEmpty() && e.strPortDesc.isEmpty() && !e.bUsbDevice);
    }
    EXPECT_EQ(list[4].strDevPath, "/dev/pts/77");
}

TEST(PortListing, NumberedProbeKeepsPortsThatOpenAndClosesUpOverTheOthers) {
    kalv::sim::PtyPair first, second, held;
    const QString firstPath = kalv::test::portOfItsOwn(first.slavePath());
    const QString heldPath = kalv::test::portOfItsOwn(held.slavePath());
    QTemporaryDir dir;
    const ComOverride com3(3, firstPath);
    const ComOverride com4(4, dir.filePath("no such device"));
    const ComOverride com5(5, kalv::test::portOfItsOwn(second.slavePath()));
    const ComOverride com6(6, heldPath);
    const ComOverride com7(7, dir.path()); // a folder is no port
    QSerialPort other;                     // COM6 is in use: it does not open unshared
    other.setPortName(heldPath);
    ASSERT_TRUE(other.open(QIODevice::ReadWrite));

    std::vector<SSerInfo> list;
    // Setting 3 probes each numbered port. A missing device, a port another handle holds and a
    // folder are dropped. The entries after them close up, and kept entries are completed.
    EXPECT_FALSE(EnumerateComPortsBy(3, list));
    const SSerInfo* c3 = entryNamed(list, "COM3");
    const SSerInfo* c5 = entryNamed(list, "COM5");
    ASSERT_TRUE(c3 && c5);
    EXPECT_EQ(c5, c3 + 1); // COM4 was removed and COM5 took its index
    for (const char* gone : {"COM4", "COM6", "COM7"})
        EXPECT_FALSE(entryNamed(list, gone)) << gone;
    EXPECT_EQ(c3->strDevPath, firstPath);
    EXPECT_EQ(c3->strFriendlyName, "COM3"); // completed
    EXPECT_EQ(c3->strPortDesc, "COM3");
    // The probe closed every port it opened: the ports open again.
    QSerialPort again;
    again.setPortName(c5->strDevPath);
    // Reopening COM5 succeeds only if the probe closed it again.
    EXPECT_TRUE(again.open(QIODevice::ReadWrite));
}

TEST(PortListing, RegistryScanListsThePortKeysOfEveryEnumerator) {
    RegistryKey machine;
    instance(machine, "ACPI", "*PNP0501", "0", "COM1", "Communications Port (COM1)");
    instance(machine, "ACPI", "*PNP0500", "1", "COM2");                // no friendly name
    instance(machine, "ACPI", "PNP0400", "0", "LPT1", "Printer Port"); // no port key
    instance(machine, "ACPI", "*PNP0501", "2");                        // no PORTNAME: nothing
    // A PORTNAME of 64 characters is rejected, so this instance adds nothing.
    instance(machine, "ACPI", "*PNP0501", "3", QString(64, 'C'));      // PORTNAME too long
    instance(machine, "USBPORTS", "VID_0403", "A", "COM9", "USB Serial Port (COM9)");
    instance(machine, "ROOT", "*PNP0501", "0", "COM1", "Second (COM1)"); // same port: replaces

    std::vector<SSerInfo> list;
    // Three entries remain. The ROOT key for COM1 replaces the ACPI one rather than adding a
    // second COM1, the USBPORTS entry is the one flagged USB, and each path comes from
    // devicePathForCom.
    EXPECT_FALSE(EnumerateComPortsBy(0, list, sourcesWith(&machine)));
    ASSERT_EQ(list.size(), 3u);
    struct Want {
        const char *port, *friendly, *desc;
        bool usb;
    } want[] = {
        {"COM1", "Second (COM1)", "Second", false},
        {"COM2", "COM2", "COM2", false},
        {"COM9", "USB Serial Port (COM9)", "USB Serial Port", true},
    };
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].strPortName, want[i].port);
        EXPECT_EQ(list[i].strFriendlyName, want[i].friendly);
        EXPECT_EQ(list[i].strPortDesc, want[i].desc);
        EXPECT_EQ(list[i].bUsbDevice, want[i].usb) << want[i].port;
        EXPECT_EQ(list[i].strDevPath, kalv::devicePathForCom(want[i].port));
    }
    // A port name that is no COM name keeps the device path of its own kind.
    EXPECT_EQ(PortDevicePath("PORTX"), "\\\\.\\PORTX");
}

TEST(PortListing, RegistryFailureEndsTheListingWithItsTextAndKeepsWhatCameBefore) {
    struct Case {
        const char* name;
        std::function<void(RegistryKey&)> breakIt;
        const char* text;
    } cases[] = {
        {"no Enum", [](RegistryKey& m) { m.addKey("Enum").setReadable(false); },
         "Could not read from HKLM\\Enum"},
        {"enumerator", [](RegistryKey& m) { m.addKey("Enum").addKey("PCI").setReadable(false); },
         "Could not read from HKLM\\Enum\\PCI"},
        {"port key",
         [](RegistryKey& m) {
             m.addKey("Enum").addKey("PCI").addKey("*PNP0500").setReadable(false);
         },
         "Could not read from HKLM\\Enum\\PCI\\*PNP0500"},
        {"instance", [](RegistryKey& m) { instance(m, "PCI", "*PNP0501", "7").setReadable(false); },
         "Could not read from HKLM\\Enum\\...\\7"},
    };
    // Each case makes one key unreadable. The failure text names that key's path, with an instance
    // shown as Enum\...\name. Entries read before it stay but are not completed. The ROOT
    // instance, which the scan reaches after PCI, is not listed.
    for (const Case& c : cases) {
        RegistryKey machine;
        instance(machine, "ACPI", "*PNP0501", "0", "COM1", "Communications Port (COM1)");
        c.breakIt(machine);
        instance(machine, "ROOT", "*PNP0501", "0", "COM3"); // after the failure: not looked at
        std::vector<SSerInfo> list;
        const PortListResult failure = EnumerateComPortsBy(2, list, sourcesWith(&machine));
        ASSERT_TRUE(failure) << c.name;
        EXPECT_EQ(failure->text, c.text) << c.name;
        if (std::string(c.name) == "no Enum") {
            EXPECT_TRUE(list.empty());
            continue;
        }
        ASSERT_EQ(list.size(), 1u) << c.name;
        EXPECT_EQ(list[0].strPortName, "COM1");
        EXPECT_TRUE(list[0].strPortDesc.isEmpty()) << c.name; // not completed
    }
    // A key that is no port key is not opened, so it cannot fail.
    RegistryKey machine;
    // PNP0400 is not treated as a port key and is never opened, so its unreadable state causes no
    // failure.
    machine.addKey("Enum").addKey("ACPI").addKey("PNP0400").setReadable(false);
    std::vector<SSerInfo> list;
    EXPECT_FALSE(EnumerateComPortsBy(0, list, sourcesWith(&machine)));
}

TEST(PortListing, ThisMachineHasNoEnumKey) {
    std::vector<SSerInfo> list;
    // On this machine with the default sources there is no HKLM\Enum, so the listing fails at once
    // with that text and an empty list.
    const PortListResult failure = ListComPortsEnumKey(list);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->text, "Could not read from HKLM\\Enum");
    EXPECT_TRUE(list.empty());
}

#pragma once
// Shared by the configuration page's tests: a record's values with every field
// set, and the simulated controller with its configuration record on one link.
#include "download/pages/config_record.h"
#include "download/pages/settings_session.h"
#include "tests/support/own_environment.h"
#include "tools/sim/settings_config.h"
#include "tools/sim/settings_sim.h"

#include <QByteArray>
#include <QFile>
#include <QtGlobal>
#include <functional>

namespace kalv::test {

inline download::ConfigFields SampleConfig() {
    download::ConfigFields f;
    f.description = QStringLiteral("KALV-2730C 정류기");
    f.dhcp = true;
    f.mac = {"00", "1A", "2B", "3C", "4D", "5E"};
    f.ipAddress = 0xC0A80064;
    f.subnetMask = 0xFFFFFF00;
    f.gateway = 0xC0A80001;
    f.notifyServer = 0xC0A8000A;
    f.period = "60";
    f.smsServer = 0xC0A80014;
    f.managers[0] = {0xC0A8001E, true, true, false};
    f.managers[4] = {0x0A000001, false, false, true};
    return f;
}

// The simulator on one link with its configuration record, running, and the
// link choice aimed at it (COM9 is mapped to its pseudo-terminal). The
// simulator comes after the record it answers from, so that its thread stops
// first. A test's own handlers go in through beforeStart, which runs after the
// record's handlers are installed and before the simulator's thread starts.
struct ConfigDeviceRig {
    static constexpr int kCom = 9;

    explicit ConfigDeviceRig(sim::SimLink kind, sim::ConfigDeviceOptions options = {},
                             bool silent = false,
                             const std::function<void(sim::SettingsSimulator&)>& beforeStart = {})
        : config(std::move(options)), sim(kind, {0, silent}) {
        config.install(sim);
        if (beforeStart)
            beforeStart(sim);
        link.lan = kind == sim::SimLink::Tcp;
        link.comPort = kCom;
        link.deviceIp = 0x7F000001;
        link.lanPort = sim.tcpPort();
        if (kind == sim::SimLink::Pty)
            qputenv("KALV_PORT_COM9",
                    QFile::encodeName(kalv::test::portOfItsOwn(sim.devicePath())));
        sim.start();
    }

    sim::ConfigDevice config;
    sim::SettingsSimulator sim;
    download::DeviceLink link;
};

} // namespace kalv::test

// Every control name that the download tool's logic emits is a control of its
// page's .ui file, of a kind the page can show it on: the configuration
// controls table, the names the sessions report fields to and read inputs
// from, and the firmware worker's enable calls.
#include "download/pages/alarm_session.h"
#include "download/pages/config_controls.h"
#include "download/pages/config_session.h"
#include "download/pages/firmware_download.h"
#include "download/pages/register_page_inputs.h"
#include "download/pages/register_session.h"

#include "tests/download/pages/page_records.h"
#include "tests/support/form_widgets.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>
#include <set>

using namespace kalv::download;
using kalv::test::ReplyLine;
using Names = std::set<QString>;

namespace {

// The names a session's effects show fields on.
void collect(Names& names, const SessionEffects& fx) {
    for (const SessionField& f : fx.fields)
        names.insert(f.name);
}

void expectOnForm(const Names& names, const QString& uiFile, const std::set<QString>& kinds) {
    const auto widgets = kalv::test::widgetsOf(uiFile);
    EXPECT_FALSE(names.empty()) << uiFile.toStdString();
    for (const QString& name : names) {
        const auto it = widgets.find(name);
        ASSERT_NE(it, widgets.end()) << uiFile.toStdString() << ": " << name.toStdString();
        EXPECT_TRUE(kinds.count(it->second))
            << name.toStdString() << " is a " << it->second.toStdString();
    }
}

// A read and a write session of the configuration page, through the version,
// the record, the reply to a write and the cleared page of a failed connect.
Names configNames() {
    Names names;
    for (const auto& [name, _] : ConfigControlTexts(ConfigFields{}))
        names.insert(name);
    for (const auto& [name, _] : ClearedControlTexts())
        names.insert(name);
    for (const QString& name : ConfigControlNames())
        names.insert(name);
    names.insert(kDhcpControl);
    const auto lookup = [&names](const QString& name) {
        names.insert(name);
        return QString();
    };
    const std::vector<std::uint8_t> record = BuildConfigRecord(ConfigFields{});
    std::vector<std::uint8_t> read{0x01, CFG_RSP_READ, 0, std::uint8_t(record.size())};
    read.insert(read.end(), record.begin(), record.end());
    for (const bool readMode : {true, false}) {
        ConfigSession session(readMode, "COM3", lookup);
        collect(names, session.Connected(0));
        collect(names, session.LineReceived(ReplyLine({0x01, CFG_RSP_VERSION, 1, 0, 0, 0}), 1));
        collect(names, session.LineReceived(
                           ReplyLine(readMode ? read : kalv::sim::Bytes{0x01, CFG_RSP_WRITE}), 2));
        ConfigSession failed(readMode, "COM3", lookup);
        failed.Started(0);
        collect(names, failed.NotOpened(LinkFailure::Connection));
    }
    return names;
}

// The register page's status line and the edits its worker reads.
Names registerNames() {
    Names names;
    EditsFrom([&names](const QString& name) {
        names.insert(name);
        return QString();
    });
    RegisterMonitorSession session("COM3", {});
    collect(names, session.Connected(0));
    for (std::uint32_t t = 1; t <= 101; ++t)
        collect(names, session.IdlePass(t));
    collect(names, session.LineReceived(ReplyLine({0x01, 0x04, 0x00, 0x02, 0x12, 0x34}), 102));
    collect(names, session.IdlePass(5000)); // a request without an answer
    return names;
}

// The alarm page's statics through a read of one record and a clear.
Names alarmNames() {
    Names names;
    AlarmHistorySession read(AlarmMode::Read, "COM3");
    collect(names, read.Connected(0));
    collect(names, read.LineReceived(ReplyLine({0x01, 0xC0, 0x00, 0x01, 0x00, 0xC8}), 0));
    collect(names, read.LineReceived(ReplyLine({0x01, 0xC1, 15, 3, 7, 9, 5, 0, 0x81, 0, 0, 0}), 0));
    AlarmHistorySession clear(AlarmMode::Clear, "COM3");
    collect(names, clear.Connected(0));
    collect(names, clear.LineReceived(ReplyLine({0x01, 0xC5}), 0));
    return names;
}

// The controls the firmware worker enables or disables, from a download
// whose port does not open.
Names firmwareNames() {
    qputenv("KALV_PORT_COM97", "/nonexistent/kalv-control-names");
    Names names;
    PageWorker worker;
    QObject context;
    QObject::connect(&worker, &PageWorker::enabledChanged, &context,
                     [&names](const QString& name, bool) { names.insert(name); });
    QObject::connect(&worker, &PageWorker::messageBox, &context,
                     [&worker](bool, const QString&, bool blocking) {
                         if (blocking)
                             worker.messageClosed();
                     });
    bool finished = false;
    QObject::connect(&worker, &PageWorker::finished, &context, [&finished] { finished = true; });
    DownloadRequest request;
    request.link.comPort = 97;
    EXPECT_TRUE(worker.start([&request](PageWorker& w) { return DownloadThreadProc(request, w); }));
    EXPECT_TRUE(kalv::test::waitFor([&] { return finished; }, 20000));
    worker.join();
    return names;
}

} // namespace

TEST(DownloadControlNames, EveryNameTheConfigurationPageShowsOrReadsIsInItsUi) {
    const Names names = configNames();
    EXPECT_GT(names.size(), 30u);
    expectOnForm(names, "download/pages/config_page.ui", {"QLineEdit", "QCheckBox"});
}

TEST(DownloadControlNames, EveryNameTheRegisterAndAlarmSessionsShowOrReadIsInTheirUi) {
    expectOnForm(registerNames(), "download/pages/register_page.ui", {"QLineEdit", "QLabel"});
    expectOnForm(alarmNames(), "download/pages/alarm_history_page.ui", {"QLineEdit", "QLabel"});
}

TEST(DownloadControlNames, EveryControlTheFirmwareWorkerEnablesIsInItsUi) {
    const Names names = firmwareNames();
    EXPECT_TRUE(names.count("btnStop"));
    expectOnForm(names, "download/pages/firmware_page.ui",
                 {"QPushButton", "QLineEdit", "QLabel", "QRadioButton", "QProgressBar"});
}

#pragma once
// The network and SNMP setting form as logic: pre-filled from the network
// configuration the controller reported, into the network setting payload
// ('J': 102 characters plus the two community texts).
#include "monitor/forms/form_controls.h"
#include "monitor/forms/network_defaults.h"
#include "monitor/link/monitor_state.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace kalv::monitor {

// An octet text as two or more upper-case hex digits ("10" gives "0A");
// nullopt when the text is no integer.
std::optional<QByteArray> OctetToHex(const QString& octet);

class NetworkSetting {
public:
    NetworkSetting();
    NetworkSetting(const NetworkSetting&) = delete; // the name tables point into this
    NetworkSetting& operator=(const NetworkSetting&) = delete;

    // Octet edits, octet 1 first: edtIP1..4, edtGW1..4, edtSM1..4,
    // edtSVIP11..14 and edtSVIP21..24 (TCP/IP servers), and for SNMP manager
    // m the edits edtSVIP41m..edtSVIP44m in edtSVIP4[m - 1].
    OctetTexts edtIP, edtGW, edtSM;
    std::array<OctetTexts, 2> edtSVIP;
    std::array<OctetTexts, 4> edtSVIP4;
    std::array<QString, 6> edtMAC; // edtMAC1..6
    QString edtReadComuni, edtWriteComuni;
    std::array<RadioModel, 2> rgTCPIP; // rgTCPIP1, rgTCPIP2: "Disable", "Enable"
    std::array<RadioModel, 4> rgSNMP;  // rgSNMP1..4
    CheckModel cbIP, cbGW, cbSM, cbMAC;
    CheckModel cbTCPIP1, cbTCPIP1En, cbTCPIP2, cbTCPIP2En;
    CheckModel cbSNMP1, cbSNMP1En, cbSNMP2, cbSNMP2En, cbSNMP3, cbSNMP3En, cbSNMP4, cbSNMP4En;
    CheckModel cbReadComu, cbWriteComu;

    // The controls by their form names.
    const std::vector<std::pair<QString, QString*>>& edits() const { return edits_; }
    const std::vector<std::pair<QString, CheckModel*>>& checks() const { return checks_; }
    const std::vector<std::pair<QString, RadioModel*>>& radios() const { return radios_; }

    void FormCreate(const NetworkConfig& reported);
    // Builds and queues the payload; returns the error to show, if any.
    std::optional<QString> btnSettingClick(MonitorState& s);
    void btnSeletAllClick();
    void BitBtn3Click(const NetworkDefaults& factory);
    void btnExitClick(MonitorState& s);

    // The payload of the current controls, or the error that stops Setting.
    PayloadWriter payload() const;

private:
    void nameControls();
    std::optional<QString> refusal() const;

    std::vector<std::pair<QString, QString*>> edits_;
    std::vector<std::pair<QString, CheckModel*>> checks_;
    std::vector<std::pair<QString, RadioModel*>> radios_;
};

} // namespace kalv::monitor

#pragma once
// The network and SNMP setting form as logic: pre-filled from the network
// configuration the controller reported, into the network setting payload
// ('J': 102 characters plus the two community texts).
#include "monitor/forms/network_defaults.h"
#include "monitor/forms/setting_logic.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace kalv::monitor {

// An octet text as two or more upper-case hex digits ("10" gives "0A");
// nullopt when the text is no integer.
std::optional<QByteArray> OctetToHex(const QString& octet);

// Four octet edits of one address, octet 1 first.
using OctetEdits = std::array<EditModel*, 4>;

class NetworkSetting : public SettingLogic {
public:
    // factoryValues gives the factory network values that Default loads.
    explicit NetworkSetting(std::function<NetworkDefaults()> factoryValues = storedNetworkDefaults);

    // Octet edits: edtIP1..4, edtGW1..4, edtSM1..4, edtSVIP11..14 and
    // edtSVIP21..24 (TCP/IP servers), and for SNMP manager m the edits
    // edtSVIP41m..edtSVIP44m in edtSVIP4[m - 1].
    OctetEdits edtIP, edtGW, edtSM;
    std::array<OctetEdits, 2> edtSVIP;
    std::array<OctetEdits, 4> edtSVIP4;
    std::array<EditModel*, 6> edtMAC; // edtMAC1..6
    EditModel& edtReadComuni = edit("edtReadComuni");
    EditModel& edtWriteComuni = edit("edtWriteComuni");
    std::array<RadioModel*, 2> rgTCPIP; // rgTCPIP1, rgTCPIP2: "Disable", "Enable"
    std::array<RadioModel*, 4> rgSNMP;  // rgSNMP1..4
    CheckModel& cbIP = check("cbIP");
    CheckModel& cbGW = check("cbGW");
    CheckModel& cbSM = check("cbSM");
    CheckModel& cbMAC = check("cbMAC");
    CheckModel& cbSNMP1 = check("cbSNMP1");
    CheckModel& cbSNMP1En = check("cbSNMP1En");
    CheckModel& cbSNMP2 = check("cbSNMP2");
    CheckModel& cbSNMP2En = check("cbSNMP2En");
    CheckModel& cbSNMP3 = check("cbSNMP3");
    CheckModel& cbSNMP3En = check("cbSNMP3En");
    CheckModel& cbSNMP4 = check("cbSNMP4");
    CheckModel& cbSNMP4En = check("cbSNMP4En");
    CheckModel& cbReadComu = check("cbReadComu");
    CheckModel& cbWriteComu = check("cbWriteComu");
    CheckModel& cbTCPIP1 = check("cbTCPIP1");
    CheckModel& cbTCPIP1En = check("cbTCPIP1En");
    CheckModel& cbTCPIP2 = check("cbTCPIP2");
    CheckModel& cbTCPIP2En = check("cbTCPIP2En");

    // Fills what the controller reported (s.Network).
    void FormCreate(const MonitorState& s) override;
    std::optional<QString> btnSettingClick(MonitorState& s) override;
    // Every apply box but cbMAC: the MAC address is applied only when ticked by hand.
    void btnSeletAllClick() override;
    void BitBtn3Click(const MonitorState& s) override;
    // The form has no close handler: closing by the title bar changes nothing.
    void FormClose(RequestSlot&) override {}

    // NetworkSettingPayload of the current controls, or the error that stops Setting.
    PayloadWriter NetworkSettingPayload() const;

private:
    OctetEdits octetEdits(const QString& prefix, const std::array<int, 4>& suffixes);
    std::optional<QString> refusal() const;

    std::function<NetworkDefaults()> factoryValues_;
};

} // namespace kalv::monitor

#include "monitor/forms/network_setting.h"

#include "monitor/link/integer_text.h"
#include "monitor/link/scheduler.h"

namespace kalv::monitor {

namespace {

constexpr int kMaxCommunity = 9;

int bitIf(const CheckModel& box, int bit) {
    return box.checked ? bit : 0;
}

// "1" unless the group's chosen item is "Disable".
const char* enableDigit(const RadioModel& group) {
    return group.itemIndex == 0 ? "0" : "1";
}

bool isHexPair(const QString& part) {
    if (part.size() != 2)
        return false;
    for (const QChar c : part)
        if (!(c.isDigit() && c.unicode() < 128) && !(c.unicode() >= u'A' && c.unicode() <= u'F') &&
            !(c.unicode() >= u'a' && c.unicode() <= u'f'))
            return false;
    return true;
}

bool isPrintableAscii(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

QString refused(const QString& field, const QString& why) {
    return QStringLiteral("%1: %2; nothing was sent.").arg(field, why);
}

} // namespace

std::optional<QByteArray> OctetToHex(const QString& octet) {
    const auto value = decimalValue(octet);
    if (!value)
        return std::nullopt;
    return QByteArray::number(*value, 16).toUpper().rightJustified(2, '0');
}

NetworkSetting::NetworkSetting() {
    for (auto& group : rgTCPIP)
        group.items = QStringList{QStringLiteral("Disable"), QStringLiteral("Enable")};
    for (auto& group : rgSNMP)
        group.items = rgTCPIP[0].items;
    nameControls();
}

void NetworkSetting::nameControls() {
    const auto octets = [this](const QString& prefix, OctetTexts& edits) {
        for (int i = 0; i < 4; ++i)
            edits_.emplace_back(prefix + QString::number(i + 1), &edits[i]);
    };
    octets(QStringLiteral("edtIP"), edtIP);
    octets(QStringLiteral("edtGW"), edtGW);
    octets(QStringLiteral("edtSM"), edtSM);
    for (int i = 0; i < 6; ++i)
        edits_.emplace_back(QStringLiteral("edtMAC%1").arg(i + 1), &edtMAC[i]);
    octets(QStringLiteral("edtSVIP1"), edtSVIP[0]);
    octets(QStringLiteral("edtSVIP2"), edtSVIP[1]);
    for (int m = 0; m < 4; ++m)
        for (int o = 0; o < 4; ++o)
            edits_.emplace_back(QStringLiteral("edtSVIP4%1%2").arg(o + 1).arg(m + 1),
                                &edtSVIP4[m][o]);
    edits_.emplace_back(QStringLiteral("edtReadComuni"), &edtReadComuni);
    edits_.emplace_back(QStringLiteral("edtWriteComuni"), &edtWriteComuni);
    checks_ = {{QStringLiteral("cbIP"), &cbIP},
               {QStringLiteral("cbGW"), &cbGW},
               {QStringLiteral("cbSM"), &cbSM},
               {QStringLiteral("cbMAC"), &cbMAC},
               {QStringLiteral("cbSNMP1"), &cbSNMP1},
               {QStringLiteral("cbSNMP1En"), &cbSNMP1En},
               {QStringLiteral("cbSNMP2"), &cbSNMP2},
               {QStringLiteral("cbSNMP2En"), &cbSNMP2En},
               {QStringLiteral("cbSNMP3"), &cbSNMP3},
               {QStringLiteral("cbSNMP3En"), &cbSNMP3En},
               {QStringLiteral("cbSNMP4"), &cbSNMP4},
               {QStringLiteral("cbSNMP4En"), &cbSNMP4En},
               {QStringLiteral("cbReadComu"), &cbReadComu},
               {QStringLiteral("cbWriteComu"), &cbWriteComu},
               {QStringLiteral("cbTCPIP1"), &cbTCPIP1},
               {QStringLiteral("cbTCPIP1En"), &cbTCPIP1En},
               {QStringLiteral("cbTCPIP2"), &cbTCPIP2},
               {QStringLiteral("cbTCPIP2En"), &cbTCPIP2En}};
    radios_ = {{QStringLiteral("rgTCPIP1"), &rgTCPIP[0]}, {QStringLiteral("rgTCPIP2"), &rgTCPIP[1]},
               {QStringLiteral("rgSNMP1"), &rgSNMP[0]},   {QStringLiteral("rgSNMP2"), &rgSNMP[1]},
               {QStringLiteral("rgSNMP3"), &rgSNMP[2]},   {QStringLiteral("rgSNMP4"), &rgSNMP[3]}};
}

void NetworkSetting::FormCreate(const NetworkConfig& n) {
    const auto fill = [](OctetTexts& edits, const Ipv4Octets& reported) {
        for (std::size_t i = 0; i < edits.size(); ++i)
            if (reported[i])
                edits[i] = QString::number(*reported[i]);
    };
    fill(edtIP, n.DeviceIp);
    fill(edtGW, n.Gateway);
    fill(edtSM, n.SubnetMask);
    for (std::size_t i = 0; i < edtMAC.size(); ++i)
        if (!n.MacPairs[i].isEmpty())
            edtMAC[i] = QString::fromLatin1(n.MacPairs[i]);
    fill(edtSVIP[0], n.TcpServer1);
    fill(edtSVIP[1], n.TcpServer2);
    for (std::size_t m = 0; m < edtSVIP4.size(); ++m)
        fill(edtSVIP4[m], n.SnmpManagers[m].Address);
    rgTCPIP[0].setItemIndex(n.TcpServer1Enabled ? 1 : 0);
    rgTCPIP[1].setItemIndex(n.TcpServer2Enabled ? 1 : 0);
    for (std::size_t m = 0; m < rgSNMP.size(); ++m)
        rgSNMP[m].setItemIndex(n.SnmpManagers[m].Enabled ? 1 : 0);
    if (!n.ReadCommunity.isEmpty())
        edtReadComuni = QString::fromLatin1(n.ReadCommunity);
    if (!n.WriteCommunity.isEmpty())
        edtWriteComuni = QString::fromLatin1(n.WriteCommunity);
}

namespace {

struct AddressRow {
    const char* label;
    const OctetTexts& octets;
};

} // namespace

std::optional<QString> NetworkSetting::refusal() const {
    const AddressRow rows[] = {
        {"IP Address", edtIP},     {"Gateway", edtGW},        {"Subnet Mask", edtSM},
        {"TCP/IP 1", edtSVIP[0]},  {"TCP/IP 2", edtSVIP[1]},  {"SNMP IP1", edtSVIP4[0]},
        {"SNMP IP2", edtSVIP4[1]}, {"SNMP IP3", edtSVIP4[2]}, {"SNMP IP4", edtSVIP4[3]}};
    // A text that is no number stops Setting as the integer conversion does.
    for (const auto& row : rows)
        for (const QString& octet : row.octets)
            if (!decimalValue(octet))
                return notAnIntegerMessage(octet);
    // Values that would shift the fixed fields that follow them.
    for (std::size_t i = 0; i < edtMAC.size(); ++i)
        if (!isHexPair(edtMAC[i]))
            return refused(QStringLiteral("Mac Address"),
                           QStringLiteral("part %1 is not two hex digits").arg(i + 1));
    for (const auto& row : rows)
        for (std::size_t i = 0; i < row.octets.size(); ++i) {
            const int value = *decimalValue(row.octets[i]);
            if (value < 0 || value > 255)
                return refused(QString::fromLatin1(row.label),
                               QStringLiteral("octet %1 (%2) is not a number from 0 to 255")
                                   .arg(i + 1)
                                   .arg(value));
        }
    // The texts themselves are never shown: they are the controller's secrets.
    for (const auto& [label, text] : {std::pair{"Read Community", &edtReadComuni},
                                      std::pair{"Write Community", &edtWriteComuni}}) {
        if (text->size() > kMaxCommunity)
            return refused(QString::fromLatin1(label),
                           QStringLiteral("at most %1 characters can be sent").arg(kMaxCommunity));
        if (!isPrintableAscii(*text))
            return refused(QString::fromLatin1(label),
                           QStringLiteral("only printable ASCII characters can be sent"));
    }
    return std::nullopt;
}

PayloadWriter NetworkSetting::payload() const {
    PayloadWriter w;
    if (auto error = refusal()) {
        w.fail(*error);
        return w;
    }
    const auto address = [&w](const OctetTexts& octets) {
        for (const QString& octet : octets)
            w.text(OctetToHex(octet)->constData());
    };
    for (const QString& part : edtMAC)
        w.text(part.toLatin1().constData());
    address(edtIP);
    address(edtGW);
    address(edtSM);
    for (std::size_t i = 0; i < edtSVIP.size(); ++i) {
        address(edtSVIP[i]);
        w.text(enableDigit(rgTCPIP[i]));
    }
    for (std::size_t m = 0; m < edtSVIP4.size(); ++m) {
        address(edtSVIP4[m]);
        w.text(enableDigit(rgSNMP[m]));
        w.text("0"); // trap: this form has no control for it
    }
    w.mask(bitIf(cbMAC, 1) | bitIf(cbIP, 2) | bitIf(cbGW, 4) | bitIf(cbSM, 8));
    w.mask(bitIf(cbTCPIP1, 1) | bitIf(cbTCPIP1En, 2) | bitIf(cbTCPIP2, 4) | bitIf(cbTCPIP2En, 8));
    w.mask(bitIf(cbSNMP1, 1) | bitIf(cbSNMP1En, 2) | bitIf(cbSNMP2, 8));
    w.mask(bitIf(cbSNMP2En, 1) | bitIf(cbSNMP3, 4) | bitIf(cbSNMP3En, 8));
    w.mask(bitIf(cbSNMP4, 2) | bitIf(cbSNMP4En, 4));
    w.mask(bitIf(cbReadComu, 4) | bitIf(cbWriteComu, 8));
    w.mask(static_cast<int>(edtReadComuni.size()));
    w.mask(static_cast<int>(edtWriteComuni.size()));
    w.text(edtReadComuni.toLatin1().constData());
    w.text(edtWriteComuni.toLatin1().constData());
    return w;
}

std::optional<QString> NetworkSetting::btnSettingClick(MonitorState& s) {
    const PayloadWriter w = payload();
    if (w.error())
        return w.error();
    if (auto refusedFrame = queueCommand(s, KindNetwork, w.payload()))
        return refusedFrame;
    for (auto& [name, box] : checks_)
        box->checked = false;
    return std::nullopt;
}

void NetworkSetting::btnSeletAllClick() {
    for (auto& [name, box] : checks_)
        if (box != &cbMAC)
            box->checked = true;
}

void NetworkSetting::BitBtn3Click(const NetworkDefaults& d) {
    edtIP = d.ip;
    edtGW = d.gateway;
    edtSM = d.subnetMask;
    edtMAC = d.mac;
    edtSVIP = d.tcpServers;
    edtSVIP4 = d.snmpManagers;
    for (std::size_t i = 0; i < rgTCPIP.size(); ++i)
        rgTCPIP[i].setItemIndex(d.tcpServerEnabled[i] ? 1 : 0);
    for (std::size_t m = 0; m < rgSNMP.size(); ++m)
        rgSNMP[m].setItemIndex(d.snmpManagerEnabled[m] ? 1 : 0);
    edtReadComuni = d.readCommunity;
    edtWriteComuni = d.writeCommunity;
}

void NetworkSetting::btnExitClick(MonitorState& s) {
    returnToIdle(s);
}

} // namespace kalv::monitor

/*
 * Builds the logic of the network and SNMP setting form. The constructor binds the named edits and
 * radio groups to arrays. FormCreate fills them from the network configuration the controller
 * reported, and BitBtn3Click loads the factory values. NetworkSettingPayload runs refusal first
 * and writes nothing unless every check passes; it then writes the MAC parts, the hex octets, the
 * enable digits, the apply-box masks and the community lengths and texts in a fixed order.
 * btnSettingClick submits that payload as a network command.
 */
#include "monitor/forms/network_setting.h"

#include "monitor/link/integer_text.h"
#include "monitor/link/scheduler.h"

namespace kalv::monitor {

namespace {

// Longest read or write community text that refusal accepts; both lengths are also written through
// mask, just before the texts.
constexpr int kMaxCommunity = 9;

// Gives the bit value for a ticked box and 0 otherwise, so several boxes OR together into one mask
// value; for example, cbMAC and cbGW ticked give 1 | 4 = 5.
int bitIf(const CheckModel& box, int bit) {
    return box.checked ? bit : 0;
}

// "1" unless the group's chosen item is "Disable".
const char* enableDigit(const RadioModel& group) {
    // Only index 0 counts as disabled; any other index yields "1".
    return group.itemIndex == 0 ? "0" : "1";
}

// Exactly two characters, each an ASCII digit or A-F or a-f. The unicode() < 128 test keeps out
// non-ASCII digits that QChar::isDigit would accept. MAC parts are sent as typed, so a length
// other than 2 would shift the later fields.
bool isHexPair(const QString& part) {
    if (part.size() != 2)
        return false;
    for (const QChar c : part)
        if (!(c.isDigit() && c.unicode() < 128) && !(c.unicode() >= u'A' && c.unicode() <= u'F') &&
            !(c.unicode() >= u'a' && c.unicode() <= u'f'))
            return false;
    return true;
}

// True for an empty text. Any code unit outside space..tilde fails, so the Latin-1 bytes written
// later match the character count sent before them.
bool isPrintableAscii(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

// For example: "Gateway: octet 2 (300) is not a number from 0 to 255; nothing was sent."
QString refused(const QString& field, const QString& why) {
    return QStringLiteral("%1: %2; nothing was sent.").arg(field, why);
}

} // namespace

// Converts the decimal value to upper-case base 16, left-padded to two digits: 10 gives "a", then
// "A", then "0A"; 255 gives "FF". Values over 255 give three digits, which refusal rejects before
// any payload is built.
std::optional<QByteArray> OctetToHex(const QString& octet) {
    const auto value = decimalValue(octet);
    if (!value)
        return std::nullopt;
    return QByteArray::number(*value, 16).toUpper().rightJustified(2, '0');
}

// Resolves each named control once and keeps a pointer to it. SNMP manager m uses the suffixes 1m
// to 4m, so manager 2 gets edtSVIP412, edtSVIP422, edtSVIP432 and edtSVIP442.
NetworkSetting::NetworkSetting(std::function<NetworkDefaults()> factoryValues)
    : factoryValues_(std::move(factoryValues)) {
    edtIP = octetEdits(QStringLiteral("edtIP"), {1, 2, 3, 4});
    edtGW = octetEdits(QStringLiteral("edtGW"), {1, 2, 3, 4});
    edtSM = octetEdits(QStringLiteral("edtSM"), {1, 2, 3, 4});
    for (int i = 0; i < 6; ++i)
        edtMAC[i] = &edit(QStringLiteral("edtMAC%1").arg(i + 1).toLatin1().constData());
    edtSVIP[0] = octetEdits(QStringLiteral("edtSVIP"), {11, 12, 13, 14});
    edtSVIP[1] = octetEdits(QStringLiteral("edtSVIP"), {21, 22, 23, 24});
    for (int m = 1; m <= 4; ++m)
        edtSVIP4[m - 1] = octetEdits(QStringLiteral("edtSVIP4"), {10 + m, 20 + m, 30 + m, 40 + m});
    const QStringList enableItems{QStringLiteral("Disable"), QStringLiteral("Enable")};
    for (int i = 0; i < 2; ++i)
        rgTCPIP[i] =
            &radio(QStringLiteral("rgTCPIP%1").arg(i + 1).toLatin1().constData(), enableItems);
    for (int m = 0; m < 4; ++m)
        rgSNMP[m] =
            &radio(QStringLiteral("rgSNMP%1").arg(m + 1).toLatin1().constData(), enableItems);
}

// Appends each suffix to the prefix: edtGW with 1 to 4 gives edtGW1 to edtGW4.
OctetEdits NetworkSetting::octetEdits(const QString& prefix, const std::array<int, 4>& suffixes) {
    OctetEdits edits{};
    for (std::size_t i = 0; i < edits.size(); ++i)
        edits[i] = &edit((prefix + QString::number(suffixes[i])).toLatin1().constData());
    return edits;
}

// Only reported values overwrite. An octet left as nullopt, or an empty MAC part or community,
// keeps the edit's current text. The radio groups are always set, with index 1 meaning enabled.
void NetworkSetting::FormCreate(const MonitorState& s) {
    const NetworkConfig& n = s.Network;
    const auto fill = [](OctetEdits& edits, const Ipv4Octets& reported) {
        for (std::size_t i = 0; i < edits.size(); ++i)
            if (reported[i])
                edits[i]->text = QString::number(*reported[i]);
    };
    fill(edtIP, n.DeviceIp);
    fill(edtGW, n.Gateway);
    fill(edtSM, n.SubnetMask);
    for (std::size_t i = 0; i < edtMAC.size(); ++i)
        if (!n.MacPairs[i].isEmpty())
            edtMAC[i]->text = QString::fromLatin1(n.MacPairs[i]);
    fill(edtSVIP[0], n.TcpServer1);
    fill(edtSVIP[1], n.TcpServer2);
    for (std::size_t m = 0; m < edtSVIP4.size(); ++m)
        fill(edtSVIP4[m], n.SnmpManagers[m].Address);
    rgTCPIP[0]->setItemIndex(n.TcpServer1Enabled ? 1 : 0);
    rgTCPIP[1]->setItemIndex(n.TcpServer2Enabled ? 1 : 0);
    for (std::size_t m = 0; m < rgSNMP.size(); ++m)
        rgSNMP[m]->setItemIndex(n.SnmpManagers[m].Enabled ? 1 : 0);
    if (!n.ReadCommunity.isEmpty())
        edtReadComuni.text = QString::fromLatin1(n.ReadCommunity);
    if (!n.WriteCommunity.isEmpty())
        edtWriteComuni.text = QString::fromLatin1(n.WriteCommunity);
}

namespace {

struct AddressRow {
    const char* label;
    const OctetEdits& octets;
};

} // namespace

// Runs in stages and returns at the first failure: every octet must be an integer, then every MAC
// part a hex pair, then every octet in 0..255, then the communities. The integer stage runs first,
// which makes the dereference of decimalValue in the range stage valid.
std::optional<QString> NetworkSetting::refusal() const {
    const AddressRow rows[] = {
        {"IP Address", edtIP},     {"Gateway", edtGW},        {"Subnet Mask", edtSM},
        {"TCP/IP 1", edtSVIP[0]},  {"TCP/IP 2", edtSVIP[1]},  {"SNMP IP1", edtSVIP4[0]},
        {"SNMP IP2", edtSVIP4[1]}, {"SNMP IP3", edtSVIP4[2]}, {"SNMP IP4", edtSVIP4[3]}};
    // A text that is no number stops Setting as the integer conversion does.
    for (const auto& row : rows)
        for (const EditModel* octet : row.octets)
            if (!decimalValue(octet->text))
                return notAnIntegerMessage(octet->text);
    // Values that would shift the fixed fields that follow them.
    for (std::size_t i = 0; i < edtMAC.size(); ++i)
        if (!isHexPair(edtMAC[i]->text))
            return refused(QStringLiteral("Mac Address"),
                           QStringLiteral("part %1 is not two hex digits").arg(i + 1));
    for (const auto& row : rows)
        for (std::size_t i = 0; i < row.octets.size(); ++i) {
            const int value = *decimalValue(row.octets[i]->text);
            if (value < 0 || value > 255)
                return refused(QString::fromLatin1(row.label),
                               QStringLiteral("octet %1 (%2) is not a number from 0 to 255")
                                   .arg(i + 1)
                                   .arg(value));
        }
    // The texts themselves are never shown: they are the controller's secrets.
    for (const auto& [label, edit] : {std::pair{"Read Community", &edtReadComuni},
                                      std::pair{"Write Community", &edtWriteComuni}}) {
        const QString* text = &edit->text;
        // A 9-character text passes; a 10-character text is refused before its characters are
        // checked.
        if (text->size() > kMaxCommunity)
            return refused(QString::fromLatin1(label),
                           QStringLiteral("at most %1 characters can be sent").arg(kMaxCommunity));
        if (!isPrintableAscii(*text))
            return refused(QString::fromLatin1(label),
                           QStringLiteral("only printable ASCII characters can be sent"));
    }
    return std::nullopt;
}

// On refusal the writer carries only the error. Otherwise the text part is 6 MAC pairs (12
// characters), three addresses (24), two servers each with an enable digit (18) and four SNMP
// managers each with an address, an enable digit and a trap digit (40): 94 characters before the
// masks.
PayloadWriter NetworkSetting::NetworkSettingPayload() const {
    PayloadWriter w;
    if (auto error = refusal()) {
        w.fail(*error);
        return w;
    }
    // Dereferencing OctetToHex relies on refusal having confirmed every octet as an integer in
    // 0..255, so each octet adds exactly two characters.
    const auto address = [&w](const OctetEdits& octets) {
        for (const EditModel* octet : octets)
            w.text(OctetToHex(octet->text)->constData());
    };
    for (const EditModel* part : edtMAC)
        w.text(part->text.toLatin1().constData());
    address(edtIP);
    address(edtGW);
    address(edtSM);
    for (std::size_t i = 0; i < edtSVIP.size(); ++i) {
        address(edtSVIP[i]);
        w.text(enableDigit(*rgTCPIP[i]));
    }
    for (std::size_t m = 0; m < edtSVIP4.size(); ++m) {
        address(edtSVIP4[m]);
        w.text(enableDigit(*rgSNMP[m]));
        w.text("0"); // trap: this form has no control for it
    }
    // Each mask value has fixed bit values that are not always contiguous; the SNMP1/SNMP2 mask
    // uses 1, 2 and 8. Keep each box on its bit.
    w.mask(bitIf(cbMAC, 1) | bitIf(cbIP, 2) | bitIf(cbGW, 4) | bitIf(cbSM, 8));
    w.mask(bitIf(cbTCPIP1, 1) | bitIf(cbTCPIP1En, 2) | bitIf(cbTCPIP2, 4) | bitIf(cbTCPIP2En, 8));
    w.mask(bitIf(cbSNMP1, 1) | bitIf(cbSNMP1En, 2) | bitIf(cbSNMP2, 8));
    w.mask(bitIf(cbSNMP2En, 1) | bitIf(cbSNMP3, 4) | bitIf(cbSNMP3En, 8));
    w.mask(bitIf(cbSNMP4, 2) | bitIf(cbSNMP4En, 4));
    w.mask(bitIf(cbReadComu, 4) | bitIf(cbWriteComu, 8));
    // The lengths come before the texts; refusal has limited each to 0..9.
    w.mask(static_cast<int>(edtReadComuni.text.size()));
    w.mask(static_cast<int>(edtWriteComuni.text.size()));
    w.text(edtReadComuni.text.toLatin1().constData());
    w.text(edtWriteComuni.text.toLatin1().constData());
    return w;
}

std::optional<QString> NetworkSetting::btnSettingClick(MonitorState& s) {
    return submit(s, KindNetwork, NetworkSettingPayload());
}

void NetworkSetting::btnSeletAllClick() {
    setAllChecks(true);
    cbMAC.checked = false;
}

// Unlike FormCreate, this overwrites every control, with an empty text where a factory value had
// too few parts. The MonitorState argument is not used.
void NetworkSetting::BitBtn3Click(const MonitorState&) {
    const NetworkDefaults d = factoryValues_();
    const auto fill = [](OctetEdits& edits, const OctetTexts& texts) {
        for (std::size_t i = 0; i < edits.size(); ++i)
            edits[i]->text = texts[i];
    };
    fill(edtIP, d.ip);
    fill(edtGW, d.gateway);
    fill(edtSM, d.subnetMask);
    for (std::size_t i = 0; i < edtMAC.size(); ++i)
        edtMAC[i]->text = d.mac[i];
    for (std::size_t i = 0; i < edtSVIP.size(); ++i) {
        fill(edtSVIP[i], d.tcpServers[i]);
        rgTCPIP[i]->setItemIndex(d.tcpServerEnabled[i] ? 1 : 0);
    }
    for (std::size_t m = 0; m < edtSVIP4.size(); ++m) {
        fill(edtSVIP4[m], d.snmpManagers[m]);
        rgSNMP[m]->setItemIndex(d.snmpManagerEnabled[m] ? 1 : 0);
    }
    edtReadComuni.text = d.readCommunity;
    edtWriteComuni.text = d.writeCommunity;
}

} // namespace kalv::monitor

/*
 * Encodes and decodes the configuration record and builds the short payloads the configuration
 * page sends. BuildConfigRecord and ParseConfigRecord walk the same layout in the same order, so a
 * change to the field order has to be made in both. Multi-byte numbers go through the big-endian
 * byte helpers.
 */
#include "download/pages/config_record.h"

#include "download/link/byte_helpers.h"
#include "download/link/colon_record.h"
#include "download/link/number_parse.h"
#include "download/pages/description_text.h"

namespace kalv::download {

namespace {

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    std::uint8_t b[4];
    WriteU32BE(b, v);
    out.insert(out.end(), b, b + 4);
}

// Packs the three rights into bits 0 to 2; for example, get and trap set gives 1 | 4 = 5.
std::uint8_t rightsByte(const SnmpManager& m) {
    return std::uint8_t((m.get ? 1 : 0) | (m.set ? 2 : 0) | (m.trap ? 4 : 0));
}

} // namespace

std::vector<std::uint8_t> BuildConfigRecord(const ConfigFields& f) {
    const QByteArray description = EncodeDescription(f.description);
    std::vector<std::uint8_t> record;
    record.reserve(kConfigFixedBytes + std::size_t(description.size()));
    // The description's length goes into a single leading byte, and the description's bytes follow
    // it.
    record.push_back(std::uint8_t(description.size()));
    record.insert(record.end(), description.begin(), description.end());
    record.push_back(f.dhcp ? 1 : 0);
    for (const QString& text : f.mac)
        record.push_back(std::uint8_t(ParseHex(text)));
    for (std::uint32_t address : {f.ipAddress, f.subnetMask, f.gateway, f.notifyServer})
        putU32(record, address);
    // Only the low 16 bits are sent, high byte first: a period of 300 gives 0x01, 0x2C.
    const std::uint32_t period = ParseDecimal(f.period);
    record.push_back(std::uint8_t(period >> 8));
    record.push_back(std::uint8_t(period));
    putU32(record, f.smsServer);
    for (const SnmpManager& m : f.managers) {
        putU32(record, m.address);
        record.push_back(rightsByte(m));
    }
    return record;
}

std::optional<ConfigFields> ParseConfigRecord(std::span<const std::uint8_t> record) {
    if (record.empty())
        return std::nullopt;
    // n is the description length. The 55 fixed bytes must also fit, so with n = 10 the record
    // needs at least 65 bytes.
    const std::size_t n = record[0];
    if (record.size() < kConfigFixedBytes + n)
        return std::nullopt;
    ConfigFields f;
    f.description = DecodeDescription(record.subspan(1, n));
    // p points at the DHCP byte. The MAC follows at offset 1, the four addresses at 7, 11, 15 and
    // 19, the period at 23, the SMS server at 25, and the managers at 29, with 5 bytes each.
    const std::uint8_t* p = record.data() + 1 + n;
    f.dhcp = p[0] != 0;
    for (int i = 0; i < 6; ++i)
        f.mac[std::size_t(i)] = QStringLiteral("%1").arg(p[1 + i], 2, 16, QChar('0')).toUpper();
    f.ipAddress = ReadU32BE(p + 7);
    f.subnetMask = ReadU32BE(p + 11);
    f.gateway = ReadU32BE(p + 15);
    f.notifyServer = ReadU32BE(p + 19);
    f.period = QString::number(ReadU16BE(p + 23));
    f.smsServer = ReadU32BE(p + 25);
    for (int k = 0; k < kSnmpManagers; ++k) {
        const std::uint8_t* m = p + 29 + 5 * k;
        SnmpManager& manager = f.managers[std::size_t(k)];
        manager.address = ReadU32BE(m);
        manager.get = (m[4] & 1) != 0;
        manager.set = (m[4] & 2) != 0;
        manager.trap = (m[4] & 4) != 0;
    }
    return f;
}

std::vector<std::uint8_t> VersionRequestPayload() {
    return {DEVICE_ADDRESS, CFG_CMD_VERSION};
}

std::vector<std::uint8_t> ConfigReadPayload() {
    return {DEVICE_ADDRESS, CFG_CMD_READ};
}

std::vector<std::uint8_t> ConfigWritePayload(std::span<const std::uint8_t> record) {
    // The two zero bytes hold the place of the record length, which WriteU16BE fills in big-endian
    // before the record is appended.
    std::vector<std::uint8_t> buff{DEVICE_ADDRESS, CFG_CMD_WRITE, 0, 0};
    buff.reserve(buff.size() + record.size());
    WriteU16BE(buff.data() + 2, std::uint32_t(record.size()));
    buff.insert(buff.end(), record.begin(), record.end());
    return buff;
}

QString FormatVersion(const FirmwareVersion& v) {
    return QStringLiteral("v%1.%2.%3.%4")
        .arg(v.parts[0])
        .arg(v.parts[1])
        .arg(v.parts[2])
        .arg(v.parts[3]);
}

// Builds a three-line question that names the board's version and the supported version, for the
// user to answer yes or no.
QString VersionQuestion(const FirmwareVersion& board) {
    return QStringLiteral("연결된 보드의 펌웨어 버전은 %1 입니다.\n"
                          "KALV_2730C_Download가 지원하는 버전은 %2입니다.\n"
                          "계속하시겠습니까?")
        .arg(FormatVersion(board), FormatVersion(kSupportedVersion));
}

} // namespace kalv::download

/*
 * Decodes the 14-digit alarm bits record and the 60-character unit status record into a view of
 * lamp colours and panel texts, and updates the alarm cache as it goes. decodeAlarmBits converts
 * every digit before it sets anything, then runs the battery, shelf-and-unit, and output-and-dry
 * lamp groups in that order. The alarm bits record sets UnitPresent, and the unit status record
 * later reads it. decodeUnitStatus cuts fixed-width fields from the front of its record: four DC
 * voltages, currents, temperatures, status bytes and AC voltages (12+12+16+8+12 = 60 characters).
 * The unit lamps therefore see this record's DC voltages but the previous record's AC voltages.
 */
#include "monitor/link/alarm_unit_decoder.h"

#include "monitor/link/field_convert.h"
#include "monitor/link/serfunc.h"
#include "monitor/link/text_format.h"

#include <array>

namespace kalv::monitor {

namespace {

// Units are indexed 0 to 3, and their controls are numbered 1 to 4.
constexpr std::size_t kUnits = 4;

// The name of unit index u's control: the stem and the unit's number.
QString numbered(const char* stem, std::size_t u) {
    // For example, numbered("UF", 0) gives "UF1" and numbered("pnlRM", 3) gives "pnlRM4".
    return QLatin1String(stem) + QString::number(u + 1);
}

void lamp(RecordView& v, const QString& name, Lamp colour) {
    // The map is keyed by control name, so a later write to the same name replaces an earlier one.
    v.colours[name] = colour;
}

void show(RecordView& v, const QString& name, const QString& text) {
    v.texts[name] = text;
}

QString inOut(bool in) {
    return in ? QStringLiteral("IN ") : QStringLiteral("OUT ");
}

// The 14 digits of the alarm bits record, character 1 at index 1.
class AlarmDigits {
public:
    // Index 0 is unused, so the digit of character ch sits at d_[ch] and the array is one longer
    // than the record.
    explicit AlarmDigits(const std::array<int, kAlarmBitsLength + 1>& d) : d_(d) {}
    int operator[](int ch) const { return d_[static_cast<std::size_t>(ch)]; }
    // This is true when any bit of mask is set: bit(9, 1 | 2) holds when digit 9 is 1, 2 or 3.
    bool bit(int ch, int mask) const { return (d_[static_cast<std::size_t>(ch)] & mask) != 0; }
    Lamp lamp(int ch, int mask) const { return bitLamp(bit(ch, mask)); }

private:
    std::array<int, kAlarmBitsLength + 1> d_;
};

void batteryLamps(RecordView& v, AlarmCache& a, const DeviceCache& dev, const AlarmDigits& c) {
    // c9 is true when any bit of character 9 is set, that is, when any LVD or battery breaker is
    // fitted.
    const bool c9 = c[9] != 0;
    // This needs both gate values to be non-zero, while outputAndDryLamps tests both for exactly
    // 1.
    const bool gatesOpen = dev.LowVoltGate1 != 0 && dev.LowVoltGate2 != 0;
    lamp(v, "OV", c.lamp(1, 2));
    lamp(v, "BDCH", c9 ? c.lamp(7, 2) : Lamp::Gray);
    lamp(v, "BE", c9 && gatesOpen ? c.lamp(1, 8) : Lamp::Gray);
    a.Lvd1Installed = c.bit(9, 1);
    lamp(v, "BR1", a.Lvd1Installed ? c.lamp(2, 1) : Lamp::Gray);
    a.Batt1BreakerInstalled = c.bit(9, 2);
    lamp(v, "BF1", a.Batt1BreakerInstalled ? c.lamp(2, 2) : Lamp::Gray);
    a.Lvd2Installed = c.bit(9, 4);
    lamp(v, "BR2", a.Lvd2Installed ? c.lamp(2, 4) : Lamp::Gray);
    a.Batt2BreakerInstalled = c.bit(9, 8);
    lamp(v, "BF2", a.Batt2BreakerInstalled ? c.lamp(2, 8) : Lamp::Gray);
    lamp(v, "DNFB", c.lamp(5, 1));
    // The second low-temperature lamp shows only with two external battery strings.
    lamp(v, "BLTF2", dev.ExtBattCount == 2 ? c.lamp(5, 2) : Lamp::Gray);
    a.BattTemp1Installed = c.bit(10, 1);
    lamp(v, "BTEMP1", a.BattTemp1Installed ? c.lamp(5, 4) : Lamp::Gray);
    lamp(v, "RTEMP", c.lamp(5, 8));
    // Bank 1 cells show when either LVD 1 or breaker 1 is fitted. For example, digit 9 = 2 makes
    // bank1 true and bank2 false.
    const bool bank1 = c.bit(9, 1 | 2);
    lamp(v, "BK1_CEL1", bank1 ? c.lamp(6, 1) : Lamp::Gray);
    lamp(v, "BK1_CEL2", bank1 ? c.lamp(6, 2) : Lamp::Gray);
    const bool bank2 = c.bit(9, 4 | 8);
    lamp(v, "BK2_CEL1", bank2 ? c.lamp(6, 4) : Lamp::Gray);
    lamp(v, "BK2_CEL2", bank2 ? c.lamp(6, 8) : Lamp::Gray);
    lamp(v, "Arm_Cmu", c.lamp(7, 1));
    lamp(v, "SC", c.lamp(7, 4));
}

void shelfAndUnitLamps(RecordView& v, AlarmCache& a, const AlarmDigits& c) {
    for (std::size_t u = 0; u < kUnits; ++u) {
        // The mask 1 << u gives unit 0 bit 1 and unit 3 bit 8 of character 11.
        a.RmInstalled[u] = c.bit(11, 1 << u);
        show(v, numbered("pnlRM", u), inOut(a.RmInstalled[u]));
    }
    a.AcUpperInstalled = c.bit(12, 4);
    show(v, "pnlAC1", inOut(a.AcUpperInstalled));
    a.AcLowerInstalled = c.bit(12, 8);
    show(v, "pnlAC2", inOut(a.AcLowerInstalled));
    for (std::size_t u = 0; u < kUnits; ++u) {
        const int mask = 1 << u;
        // A unit is absent when its bit in character 4 is set or when its shelf number is 0.
        // Absent units get a grey fault lamp.
        const bool absent = c.bit(4, mask) || a.shelfOfUnit(u) == 0;
        // decodeUnitStatus reads this flag through unitLamps, so a unit marked absent here gets
        // grey lamps there.
        a.UnitPresent[u] = absent ? 0 : 1;
        lamp(v, numbered("UF", u), absent ? Lamp::Gray : c.lamp(3, mask));
    }
    lamp(v, "AF_U", a.AcUpperInstalled ? c.lamp(7, 8) : Lamp::Gray);
    lamp(v, "AF_L", a.AcLowerInstalled ? c.lamp(8, 1) : Lamp::Gray);
}

void outputAndDryLamps(RecordView& v, const DeviceCache& dev, const AlarmDigits& c) {
    const bool gatesBoth = dev.LowVoltGate1 == 1 && dev.LowVoltGate2 == 1;
    // UV and HW_A2 go grey when both gate values are exactly 1.
    lamp(v, "UV", gatesBoth ? Lamp::Gray : c.lamp(1, 4));
    lamp(v, "HW_A2", gatesBoth ? Lamp::Gray : c.lamp(13, 2));
    lamp(v, "HW_A1", c.lamp(13, 1));
    lamp(v, "HW_A3", c.lamp(13, 4));
    lamp(v, "HW_A4", c.lamp(13, 8));
    // Both battery temperature lamps go grey when there is no external string. The third lamp
    // shows only with two strings.
    lamp(v, "BHTF", dev.ExtBattCount == 0 ? Lamp::Gray : c.lamp(8, 2));
    lamp(v, "BLTF", dev.ExtBattCount == 0 ? Lamp::Gray : c.lamp(8, 4));
    lamp(v, "BHTF2", dev.ExtBattCount == 2 ? c.lamp(8, 8) : Lamp::Gray);
}

// Cuts the next field and converts it; nullopt (with the error set) when it
// is no number.
std::optional<int> nextNumber(QByteArray& rest, int width, const QString& what, RecordView& v,
                              std::optional<int> (*convert)(QByteArrayView)) {
    // rest is passed by reference, so each call moves on through the record. A record that ends
    // early gives a short field for convert to judge.
    const QByteArray field = CutHead(rest, width);
    const auto value = convert(field);
    if (!value)
        v.error = QStringLiteral("%1: '%2' is not a number").arg(what, QString::fromLatin1(field));
    return value;
}

void unitLamps(RecordView& v, AlarmCache& a, const DeviceCache& dev, std::size_t u, int bits) {
    const auto set = [&](const char* stem, Lamp colour) { lamp(v, numbered(stem, u), colour); };
    // A unit that is not present, or that is not on shelf 1, gets all eight of its lamps grey and
    // leaves UnitAcFail as it was.
    if (a.UnitPresent[u] != 1 || a.shelfOfUnit(u) != 1) {
        for (const char* stem : {"UV", "FF", "OT", "OV", "OC", "AF", "SD", "DR"})
            set(stem, Lamp::Gray);
        return;
    }
    set("FF", bitLamp(bits & 0x40));
    set("OT", bitLamp(bits & 0x20));
    set("OV", bitLamp(bits & 0x10));
    // UnitDcVolt[u] was stored earlier in the same decodeUnitStatus call. Below 540, with charge
    // mode 2 and a "+" sign, the over-current lamp is suppressed.
    const bool boostCharging =
        dev.ChargeMode == 2 && dev.BattCurrentSign == "+" && a.UnitDcVolt[u] < 540;
    set("OC", boostCharging ? Lamp::Gray : bitLamp(bits & 0x08));
    // UnitAcVolt is read before this record's AC voltages are parsed, so this value comes from the
    // previous unit status record.
    const bool acVoltOk = a.UnitAcVolt[u] > 200;
    if (bits & 0x04) {
        // The next unit status record reads this flag to show "0 V " in place of the unit's DC
        // voltage.
        a.UnitAcFail[u] = 1;
        set("AF", Lamp::Red);
        set("UV", Lamp::Red);
        set("SD", Lamp::Red);
        set("DR", acVoltOk ? Lamp::Lime : Lamp::Red);
    } else {
        a.UnitAcFail[u] = 0;
        set("AF", Lamp::Lime);
        set("DR", acVoltOk ? Lamp::Lime : bitLamp(bits & 0x01));
        set("UV", bitLamp(bits & 0x80));
        set("SD", bitLamp(bits & 0x02));
    }
}

} // namespace

RecordView decodeAlarmBits(AlarmCache& alarms, DeviceCache& device, const AlarmBitsRecord& data) {
    RecordView view;
    // Characters after the 14th are ignored, and a short record leaves the caches untouched.
    if (data.size() < kAlarmBitsLength) {
        view.error =
            QStringLiteral("alarm bits record of %1 characters, 14 expected").arg(data.size());
        return view;
    }
    // The array is zero-filled, so the unused index 0 reads as 0.
    std::array<int, kAlarmBitsLength + 1> digits{};
    for (int ch = 1; ch <= kAlarmBitsLength; ++ch) {
        const auto digit = hexField(data.mid(ch - 1, 1));
        if (!digit) {
            view.error =
                QStringLiteral("alarm bits character %1 is not a hexadecimal digit").arg(ch);
            return view;
        }
        digits[static_cast<std::size_t>(ch)] = *digit;
    }
    const AlarmDigits c(digits);
    batteryLamps(view, alarms, device, c);
    // This must follow batteryLamps, which sets BattTemp1Installed from bit 1 of character 10 of
    // this record.
    device.Batt1TempLampGrey = alarms.BattTemp1Installed == 0;
    shelfAndUnitLamps(view, alarms, c);
    outputAndDryLamps(view, device, c);
    return view;
}

RecordView decodeUnitStatus(AlarmCache& a, const DeviceCache& device,
                            const UnitStatusRecord& data) {
    RecordView v;
    // A shorter record gives short or empty fields. The first numeric one that fails stops
    // decoding, while temperatures are shown as cut.
    QByteArray rest = data.left(kUnitStatusLength);
    for (std::size_t u = 0; u < kUnits; ++u) {
        const auto volt = nextNumber(rest, 3, numbered("DC voltage of unit ", u), v, decimalField);
        if (!volt)
            return v;
        a.UnitDcVolt[u] = *volt;
        show(v, numbered("pnlVolt", u),
             a.UnitAcFail[u] == 1 ? QStringLiteral("0 V ") : FormatTenths(*volt, 'V') + " ");
    }
    for (std::size_t u = 0; u < kUnits; ++u) {
        const auto amp = nextNumber(rest, 3, numbered("current of unit ", u), v, decimalField);
        if (!amp)
            return v;
        show(v, numbered("pnlAmp", u), FormatTenths(*amp, 'A') + " ");
    }
    for (std::size_t u = 0; u < kUnits; ++u)
        show(v, numbered("pnlTemp", u), QString::fromLatin1(CutHead(rest, 4)) + " C ");
    for (std::size_t u = 0; u < kUnits; ++u) {
        const auto bits = nextNumber(rest, 2, numbered("status bits of unit ", u), v, hexField);
        if (!bits)
            return v;
        // The lamps for unit u are set as soon as its status byte converts, before any AC voltage
        // of this record is read.
        unitLamps(v, a, device, u, *bits);
    }
    for (std::size_t u = 0; u < kUnits; ++u) {
        const auto ac = nextNumber(rest, 3, numbered("AC voltage of unit ", u), v, decimalField);
        if (!ac)
            return v;
        a.UnitAcVolt[u] = *ac;
        show(v, numbered("pnlACVolt", u), QString::number(*ac) + "V ");
    }
    return v;
}

} // namespace kalv::monitor

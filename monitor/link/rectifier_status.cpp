/*
 * Decodes the head of a rectifier status record into a RecordView and the cached MonitorState,
 * then hands what is left to the battery-tail decoder. HeadDecoder owns a RecordFields cursor over
 * the record and walks it in a fixed order: measurements, charger settings, alarm settings,
 * versions, clock, network addresses and communities. Each step cuts its fields, converts them and
 * writes panel texts and cached values at once, so the widths of earlier steps fix where every
 * later field starts. A conversion failure makes its step return false, which ends run() with the
 * cursor's first error.
 */
#define QT_USE_QSTRINGBUILDER // texts are built in one piece: the records format many of them

#include "monitor/link/rectifier_status.h"

#include "monitor/link/battery_tail.h"
#include "monitor/link/record_fields.h"
#include "monitor/link/text_format.h"

#include <array>

namespace kalv::monitor {

namespace {

const QString kBlank = QStringLiteral(" ");

// Formats tenths of a volt through FormatTenths and appends the blank that the panels end with.
QString volts(int tenths) {
    return FormatTenths(tenths, 'V') + kBlank;
}

// A temperature: its sign as received, then the value in tenths of a degree.
QString temperature(const QString& sign, int tenths) {
    // Zero is written as "0 C" rather than through FormatTenths; the sign text is put in front as
    // received either way.
    return sign + (tenths == 0 ? QStringLiteral("0 C") : FormatTenths(tenths, 'C')) + kBlank;
}

QString chargeModeText(int digit) {
    switch (digit) {
    case 2:
        return QStringLiteral("Boost Mode ");
    case 3:
        return QStringLiteral("MANUAL FL ");
    case 4:
        return QStringLiteral("MANUAL EQ ");
    case 5:
        return QStringLiteral("Temp Mode ");
    case 6:
        return QStringLiteral("Discharge Mode ");
    // Every other digit, 0, 1 and 7 to 9 included, shows as float mode.
    default:
        return QStringLiteral("Float Mode ");
    }
}

struct Version {
    QString a, b, yy, mm, dd;
};

// Eight characters split as 1, 1, 2, 2 and 2; a shorter text leaves the later parts empty, since
// mid past the end gives an empty string.
Version splitVersion(const QString& v) {
    return {v.mid(0, 1), v.mid(1, 1), v.mid(2, 2), v.mid(4, 2), v.mid(6, 2)};
}

QString versionText(const Version& v) {
    return u'V' + v.a + u'.' + v.b + QStringLiteral(" (") + v.yy + u'/' + v.mm + u'/' + v.dd +
           QStringLiteral(") ");
}

// Holds the field cursor, the cached state it writes and the view it builds; decodeRectifierStatus
// makes one per record.
class HeadDecoder {
public:
    HeadDecoder(const QByteArray& data, MonitorState& s) : f_(data), s_(s) {}

    // False when a field does not convert: what came before it stays applied.
    bool run() {
        // These three steps carry the converted fields; versions and clock only copy text, so they
        // cannot fail and their results are not checked.
        if (!measurements() || !chargerSettings() || !alarmSettings())
            return false;
        versions();
        clock();
        return network() && communities();
    }
    RecordView& view() { return v_; }
    const std::optional<QString>& error() const { return f_.error(); }
    QByteArray rest() const { return f_.rest(); }

private:
    // Control names are literals: a name costs no allocation in the view.
    void text(const QString& control, const QString& t) { v_.texts[control] = t; }

    // The next field in tenths of a volt, shown in `control`.
    bool showVolts(const QString& control) {
        const auto tenths = f_.decimal(3);
        if (tenths)
            text(control, volts(*tenths));
        return tenths.has_value();
    }

    // Reads 34 characters: pnlDC_V volts (3), pnlLC_A text (3), sign and battery amps (1+3),
    // temperature 1 (1+3), a skipped character and an unshown value (1+3), rack temperature (1+3)
    // and four bank voltages (3 each).
    bool measurements() {
        if (!showVolts(QStringLiteral("pnlDC_V")))
            return false;
        // The load current is shown as its three raw characters and never converted, so it cannot
        // stop the decoding.
        text(QStringLiteral("pnlLC_A"), f_.text(3) + QStringLiteral(" A "));
        const QByteArray sign = f_.cut(1);
        // The sign is cached before the amps are checked, so it stays stored even when the amps
        // then fail.
        s_.BattCurrentSign = sign;
        const QByteArray amps = f_.cut(3);
        const auto battAmp = f_.decimalOf(amps);
        if (!battAmp)
            return false;
        s_.BattAmp = *battAmp;
        // The panel shows sign and digits as received, for example "-012" becomes "-012 A ", not
        // the converted value.
        text(QStringLiteral("pnlBC_A"), QString::fromLatin1(sign + amps) + QStringLiteral(" A "));
        const QString sign1 = f_.text(1);
        const auto temp1 = f_.decimal(3);
        if (!temp1)
            return false;
        // The temperature is read even while the lamp is grey, so the cursor stays aligned; only
        // the panel is blanked.
        text(QStringLiteral("pnlBATTTEMP1"),
             s_.Batt1TempLampGrey ? kBlank : temperature(sign1, *temp1));
        f_.cut(1);
        if (!f_.decimal(3)) // a further value, not shown
            return false;
        const QString signRack = f_.text(1);
        const auto rack = f_.decimal(3);
        if (!rack)
            return false;
        text(QStringLiteral("pnlRACKTEMP"), temperature(signRack, *rack));
        for (const QString& bank : {QStringLiteral("pnlBANK_1L"), QStringLiteral("pnlBANK_1R"),
                                    QStringLiteral("pnlBANK_2L"), QStringLiteral("pnlBANK_2R")})
            if (!showVolts(bank))
                return false;
        return true;
    }

    // Reads 27 characters: FloatVolt, EqualizeVolt, OperatingVolt and ChargeLimitAmp (3 each), the
    // mode digit, BattTestOn and TempCompOn (1 each), EqChargeAmp and EqEndAmp (3 each), the
    // initial-charge digit, InitChargeState and a four-digit discharge rate.
    bool chargerSettings() {
        if (!f_.store(s_.FloatVolt, 3) || !f_.store(s_.EqualizeVolt, 3) ||
            !f_.store(s_.OperatingVolt, 3))
            return false;
        text(QStringLiteral("pnlDC_Set"), volts(s_.OperatingVolt));
        if (!f_.store(s_.ChargeLimitAmp, 3))
            return false;
        // A limit of 0 shows " OFF "; 25 shows "25 A ".
        text(QStringLiteral("pnlCh_limit"),
             s_.ChargeLimitAmp == 0 ? QStringLiteral(" OFF ")
                                    : QString::number(s_.ChargeLimitAmp) + QStringLiteral(" A "));
        const auto mode = f_.decimal(1);
        if (!mode)
            return false;
        chargeMode(*mode);
        if (!f_.store(s_.BattTestOn, 1) || !f_.store(s_.TempCompOn, 1))
            return false;
        // ExtBattCount comes from the cached state, not from any field read so far in this record.
        text(QStringLiteral("LabelTempComp"),
             s_.ExtBattCount != 0 && s_.TempCompOn != 0
                 ? QStringLiteral("Temp Mode ON")
                 : QStringLiteral("Temp Mode : OFF(No External Batteries)"));
        if (!f_.store(s_.EqChargeAmp, 3) || !f_.store(s_.EqEndAmp, 3))
            return false;
        const auto initial = f_.decimal(1);
        if (!initial)
            return false;
        initialCharge(*initial);
        return f_.store(s_.InitChargeState, 1) &&
               f_.decimal(4).has_value(); // discharge rate, not shown
    }

    // The mode digit is read before this record's initial-charge digit, so an
    // initial charge reported by the previous record still shows here.
    void chargeMode(int digit) {
        // While an initial charge is active the panel says so and ChargeMode keeps its earlier
        // value.
        if (s_.InitChargeActive == 1) {
            text(QStringLiteral("pnlCh_Mode"), QStringLiteral("Initial Charge"));
            return;
        }
        text(QStringLiteral("pnlCh_Mode"), chargeModeText(digit));
        s_.ChargeMode = digit;
    }

    // A nonzero digit starts timer 2 and marks the charge active; zero stops the timer, resets the
    // blink counter and hides the initial-charge label.
    void initialCharge(int digit) {
        if (digit != 0) {
            v_.timer2Enabled = true;
            s_.InitChargeActive = 1;
            return;
        }
        v_.timer2Enabled = false;
        s_.InitChargeActive = 0;
        s_.InitChargeBlinkTicks = 0;
        v_.visible[QStringLiteral("Lab_Init_charge")] = false;
    }

    // Reads 31 characters: five limits of 3, LvdDelaySec 2, AfDropVolt 3, the type 2, AcFailMode
    // 1, DischTimeMin 2, DischAlarmVolt 3 and DischAbortVolt 3.
    bool alarmSettings() {
        // Each limit is stored through its member pointer into the cache, then shown in its panel,
        // in this table's order.
        const std::pair<QString, int DeviceCache::*> limits[] = {
            {QStringLiteral("pnlDCO_V"), &DeviceCache::DcHighVolt},
            {QStringLiteral("pnlDCL_V"), &DeviceCache::DcLowVolt},
            {QStringLiteral("pnlBLV"), &DeviceCache::BattLowVolt},
            {QStringLiteral("pnlOV_SD"), &DeviceCache::OvShutdownVolt},
            {QStringLiteral("pnlLVD_V"), &DeviceCache::LvdOpenVolt},
        };
        for (const auto& [control, member] : limits) {
            if (!f_.store(s_.*member, 3))
                return false;
            text(control, volts(s_.*member));
        }
        if (!f_.store(s_.LvdDelaySec, 2))
            return false;
        text(QStringLiteral("pnlLVD_T"), QString::number(s_.LvdDelaySec) + QStringLiteral(" Sec "));
        // AfDropVolt is cached but not shown.
        if (!f_.store(s_.AfDropVolt, 3))
            return false;
        const auto type = f_.decimal(2);
        if (!type)
            return false;
        batteryType(*type);
        return f_.store(s_.AcFailMode, 1) && f_.store(s_.DischTimeMin, 2) &&
               f_.store(s_.DischAlarmVolt, 3) && f_.store(s_.DischAbortVolt, 3);
    }

    // 49 and 50 are the codes of the characters 1 and 2.
    void batteryType(int code) {
        if (code == 49) {
            text(QStringLiteral("pnlBattType"), QStringLiteral("M12V90FT "));
            s_.BattTypeIndex = 0;
        } else if (code == 50) {
            text(QStringLiteral("pnlBattType"), QStringLiteral("M12V155FT "));
            s_.BattTypeIndex = 1;
        } else {
            text(QStringLiteral("pnlBattType"), QStringLiteral("None"));
        }
    }

    // Two eight-character versions, main program then alarm; each also builds the file name shown
    // beside it from the same parts.
    void versions() {
        const Version main = splitVersion(f_.text(8));
        text(QStringLiteral("pnlProgramVersion"), versionText(main));
        text(QStringLiteral("pnlProgramName"), QStringLiteral("QMR_V") + main.a + main.b + u'_' +
                                                   main.yy + main.mm + main.dd +
                                                   QStringLiteral("_100.hex "));
        const Version alarm = splitVersion(f_.text(8));
        text(QStringLiteral("pnlAlarmVersion"), versionText(alarm));
        text(QStringLiteral("pnlAlarmName"), QStringLiteral("QMR-ALARM_V") + alarm.a + alarm.b +
                                                 u'(' + alarm.yy + alarm.mm + alarm.dd +
                                                 QStringLiteral(").hex "));
    }

    void clock() {
        // Fourteen characters taken as text: year 4, month 2, day 2, then hour, minute and second
        // 2 each; nothing is converted, so bad digits show as received.
        const QString year = f_.text(4), month = f_.text(2), day = f_.text(2);
        text(QStringLiteral("pnlDate"), year + u'/' + month + u'/' + day + kBlank);
        s_.ControllerDate = year + month + day;
        const QString hour = f_.text(2), minute = f_.text(2), second = f_.text(2);
        text(QStringLiteral("pnlTime"), hour + u':' + minute + u':' + second + kBlank);
    }

    // One address: four hex pairs, each shown in decimal in its own panel.
    bool address(Ipv4Octets& octets, const std::array<QString, 4>& panels) {
        for (std::size_t i = 0; i < panels.size(); ++i) {
            // Each octet is two hex digits, for example "C0" gives 192 and shows as "192".
            const auto octet = f_.hex(2);
            if (!octet)
                return false;
            octets[i] = *octet;
            text(panels[i], QString::number(*octet));
        }
        return true;
    }

    // A flag digit, stored in `to` and shown in its check box.
    bool enable(const QString& checkBox, bool& to) {
        const auto digit = f_.decimal(1);
        if (!digit)
            return false;
        // Any nonzero digit counts as enabled.
        to = *digit != 0;
        v_.checks[checkBox] = to;
        return true;
    }

    bool network() {
        NetworkConfig& n = s_.Network;
        static const std::array<QString, 6> macPanels{
            QStringLiteral("pnlMAC1"), QStringLiteral("pnlMAC2"), QStringLiteral("pnlMAC3"),
            QStringLiteral("pnlMAC4"), QStringLiteral("pnlMAC5"), QStringLiteral("pnlMAC6")};
        static_assert(macPanels.size() == std::tuple_size_v<decltype(n.MacPairs)>);
        // MAC pairs are copied as text and never converted, so they cannot fail; the six pairs
        // take 12 characters.
        for (std::size_t i = 0; i < n.MacPairs.size(); ++i) {
            n.MacPairs[i] = f_.cut(2);
            text(macPanels[i], QString::fromLatin1(n.MacPairs[i]));
        }
        // The record fixes this order: device, gateway, mask, server 1 and its flag, server 2 and
        // its flag, then the SNMP managers; the first failure stops the rest.
        return address(n.DeviceIp, {QStringLiteral("pnlIP1"), QStringLiteral("pnlIP2"),
                                    QStringLiteral("pnlIP3"), QStringLiteral("pnlIP4")}) &&
               address(n.Gateway, {QStringLiteral("pnlGW1"), QStringLiteral("pnlGW2"),
                                   QStringLiteral("pnlGW3"), QStringLiteral("pnlGW4")}) &&
               address(n.SubnetMask, {QStringLiteral("pnlSM1"), QStringLiteral("pnlSM2"),
                                      QStringLiteral("pnlSM3"), QStringLiteral("pnlSM4")}) &&
               address(n.TcpServer1, {QStringLiteral("pnlSVIP11"), QStringLiteral("pnlSVIP12"),
                                      QStringLiteral("pnlSVIP13"), QStringLiteral("pnlSVIP14")}) &&
               enable(QStringLiteral("cbTcpip_En1"), n.TcpServer1Enabled) &&
               address(n.TcpServer2, {QStringLiteral("pnlSVIP21"), QStringLiteral("pnlSVIP22"),
                                      QStringLiteral("pnlSVIP23"), QStringLiteral("pnlSVIP24")}) &&
               enable(QStringLiteral("cbTcpip_En2"), n.TcpServer2Enabled) && snmpManagers();
    }

    bool snmpManagers() {
        static const std::array<std::array<QString, 6>, 4> managers{{
            {QStringLiteral("pnlSVIP411"), QStringLiteral("pnlSVIP421"),
             QStringLiteral("pnlSVIP431"), QStringLiteral("pnlSVIP441"),
             QStringLiteral("cbSNMP_En1"), QStringLiteral("cbTrap_En1")},
            {QStringLiteral("pnlSVIP412"), QStringLiteral("pnlSVIP422"),
             QStringLiteral("pnlSVIP432"), QStringLiteral("pnlSVIP442"),
             QStringLiteral("cbSNMP_En2"), QStringLiteral("cbTrap_En2")},
            {QStringLiteral("pnlSVIP413"), QStringLiteral("pnlSVIP423"),
             QStringLiteral("pnlSVIP433"), QStringLiteral("pnlSVIP443"),
             QStringLiteral("cbSNMP_En3"), QStringLiteral("cbTrap_En3")},
            {QStringLiteral("pnlSVIP414"), QStringLiteral("pnlSVIP424"),
             QStringLiteral("pnlSVIP434"), QStringLiteral("pnlSVIP444"),
             QStringLiteral("cbSNMP_En4"), QStringLiteral("cbTrap_En4")},
        }};
        // Each manager takes ten characters: four hex octets, then an SNMP flag and a trap flag;
        // managers before a failing one stay applied.
        for (std::size_t m = 0; m < managers.size(); ++m) {
            const auto& names = managers[m];
            SnmpManager& manager = s_.Network.SnmpManagers[m];
            if (!address(manager.Address, {names[0], names[1], names[2], names[3]}) ||
                !enable(names[4], manager.Enabled) || !enable(names[5], manager.TrapEnabled))
                return false;
        }
        return true;
    }

    bool communities() {
        // Both one-digit lengths come before both strings, so each community is at most nine
        // characters; a length past the record's end yields what is left.
        const auto readLength = f_.decimal(1);
        if (!readLength)
            return false;
        const auto writeLength = f_.decimal(1);
        if (!writeLength)
            return false;
        s_.Network.ReadCommunity = f_.cut(*readLength);
        text(QStringLiteral("pnlReadComuni"), QString::fromLatin1(s_.Network.ReadCommunity));
        s_.Network.WriteCommunity = f_.cut(*writeLength);
        text(QStringLiteral("pnlWriteComuni"), QString::fromLatin1(s_.Network.WriteCommunity));
        return true;
    }

    RecordFields f_;
    MonitorState& s_;
    RecordView v_;
};

} // namespace

RecordView decodeRectifierStatus(const RectifierStatusRecord& data, MonitorState& s) {
    HeadDecoder head(data, s);
    if (!head.run()) {
        // On a head failure the cursor's first error is copied into the view and the battery tail
        // is skipped.
        head.view().error = head.error();
        return std::move(head.view());
    }
    // A short or damaged tail ends at its bad field; the rest of the record stands.
    decodeBatteryTail(head.rest(), s, head.view());
    return std::move(head.view());
}

} // namespace kalv::monitor

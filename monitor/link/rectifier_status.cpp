#include "monitor/link/rectifier_status.h"

#include "monitor/link/battery_tail.h"
#include "monitor/link/record_fields.h"
#include "monitor/link/text_format.h"

#include <array>

namespace kalv::monitor {

namespace {

const QString kBlank = QStringLiteral(" ");

QString volts(int tenths) {
    return FormatTenths(tenths, 'V') + kBlank;
}

// A temperature: its sign as received, then the value in tenths of a degree.
QString temperature(const QString& sign, int tenths) {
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
    default:
        return QStringLiteral("Float Mode ");
    }
}

struct Version {
    QString a, b, yy, mm, dd;
};

Version splitVersion(const QString& v) {
    return {v.mid(0, 1), v.mid(1, 1), v.mid(2, 2), v.mid(4, 2), v.mid(6, 2)};
}

QString versionText(const Version& v) {
    return u'V' + v.a + u'.' + v.b + QStringLiteral(" (") + v.yy + u'/' + v.mm + u'/' + v.dd +
           QStringLiteral(") ");
}

class HeadDecoder {
public:
    HeadDecoder(const QByteArray& data, MonitorState& s, const RectifierInputs& in)
        : f_(data), s_(s), in_(in) {}

    void run() {
        measurements();
        chargerSettings();
        alarmSettings();
        versions();
        clock();
        network();
        communities();
    }
    RecordView& view() { return v_; }
    const QByteArray& rest() const { return f_.rest(); }

private:
    void text(const char* control, const QString& t) { v_.texts[QString::fromLatin1(control)] = t; }

    void measurements() {
        text("pnlDC_V", volts(f_.decimal(3)));
        text("pnlLC_A", f_.text(3) + QStringLiteral(" A "));
        const QByteArray sign = f_.cut(1);
        s_.BattCurrentSign = sign;
        const QByteArray amps = f_.cut(3);
        s_.BattAmp = decimalField(amps);
        text("pnlBC_A", QString::fromLatin1(sign + amps) + QStringLiteral(" A "));
        const QString sign1 = f_.text(1);
        const int temp1 = f_.decimal(3);
        text("pnlBATTTEMP1", in_.batt1TempLampGrey ? kBlank : temperature(sign1, temp1));
        f_.cut(1);
        f_.decimal(3); // a further value, not shown
        const QString signRack = f_.text(1);
        text("pnlRACKTEMP", temperature(signRack, f_.decimal(3)));
        for (const char* bank : {"pnlBANK_1L", "pnlBANK_1R", "pnlBANK_2L", "pnlBANK_2R"})
            text(bank, volts(f_.decimal(3)));
    }

    void chargerSettings() {
        s_.FloatVolt = f_.decimal(3);
        s_.EqualizeVolt = f_.decimal(3);
        s_.OperatingVolt = f_.decimal(3);
        text("pnlDC_Set", volts(s_.OperatingVolt));
        s_.ChargeLimitAmp = f_.decimal(3);
        text("pnlCh_limit", s_.ChargeLimitAmp == 0
                                ? QStringLiteral(" OFF ")
                                : QString::number(s_.ChargeLimitAmp) + QStringLiteral(" A "));
        chargeMode(f_.decimal(1));
        s_.BattTestOn = f_.decimal(1);
        s_.TempCompOn = f_.decimal(1);
        text("LabelTempComp", s_.ExtBattCount != 0 && s_.TempCompOn != 0
                                  ? QStringLiteral("Temp Mode ON")
                                  : QStringLiteral("Temp Mode : OFF(No External Batteries)"));
        s_.EqChargeAmp = f_.decimal(3);
        s_.EqEndAmp = f_.decimal(3);
        initialCharge(f_.decimal(1));
        s_.InitChargeState = f_.decimal(1);
        f_.decimal(4); // discharge rate, not shown
    }

    // The mode digit is read before this record's initial-charge digit, so an
    // initial charge reported by the previous record still shows here.
    void chargeMode(int digit) {
        if (s_.InitChargeActive == 1) {
            text("pnlCh_Mode", QStringLiteral("Initial Charge"));
            return;
        }
        text("pnlCh_Mode", chargeModeText(digit));
        s_.ChargeMode = digit;
    }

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

    void alarmSettings() {
        const std::pair<const char*, int DeviceCache::*> limits[] = {
            {"pnlDCO_V", &DeviceCache::DcHighVolt},  {"pnlDCL_V", &DeviceCache::DcLowVolt},
            {"pnlBLV", &DeviceCache::BattLowVolt},   {"pnlOV_SD", &DeviceCache::OvShutdownVolt},
            {"pnlLVD_V", &DeviceCache::LvdOpenVolt},
        };
        for (const auto& [control, member] : limits) {
            s_.*member = f_.decimal(3);
            text(control, volts(s_.*member));
        }
        s_.LvdDelaySec = f_.decimal(2);
        text("pnlLVD_T", QString::number(s_.LvdDelaySec) + QStringLiteral(" Sec "));
        s_.AfDropVolt = f_.decimal(3);
        batteryType(f_.decimal(2));
        s_.AcFailMode = f_.decimal(1);
        s_.DischTimeMin = f_.decimal(2);
        s_.DischAlarmVolt = f_.decimal(3);
        s_.DischAbortVolt = f_.decimal(3);
    }

    // 49 and 50 are the codes of the characters 1 and 2.
    void batteryType(int code) {
        if (code == 49) {
            text("pnlBattType", QStringLiteral("M12V90FT "));
            s_.BattTypeIndex = 0;
        } else if (code == 50) {
            text("pnlBattType", QStringLiteral("M12V155FT "));
            s_.BattTypeIndex = 1;
        } else {
            text("pnlBattType", QStringLiteral("None"));
        }
    }

    void versions() {
        const Version main = splitVersion(f_.text(8));
        text("pnlProgramVersion", versionText(main));
        text("pnlProgramName", QStringLiteral("QMR_V") + main.a + main.b + u'_' + main.yy +
                                   main.mm + main.dd + QStringLiteral("_100.hex "));
        const Version alarm = splitVersion(f_.text(8));
        text("pnlAlarmVersion", versionText(alarm));
        text("pnlAlarmName", QStringLiteral("QMR-ALARM_V") + alarm.a + alarm.b + u'(' + alarm.yy +
                                 alarm.mm + alarm.dd + QStringLiteral(").hex "));
    }

    void clock() {
        const QString year = f_.text(4), month = f_.text(2), day = f_.text(2);
        text("pnlDate", year + u'/' + month + u'/' + day + kBlank);
        s_.ControllerDate = year + month + day;
        const QString hour = f_.text(2), minute = f_.text(2), second = f_.text(2);
        text("pnlTime", hour + u':' + minute + u':' + second + kBlank);
    }

    // One address: four hex pairs, each shown in decimal in its own panel.
    void address(Ipv4Octets& octets, const std::array<const char*, 4>& panels) {
        for (std::size_t i = 0; i < panels.size(); ++i) {
            octets[i] = f_.hex(2);
            text(panels[i], QString::number(octets[i]));
        }
    }

    bool enable(const char* checkBox) {
        const bool on = f_.decimal(1) != 0;
        v_.checks[QString::fromLatin1(checkBox)] = on;
        return on;
    }

    void network() {
        NetworkConfig& n = s_.Network;
        for (std::size_t i = 0; i < n.MacPairs.size(); ++i) {
            n.MacPairs[i] = f_.cut(2);
            v_.texts[QStringLiteral("pnlMAC%1").arg(i + 1)] = QString::fromLatin1(n.MacPairs[i]);
        }
        address(n.DeviceIp, {"pnlIP1", "pnlIP2", "pnlIP3", "pnlIP4"});
        address(n.Gateway, {"pnlGW1", "pnlGW2", "pnlGW3", "pnlGW4"});
        address(n.SubnetMask, {"pnlSM1", "pnlSM2", "pnlSM3", "pnlSM4"});
        address(n.TcpServer1, {"pnlSVIP11", "pnlSVIP12", "pnlSVIP13", "pnlSVIP14"});
        n.TcpServer1Enabled = enable("cbTcpip_En1");
        address(n.TcpServer2, {"pnlSVIP21", "pnlSVIP22", "pnlSVIP23", "pnlSVIP24"});
        n.TcpServer2Enabled = enable("cbTcpip_En2");
        static const std::array<std::array<const char*, 6>, 4> managers{{
            {"pnlSVIP411", "pnlSVIP421", "pnlSVIP431", "pnlSVIP441", "cbSNMP_En1", "cbTrap_En1"},
            {"pnlSVIP412", "pnlSVIP422", "pnlSVIP432", "pnlSVIP442", "cbSNMP_En2", "cbTrap_En2"},
            {"pnlSVIP413", "pnlSVIP423", "pnlSVIP433", "pnlSVIP443", "cbSNMP_En3", "cbTrap_En3"},
            {"pnlSVIP414", "pnlSVIP424", "pnlSVIP434", "pnlSVIP444", "cbSNMP_En4", "cbTrap_En4"},
        }};
        for (std::size_t m = 0; m < managers.size(); ++m) {
            const auto& names = managers[m];
            SnmpManager& manager = n.SnmpManagers[m];
            address(manager.Address, {names[0], names[1], names[2], names[3]});
            manager.Enabled = enable(names[4]);
            manager.TrapEnabled = enable(names[5]);
        }
    }

    void communities() {
        const int readLength = f_.decimal(1);
        const int writeLength = f_.decimal(1);
        s_.Network.ReadCommunity = f_.cut(readLength);
        text("pnlReadComuni", QString::fromLatin1(s_.Network.ReadCommunity));
        s_.Network.WriteCommunity = f_.cut(writeLength);
        text("pnlWriteComuni", QString::fromLatin1(s_.Network.WriteCommunity));
    }

    RecordFields f_;
    MonitorState& s_;
    const RectifierInputs& in_;
    RecordView v_;
};

} // namespace

RecordView decodeRectifierStatus(const QByteArray& data, MonitorState& s,
                                 const RectifierInputs& in) {
    HeadDecoder head(data, s, in);
    try {
        head.run();
    } catch (const FieldError& e) {
        head.view().error = QString::fromStdString(e.what());
        return std::move(head.view());
    }
    // A short or damaged tail ends at its bad field; the rest of the record stands.
    decodeBatteryTail(head.rest(), s, head.view());
    return std::move(head.view());
}

} // namespace kalv::monitor

#define QT_USE_QSTRINGBUILDER // texts are built in one piece: the records format many of them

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
    HeadDecoder(const QByteArray& data, MonitorState& s) : f_(data), s_(s) {}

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
    QByteArray rest() const { return f_.rest(); }

private:
    // Control names are literals: a name costs no allocation in the view.
    void text(const QString& control, const QString& t) { v_.texts[control] = t; }

    void measurements() {
        text(QStringLiteral("pnlDC_V"), volts(f_.decimal(3)));
        text(QStringLiteral("pnlLC_A"), f_.text(3) + QStringLiteral(" A "));
        const QByteArray sign = f_.cut(1);
        s_.BattCurrentSign = sign;
        const QByteArray amps = f_.cut(3);
        s_.BattAmp = decimalField(amps);
        text(QStringLiteral("pnlBC_A"), QString::fromLatin1(sign + amps) + QStringLiteral(" A "));
        const QString sign1 = f_.text(1);
        const int temp1 = f_.decimal(3);
        text(QStringLiteral("pnlBATTTEMP1"),
             s_.Batt1TempLampGrey ? kBlank : temperature(sign1, temp1));
        f_.cut(1);
        f_.decimal(3); // a further value, not shown
        const QString signRack = f_.text(1);
        text(QStringLiteral("pnlRACKTEMP"), temperature(signRack, f_.decimal(3)));
        for (const QString& bank : {QStringLiteral("pnlBANK_1L"), QStringLiteral("pnlBANK_1R"),
                                    QStringLiteral("pnlBANK_2L"), QStringLiteral("pnlBANK_2R")})
            text(bank, volts(f_.decimal(3)));
    }

    void chargerSettings() {
        s_.FloatVolt = f_.decimal(3);
        s_.EqualizeVolt = f_.decimal(3);
        s_.OperatingVolt = f_.decimal(3);
        text(QStringLiteral("pnlDC_Set"), volts(s_.OperatingVolt));
        s_.ChargeLimitAmp = f_.decimal(3);
        text(QStringLiteral("pnlCh_limit"),
             s_.ChargeLimitAmp == 0 ? QStringLiteral(" OFF ")
                                    : QString::number(s_.ChargeLimitAmp) + QStringLiteral(" A "));
        chargeMode(f_.decimal(1));
        s_.BattTestOn = f_.decimal(1);
        s_.TempCompOn = f_.decimal(1);
        text(QStringLiteral("LabelTempComp"),
             s_.ExtBattCount != 0 && s_.TempCompOn != 0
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
            text(QStringLiteral("pnlCh_Mode"), QStringLiteral("Initial Charge"));
            return;
        }
        text(QStringLiteral("pnlCh_Mode"), chargeModeText(digit));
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
        const std::pair<QString, int DeviceCache::*> limits[] = {
            {QStringLiteral("pnlDCO_V"), &DeviceCache::DcHighVolt},
            {QStringLiteral("pnlDCL_V"), &DeviceCache::DcLowVolt},
            {QStringLiteral("pnlBLV"), &DeviceCache::BattLowVolt},
            {QStringLiteral("pnlOV_SD"), &DeviceCache::OvShutdownVolt},
            {QStringLiteral("pnlLVD_V"), &DeviceCache::LvdOpenVolt},
        };
        for (const auto& [control, member] : limits) {
            s_.*member = f_.decimal(3);
            text(control, volts(s_.*member));
        }
        s_.LvdDelaySec = f_.decimal(2);
        text(QStringLiteral("pnlLVD_T"), QString::number(s_.LvdDelaySec) + QStringLiteral(" Sec "));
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
            text(QStringLiteral("pnlBattType"), QStringLiteral("M12V90FT "));
            s_.BattTypeIndex = 0;
        } else if (code == 50) {
            text(QStringLiteral("pnlBattType"), QStringLiteral("M12V155FT "));
            s_.BattTypeIndex = 1;
        } else {
            text(QStringLiteral("pnlBattType"), QStringLiteral("None"));
        }
    }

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
        const QString year = f_.text(4), month = f_.text(2), day = f_.text(2);
        text(QStringLiteral("pnlDate"), year + u'/' + month + u'/' + day + kBlank);
        s_.ControllerDate = year + month + day;
        const QString hour = f_.text(2), minute = f_.text(2), second = f_.text(2);
        text(QStringLiteral("pnlTime"), hour + u':' + minute + u':' + second + kBlank);
    }

    // One address: four hex pairs, each shown in decimal in its own panel.
    void address(Ipv4Octets& octets, const std::array<QString, 4>& panels) {
        for (std::size_t i = 0; i < panels.size(); ++i) {
            const int octet = f_.hex(2);
            octets[i] = octet;
            text(panels[i], QString::number(octet));
        }
    }

    bool enable(const QString& checkBox) {
        const bool on = f_.decimal(1) != 0;
        v_.checks[checkBox] = on;
        return on;
    }

    void network() {
        NetworkConfig& n = s_.Network;
        static const std::array<QString, 6> macPanels{
            QStringLiteral("pnlMAC1"), QStringLiteral("pnlMAC2"), QStringLiteral("pnlMAC3"),
            QStringLiteral("pnlMAC4"), QStringLiteral("pnlMAC5"), QStringLiteral("pnlMAC6")};
        static_assert(macPanels.size() == std::tuple_size_v<decltype(n.MacPairs)>);
        for (std::size_t i = 0; i < n.MacPairs.size(); ++i) {
            n.MacPairs[i] = f_.cut(2);
            text(macPanels[i], QString::fromLatin1(n.MacPairs[i]));
        }
        address(n.DeviceIp, {QStringLiteral("pnlIP1"), QStringLiteral("pnlIP2"),
                             QStringLiteral("pnlIP3"), QStringLiteral("pnlIP4")});
        address(n.Gateway, {QStringLiteral("pnlGW1"), QStringLiteral("pnlGW2"),
                            QStringLiteral("pnlGW3"), QStringLiteral("pnlGW4")});
        address(n.SubnetMask, {QStringLiteral("pnlSM1"), QStringLiteral("pnlSM2"),
                               QStringLiteral("pnlSM3"), QStringLiteral("pnlSM4")});
        address(n.TcpServer1, {QStringLiteral("pnlSVIP11"), QStringLiteral("pnlSVIP12"),
                               QStringLiteral("pnlSVIP13"), QStringLiteral("pnlSVIP14")});
        n.TcpServer1Enabled = enable(QStringLiteral("cbTcpip_En1"));
        address(n.TcpServer2, {QStringLiteral("pnlSVIP21"), QStringLiteral("pnlSVIP22"),
                               QStringLiteral("pnlSVIP23"), QStringLiteral("pnlSVIP24")});
        n.TcpServer2Enabled = enable(QStringLiteral("cbTcpip_En2"));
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
        text(QStringLiteral("pnlReadComuni"), QString::fromLatin1(s_.Network.ReadCommunity));
        s_.Network.WriteCommunity = f_.cut(writeLength);
        text(QStringLiteral("pnlWriteComuni"), QString::fromLatin1(s_.Network.WriteCommunity));
    }

    RecordFields f_;
    MonitorState& s_;
    RecordView v_;
};

} // namespace

RecordView decodeRectifierStatus(const QByteArray& data, MonitorState& s) {
    HeadDecoder head(data, s);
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

/*
 * Decodes the battery tail of the rectifier status record into panel texts, colours and cached
 * state, and raises the battery-test alert. decodeBatteryTail wraps a RecordFields cursor in a
 * TailDecoder. Its run() consumes fields in the record's order; the widths add up to 67. Pointers
 * to DeviceCache members are applied to MonitorState, so the cached battery values live in its
 * DeviceCache part. A failed conversion stops run(), earlier writes stay, and the cursor's error
 * reaches the view. NextTestDueDate and DaysUntil decide whether the alert is due.
 */
#define QT_USE_QSTRINGBUILDER // texts are built in one piece: the records format many of them

#include "monitor/link/battery_tail.h"

#include "monitor/link/record_fields.h"
#include "monitor/link/serfunc.h"
#include "platform/date_routines.h"

namespace kalv::monitor {

namespace {

QString degrees(int value) {
    // For example, 45 becomes "45 C ".
    return QString::number(value) + QStringLiteral(" C ");
}

// A low-temperature limit code: up to 20 that many degrees, above 20 minus
// (code - 20) degrees.
QString lowLimit(int code) {
    // For example, code 20 gives "20 C " and code 25 gives "-5 C ".
    return code <= 20 ? degrees(code) : u'-' + degrees(code - 20);
}

// Month, day, hour and minute of an eight-character field; parts that the
// field lacks come out empty.
QString monthDayTime(const QString& f) {
    // Characters 0–1 are the month, 2–3 the day, 4–5 the hour and 6–7 the minute, giving "MM/DD
    // hh:mm  ".
    return f.mid(0, 2) + u'/' + f.mid(2, 2) + QStringLiteral("  ") + f.mid(4, 2) + u':' +
           f.mid(6, 2) + QStringLiteral("  ");
}

QString initialChargeText(int state, const QString& endTime) {
    // State 1 shows the stored end time, while 2 to 4 show fixed texts. Any other value, including
    // 0, shows "None ".
    switch (state) {
    case 1:
        return monthDayTime(endTime);
    case 2:
        return QStringLiteral("Initial Charge Completed ");
    case 3:
        return QStringLiteral("Initial Charge Interrupted ");
    case 4:
        return QStringLiteral("Initial Charge Failed ");
    default:
        return QStringLiteral("None ");
    }
}

// A date field of the tail that gives no date; ends the tail like a bad field.
QString noDateMessage(const char* what, const QString& text) {
    return QLatin1String(what) + QStringLiteral(" '") + text + QStringLiteral("' is no date");
}

std::optional<int> datePart(const QString& text, int from, int width) {
    return decimalField(text.mid(from, width).toLatin1());
}

std::optional<QDate> dateOf(const QString& yyyymmdd) {
    // All three parts must convert before encodeDate judges whether the date exists.
    const auto year = datePart(yyyymmdd, 0, 4), month = datePart(yyyymmdd, 4, 2),
               day = datePart(yyyymmdd, 6, 2);
    if (!year || !month || !day)
        return std::nullopt;
    return encodeDate(*year, *month, *day);
}

QString dashed(const QString& yyyymmdd) {
    // A yyyymmdd text becomes yyyy-mm-dd.
    return yyyymmdd.mid(0, 4) + u'-' + yyyymmdd.mid(4, 2) + u'-' + yyyymmdd.mid(6, 2);
}

class TailDecoder {
public:
    TailDecoder(QByteArray rest, MonitorState& s, RecordView& v)
        : f_(std::move(rest)), s_(s), v_(v) {}

    // False when a field or date does not convert: what came before it stays applied.
    bool run() {
        if (!temperatureLimits(&DeviceCache::Batt1HighTemp, &DeviceCache::Batt1LowTemp, "pnlBHT",
                               "pnlBLT"))
            return false;
        const QString endTime = f_.text(8);
        // An empty field leaves the cached InitialChargeTime and its panel as they were.
        if (!endTime.isEmpty()) {
            s_.InitialChargeTime = initialChargeText(s_.InitChargeState, endTime);
            text("pnlInitial_Time", s_.InitialChargeTime);
        }
        // This consumes no field and uses the current and sign already cached from the head of the
        // record.
        currentDirection();
        if (!temperatureLimits(&DeviceCache::Batt2HighTemp, &DeviceCache::Batt2LowTemp, "pnlBHT2",
                               "pnlBLT2"))
            return false;
        lastTest_ = f_.text(8);
        interval_ = f_.text(1);
        strings_ = f_.text(1);
        // strings_ is kept as text because manualTest and alert compare it with "0".
        const auto strings = f_.decimalOf(strings_.toLatin1());
        if (!strings)
            return false;
        s_.ExtBattCount = std::uint8_t(*strings);
        health_ = f_.text(1);
        healthText();
        // Short-circuiting keeps the fields in order: boostEntry reads only after the manual-test
        // field has been stored.
        if (!manualTest() || !boostEntry())
            return false;
        // This consumes 25 characters and converts none, so it cannot fail.
        capacity();
        if (!f_.store(s_.LowVoltGate1, 1) || !f_.store(s_.LowVoltGate2, 1) ||
            !f_.store(s_.CapacityTested, 1))
            return false;
        // This must follow capacity(), because it may blank the capacity and time texts that
        // capacity() just wrote.
        dischargeDisplay();
        const auto bbu = f_.hex(1);
        if (!bbu)
            return false;
        bbuBits(*bbu);
        const QString chargeStart = f_.text(8);
        // A start time of all zeros shows "None ".
        text("pnlCh_Time", chargeStart == QStringLiteral("00000000") ? QStringLiteral("None ")
                                                                     : monthDayTime(chargeStart));
        return alert();
    }
    const std::optional<QString>& error() const { return f_.error(); }

private:
    void text(const char* control, const QString& t) { v_.texts[QString::fromLatin1(control)] = t; }

    // Each limit only when the record carries it.
    bool temperatureLimits(int DeviceCache::*high, int DeviceCache::*low, const char* highPanel,
                           const char* lowPanel) {
        // An empty cut means the record has ended there, so the cached limit and panel are kept.
        const QByteArray h = f_.cut(2);
        if (!h.isEmpty()) {
            const auto value = f_.decimalOf(h);
            if (!value)
                return false;
            s_.*high = *value;
            text(highPanel, degrees(s_.*high));
        }
        const QByteArray l = f_.cut(2);
        if (!l.isEmpty()) {
            const auto value = f_.decimalOf(l);
            if (!value)
                return false;
            s_.*low = *value;
            text(lowPanel, lowLimit(s_.*low));
        }
        return true;
    }

    void currentDirection() {
        // A current below 1 shows "on Float" whatever the sign. So does a sign other than "+" or
        // "-".
        const bool flowing = s_.BattAmp >= 1;
        if (flowing && s_.BattCurrentSign == "-")
            text("LabBOD", QStringLiteral("Battery on Discharge"));
        else if (flowing && s_.BattCurrentSign == "+")
            text("LabBOD", QStringLiteral("Battery on Charge"));
        else
            text("LabBOD", QStringLiteral("Battery on Float"));
    }

    // Reads the capacity-tested flag of the previous record.
    void healthText() {
        // A string whose capacity has never been tested shows "Excellent", whatever the health
        // digit.
        if (s_.CapacityTested == 0 || health_ == u'1')
            text("LabHealth", QStringLiteral("Excellent (>=90% capacity)"));
        else if (health_ == u'2')
            text("LabHealth", QStringLiteral("Good (90%> capacity>= 80%)"));
        else
            text("LabHealth", QStringLiteral("Poor-Replace(<80% capacity)"));
    }

    bool manualTest() {
        if (!f_.store(s_.ManualTestActive, 1))
            return false;
        // A non-zero flag with strings_ equal to "0" leaves timer3Enabled as the view already had
        // it.
        if (s_.ManualTestActive == 0) {
            v_.timer3Enabled = false;
            v_.visible[QStringLiteral("Label_Dch")] = false;
        } else if (strings_ != u'0') {
            v_.timer3Enabled = true;
        }
        return true;
    }

    bool boostEntry() {
        if (!f_.store(s_.BoostEntryLevel, 1))
            return false;
        // Level 1 gives 10% and level 2 gives 20%. Any other stored value, including 0, shows 30%.
        text("LabBEntry", s_.BoostEntryLevel == 1   ? QStringLiteral("10% ")
                          : s_.BoostEntryLevel == 2 ? QStringLiteral("20% ")
                                                    : QStringLiteral("30% "));
        return true;
    }

    void capacity() {
        // These three fields are skipped, so only their widths matter.
        f_.cut(6); // actual Wmin
        f_.cut(5); // depth of discharge
        f_.cut(5); // compensated depth of discharge
        const QString code = f_.text(1), flag = f_.text(1), digit = f_.text(1), rest = f_.text(3);
        // For example, code 0 with flag "9", digit "5" and rest "123" shows "95.123 % ". Code 2
        // with the same fields shows "5.123 % ".
        if (code == u'4' || code == u'1')
            text("pnlRCapa", QStringLiteral("100 % "));
        else if (code == u'0' && flag != u'0')
            text("pnlRCapa", flag + digit + u'.' + rest + QStringLiteral(" % "));
        else
            text("pnlRCapa", digit + u'.' + rest + QStringLiteral(" % "));
        text("pnlRTime", f_.text(3) + QStringLiteral(" Hour "));
    }

    void dischargeDisplay() {
        const QString state = f_.text(1);
        // Discharge states 1 and 2 grey and empty both panels. Any other state restores the window
        // colour and keeps the texts.
        const bool blank = state == u'1' || state == u'2';
        for (const char* control : {"pnlRCapa", "pnlRTime"}) {
            v_.colours[QString::fromLatin1(control)] = blank ? Shade::Gray : Shade::Window;
            if (blank)
                text(control, QString());
        }
    }

    void bbuBit(bool set, const char* label, const char* lamp, const QString& failed,
                const char* normal) {
        // The smaller font makes room for the longer failure text.
        v_.fontSizes[QString::fromLatin1(label)] = set ? 7 : 10;
        text(label, set ? failed : QString::fromLatin1(normal));
        v_.colours[QString::fromLatin1(lamp)] = set ? Shade::Red : Shade::Lime;
    }

    void bbuBits(int bits) {
        bbuBit(bits & 1, "Label_BIC", "BIC",
               s_.InitChargeState == 3 ? QStringLiteral("Initial Charge Interrupted. Check System")
                                       : QStringLiteral("Initial Charge Failed. Check Battery"),
               "Initial Charge");
        bbuBit(bits & 2, "Label_BFC", "BFC", QStringLiteral("Float Charge Failed. Check Battery"),
               "Float Charge");
        bbuBit(bits & 4, "Label_BBC", "BBC", QStringLiteral("Boost Charge Failed. Check Battery"),
               "Boost Charge");
        const bool test = bits & 8;
        // AdSetUnlocked is only ever set here, never cleared.
        if (test)
            s_.AdSetUnlocked = 1;
        text("Label_BattAmp",
             test ? QStringLiteral("Test Batt. Amp") : QStringLiteral("Batt. Amp"));
        v_.colours[QStringLiteral("Label_BattAmp")] = test ? Shade::Red : Shade::MoneyGreen;
    }

    // False when a date it needs is no date.
    bool alert() {
        // With no strings, or once an alert has been shown, no date is read and the tail ends
        // without error.
        if (strings_ == u'0' || s_.BattAlertShown)
            return true;
        const auto next = NextTestDueDate(lastTest_, interval_);
        if (!next)
            return f_.fail(noDateMessage("last test date", lastTest_));
        // An empty result means no last test was recorded, so no alert is raised and no error is
        // reported.
        if (next->isEmpty())
            return true; // no test yet
        const QString& due = *next;
        const auto days = DaysUntil(s_.ControllerDate, due);
        if (!days)
            return f_.fail(noDateMessage("controller date", s_.ControllerDate));
        // DaysUntil returns 100 for a due date that is today or past, so an overdue test also
        // raises nothing. For example, 89 days raises the alert and 90 does not.
        if (*days >= 90)
            return true;
        raise(due);
        return true;
    }

    void raise(const QString& due) {
        BattAlert a;
        // Any other health digit returns without an alert and leaves BattAlertShown false, so a
        // later record can still raise one.
        if (health_ == u'1' || health_ == u'2') {
            a.message = QStringLiteral("Batt Disch Test Due on ") + dashed(due);
            a.message2Colour = Shade::MoneyGreen;
        } else if (health_ == u'3') {
            a.message = QStringLiteral("Post-Test Recommendations- Capacity is low, ");
            a.message2 = QStringLiteral("replace battery string by ") + dashed(due);
            a.message2Colour = Shade::Yellow;
        } else {
            return;
        }
        v_.alert = a;
        s_.BattAlertShown = true;
    }

    RecordFields f_;
    MonitorState& s_;
    RecordView& v_;
    QString lastTest_, interval_, strings_, health_;
};

} // namespace

// When run() fails, the cursor's error is reported with the prefix "battery tail: ".
void decodeBatteryTail(QByteArray rest, MonitorState& s, RecordView& v) {
    TailDecoder tail(std::move(rest), s, v);
    if (!tail.run())
        v.error = QStringLiteral("battery tail: ") + *tail.error();
}

std::optional<QString> NextTestDueDate(const QString& LastTest, const QString& Interval) {
    if (LastTest.isEmpty() || LastTest == QStringLiteral("00000000"))
        return QString();
    const auto year = datePart(LastTest, 0, 4), month = datePart(LastTest, 4, 2),
               day = datePart(LastTest, 6, 2);
    if (!year || !month || !day)
        return std::nullopt;
    // "2" gives two years, and any other interval, including an empty one, gives one.
    const int dueYear = *year + (Interval == u'2' ? 2 : 1);
    // A last test on 29 February whose due year is not a leap year falls due on 28 February.
    const auto date = encodeDateOrDay28(dueYear, *month, *day);
    if (!date)
        return std::nullopt;
    // The parts are zero-padded back into yyyymmdd.
    return IntToZeroStr(date->year(), 4) + IntToZeroStr(date->month(), 2) +
           IntToZeroStr(date->day(), 2);
}

std::optional<int> DaysUntil(const QString& Today, const QString& Due) {
    // Two empty dates count as far off. If only one is empty, dateOf fails and the result is
    // nullopt.
    if (Today.isEmpty() && Due.isEmpty())
        return 100;
    const auto today = dateOf(Today);
    const auto due = dateOf(Due);
    if (!today || !due)
        return std::nullopt;
    if (*today >= *due)
        return 100;
    // For example, a due date 30 days after Today gives 30.
    return int(today->daysTo(*due));
}

} // namespace kalv::monitor

#include "monitor/forms/set_time.h"

#include "monitor/link/integer_text.h"
#include "monitor/link/scheduler.h"
#include "monitor/link/serfunc.h"

namespace kalv::monitor {

namespace {

// The part of a text at its width: empty for an empty text, nullopt when the
// text is not a number.
std::optional<QString> part(const QString& text, int width) {
    if (text.isEmpty())
        return QString();
    const auto value = decimalValue(text);
    if (!value)
        return std::nullopt;
    return IntToZeroStr(*value, width);
}

} // namespace

void SetTime::FormCreate(MonitorState& s) {
    s.ClockPayload.clear();
    cbMonthEditable = false;
}

void SetTime::loadTime(const QTime& time) {
    spinedtHour.setValue(time.hour());
    spinedtMIn.setValue(time.minute());
    spinedtSec.setValue(time.second());
}

void SetTime::FormActivate(const QDateTime& now) {
    loadDate(now.date(), now.date().day());
    loadTime(now.time());
}

void SetTime::btnDchTimeSetClick(const QDateTime& now) {
    loadDate(now.date(), 1);
    loadTime(QTime(2, 59, 50));
}

std::optional<QString> SetTime::bbtOKClick(MonitorState& s) {
    struct Part {
        const QString& text;
        int width;
    };
    const QString day = EngCalendar1.day() ? QString::number(EngCalendar1.day()) : QString();
    const Part parts[] = {{spinedtYear.text, 4}, {cbMonth.text, 2},    {day, 2},
                          {spinedtHour.text, 2}, {spinedtMIn.text, 2}, {spinedtSec.text, 2}};
    QByteArray payload;
    bool complete = true;
    for (const Part& p : parts) {
        const auto text = part(p.text, p.width);
        if (!text)
            return notAnIntegerMessage(p.text);
        complete = complete && text->size() == p.width;
        payload += text->toLatin1();
    }
    if (complete)
        s.ClockPayload = payload;
    return queueCommand(s, KindClock, s.ClockPayload);
}

void SetTime::bbtCancelClick(MonitorState& s) {
    returnToIdle(s);
}

void SetTime::FormClose(MonitorState& s) {
    returnToIdleIfPaused(s);
}

} // namespace kalv::monitor

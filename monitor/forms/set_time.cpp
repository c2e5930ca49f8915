/*
 * Logic of the clock form. It fills the date and time spins from the current time or from a
 * preset. On OK it builds a clock payload of six zero-padded parts: a 4-digit year, then month,
 * day, hour, minute and second of 2 digits each. A part that is no number stops with an error. An
 * incomplete set keeps the stored s.ClockPayload, and that payload is queued as the clock command.
 */
#include "monitor/forms/set_time.h"

#include "monitor/link/integer_text.h"
#include "monitor/link/scheduler.h"
#include "monitor/link/serfunc.h"

namespace kalv::monitor {

namespace {

// The part of a text at its width: empty for an empty text, nullopt when the
// text is not a number.
std::optional<QString> part(const QString& text, int width) {
    // For example, "7" at width 2 gives "07".
    if (text.isEmpty())
        return QString();
    const auto value = decimalValue(text);
    if (!value)
        return std::nullopt;
    return IntToZeroStr(*value, width);
}

} // namespace

SetTime::SetTime() {
    declareSpin("spinedtHour", spinedtHour, [this] { spinedtHourExit(); });
    declareSpin("spinedtMIn", spinedtMIn, [this] { spinedtMInExit(); });
    declareSpin("spinedtSec", spinedtSec, [this] { spinedtSecExit(); });
}

// Clearing here means an OK with an empty part queues an empty payload, not one kept from an
// earlier opening.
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
    // Preset: the 1st of the current month at 02:59:50.
    loadTime(QTime(2, 59, 50));
}

PayloadWriter SetTime::ClockSettingPayload() const {
    struct Part {
        const QString& text;
        int width;
    };
    // A day of 0 counts as not chosen and gives an empty part.
    const QString day = EngCalendar1.day() ? QString::number(EngCalendar1.day()) : QString();
    const Part parts[] = {{spinedtYear.text, 4}, {cbMonth.text, 2},    {day, 2},
                          {spinedtHour.text, 2}, {spinedtMIn.text, 2}, {spinedtSec.text, 2}};
    PayloadWriter w;
    bool complete = true;
    for (const Part& p : parts) {
        const auto text = part(p.text, p.width);
        if (!text) {
            w.fail(notAnIntegerMessage(p.text));
            return w;
        }
        // Only a part of exactly its width keeps the set complete; one empty part makes the result
        // an empty writer.
        complete = complete && text->size() == p.width;
        w.text(text->toLatin1());
    }
    return complete ? w : PayloadWriter{};
}

std::optional<QString> SetTime::bbtOKClick(MonitorState& s) {
    const PayloadWriter w = ClockSettingPayload();
    if (w.error())
        return w.error();
    // An empty payload leaves the previously stored one in place.
    if (!w.payload().isEmpty())
        s.ClockPayload = w.payload();
    return queueCommand(s, KindClock, s.ClockPayload);
}

// Cancel returns to idle without condition; closing does so only while still paused.
void SetTime::bbtCancelClick(RequestSlot& s) {
    returnToIdle(s);
}

void SetTime::FormClose(RequestSlot& s) {
    returnToIdleIfPaused(s);
}

} // namespace kalv::monitor

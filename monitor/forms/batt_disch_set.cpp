/*
 * Turns the controller's battery-test record into the form's panels and combos, and turns the
 * panels back into the record that Save sends. Timer1Timer asks again for the record while
 * BattLoadPending is 1 and the request slot is idle, and hands a changed record to showRecord.
 * showRecord cuts out the fixed-width fields, sets the bank, interval and type combos and the
 * capacity panels, then calls showHealth and showDates. The user's edits go through
 * cbbBankQtyChange, cbBoxBattTypeChange, btnDTsetClick and IntervalBoxChange, which recompute the
 * percentages, the verdict and the dates from the same panel texts. BattHealthState links the
 * verdict to the replace-by date, and errors come back as optional message texts.
 */
#include "monitor/forms/batt_disch_set.h"

#include "monitor/forms/batt_dates.h"
#include "monitor/link/integer_text.h"
#include "monitor/link/scheduler.h"
#include "monitor/link/serfunc.h"

#include <QRegularExpression>
#include <algorithm>

namespace kalv::monitor {

namespace {

// Rated ampere-hours per bank for type index 0 and index 1; setRatedCapacity and showRecord
// multiply them by the bank count.
constexpr int kAhPerBank90 = 86;   // M12V90FT
constexpr int kAhPerBank155 = 155; // M12V155FT
const QString kNone = QStringLiteral("None");

// value * 100 / reference, truncated; 0 for a reference of 0; nullopt when a
// text is no number.
std::optional<qint64> percentage(const QString& value, const QString& reference) {
    // Both texts must convert, otherwise nullopt; callers then leave the panel they were filling
    // unchanged.
    const auto v = decimalValue(value);
    const auto r = decimalValue(reference);
    if (!v || !r)
        return std::nullopt;
    // The value is widened to qint64 before the multiply by 100, and the result is truncated: 80
    // against 86 gives 8000 / 86 = 93.
    return *r == 0 ? 0 : qint64(*v) * 100 / *r;
}

// The last-test date of a record without one: the month and day of the
// initial-charge time stamp ("MM/DD  hh:mm  ") in the current year, or
// "None" for any other caption (a status text, "None", empty).
QString initialChargeDate(const QDateTime& now, const QString& caption) {
    // Only the two leading two-digit groups are read; the rest of the caption, such as the time,
    // is ignored.
    static const QRegularExpression stamp(QStringLiteral("^(\\d\\d)/(\\d\\d)"));
    const auto m = stamp.match(caption);
    if (!m.hasMatch())
        return kNone;
    const int month = m.captured(1).toInt();
    const int day = m.captured(2).toInt();
    // The bounds are fixed at 1 to 31 for every month, not checked against each month's length.
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return kNone;
    // The captured texts keep their leading zeros: a caption "07/15  08:30  " in year Y gives
    // "Y/07/15", with the year padded to four digits.
    return IntToZeroStr(now.date().year(), 4) + u'/' + m.captured(1) + u'/' + m.captured(2);
}

// One-digit code of a combo's chosen item (index + 1), "0" with none chosen.
QByteArray itemCode(const ComboModel& combo) {
    // Item index 1 gives "2", and a combo with a typed text and no item chosen gives "0".
    return QByteArray::number(combo.hasItem() ? combo.itemIndex + 1 : 0);
}

} // namespace

// The defaults agree with each other: one bank of the first type gives the rated capacity 1 × 86 =
// "86", and the interval starts on "24".
BattDischSet::BattDischSet() {
    pnlRate = QStringLiteral("86");
    IntervalBox.setItemIndex(1);
    cbBoxBattType.setText(QStringLiteral("M12V90FT"));
    cbbBankQty.setItemIndex(1);
}

void BattDischSet::FormCreate(const MonitorState& s) {
    // The ON button (index 0) is chosen when a manual test is active.
    rgMDch.setItemIndex(s.ManualTestActive != 0 ? 0 : 1);
}

void BattDischSet::open(MonitorState& s) {
    queueCommand(s, KindBattRequest);
    Timer1Enabled = true;
    // Clearing the last shown record makes the next tick show the record even when it equals the
    // one shown at a previous opening.
    LastBattRecord.clear();
    // While this stays 1, Timer1Timer queues the request again each time the slot falls idle.
    s.BattLoadPending = 1;
}

std::optional<QString> BattDischSet::Timer1Timer(MonitorState& s, const QDateTime& now,
                                                 const QString& pnlInitialTime) {
    // Only an idle slot is asked again, so that a queued 'G' is never replaced.
    if (s.BattLoadPending == 1 && s.RequestKind == KindIdle)
        queueCommand(s, KindBattRequest);
    // An unchanged record is not shown again, so edits the user has made since the last display
    // stay until the controller sends something different.
    if (s.BattTestSettings == LastBattRecord)
        return std::nullopt;
    LastBattRecord = s.BattTestSettings;
    return showRecord(s.BattTestSettings, now, pnlInitialTime);
}

std::optional<QString> BattDischSet::showRecord(BatteryTestRecord record, const QDateTime& now,
                                                const QString& pnlInitialTime) {
    // The record is sliced in this order: 8-digit date, interval code, type code, previous
    // capacity (3), this capacity (3), health digit, bank count.
    const QString date = QString::fromLatin1(CutHead(record, 8));
    const QString interval = QString::fromLatin1(CutHead(record, 1));
    const QString type = QString::fromLatin1(CutHead(record, 1));
    const QString previous = QString::fromLatin1(CutHead(record, 3));
    const QString capacity = QString::fromLatin1(CutHead(record, 3));
    const QString health = QString::fromLatin1(CutHead(record, 1));
    const QString bankText = QString::fromLatin1(CutHead(record, 1));

    const auto bank = decimalValue(bankText);
    if (!bank)
        return notAnIntegerMessage(bankText);
    // A bank count of 0 means no batteries: the results are cleared, the test-date button is
    // disabled and the rest of the record is ignored.
    if (*bank == 0) {
        cbbBankQty.setItemIndex(0);
        ClearResults();
        btnTestDateSetEnabled = false;
        return std::nullopt;
    }
    btnTestDateSetEnabled = true;
    // The bank digit is used directly as the item index, because the items are "0", "1", "2".
    cbbBankQty.setItemIndex(*bank);

    // "00000000" means no recorded test, and the date falls back to the initial-charge stamp; any
    // other "yyyymmdd" is shown as "yyyy/mm/dd".
    pnlLastDate = date == QStringLiteral("00000000")
                      ? initialChargeDate(now, pnlInitialTime)
                      : date.mid(0, 4) + u'/' + date.mid(4, 2) + u'/' + date.mid(6, 2);

    const auto intervalCode = decimalValue(interval);
    if (!intervalCode)
        return notAnIntegerMessage(interval);
    // Code 1 selects "12" (index 0), while code 2 and code 0 both select index 1. The index is
    // kept because showHealth rebuilds the items and must restore it.
    IntervalBox.setItemIndex(*intervalCode == 0 ? 1 : *intervalCode - 1);
    const int shownInterval = IntervalBox.itemIndex;

    const auto typeCode = decimalValue(type);
    if (!typeCode)
        return notAnIntegerMessage(type);
    // Type code 0 or 1 selects index 0 and code 2 selects index 1. With 2 banks of the second type
    // the rated capacity is 2 × 155 = 310.
    cbBoxBattType.setItemIndex(*typeCode == 0 ? 0 : *typeCode - 1);
    pnlRate = QString::number(qint64(*bank) *
                              (cbBoxBattType.itemIndex == 0 ? kAhPerBank90 : kAhPerBank155));

    const auto previousAh = decimalValue(previous);
    if (!previousAh)
        return notAnIntegerMessage(previous);
    // The previous capacity must convert even when it is "000", but only a value other than "000"
    // is put into the edit.
    if (previous != QStringLiteral("000")) {
        pnlRateCapa.colour = Shade::Window;
        edtDT.text = QString::number(*previousAh);
    }
    // With this capacity 70, previous 80 and rated 86, the panels show 70*100/80 = 87 and
    // 70*100/86 = 81.
    if (capacity != QStringLiteral("000")) {
        if (const auto thisAh = decimalValue(capacity)) {
            edtDTCapa.text = QString::number(*thisAh);
            if (const auto p = percentage(edtDTCapa.text, edtDT.text))
                pnlCapaPrev.caption = QString::number(*p);
            if (const auto p = percentage(edtDTCapa.text, pnlRate))
                pnlRateCapa.caption = QString::number(*p);
        }
    }
    // An empty health field gives a null character, which showHealth leaves without any change.
    showHealth(health.isEmpty() ? QChar() : health.at(0), shownInterval);
    return showDates(shownInterval);
}

void BattDischSet::showHealth(QChar digit, int interval) {
    RecommendationModel* highlighted = nullptr;
    int state = 0;
    // Digit 0 highlights no label, so all three turn green. A digit other than 0 to 3 returns
    // before anything changes.
    if (digit == u'0') {
        state = 0;
    } else if (digit == u'1') {
        highlighted = &LabGood;
        state = 1;
    } else if (digit == u'2') {
        highlighted = &Lab12Month;
        state = 2;
    } else if (digit == u'3') {
        highlighted = &LabCapaLow;
        state = 3;
    } else {
        return;
    }
    for (RecommendationModel* label : {&LabGood, &Lab12Month, &LabCapaLow})
        label->colour = label == highlighted ? Shade::Yellow : Shade::MoneyGreen;
    // The replace-by date is kept only for the capacity-low state.
    if (state != 3)
        pnlNextTestDate.clear();
    // The degraded and low states offer "--" instead of "24". The interval is set again afterwards
    // because replacing the item can move the selection.
    setSecondInterval(state >= 2 ? QStringLiteral("--") : QStringLiteral("24"));
    IntervalBox.setItemIndex(interval);
    BattHealthState = state;
}

std::optional<QString> BattDischSet::showDates(int interval) {
    // A record with no test date and no usable charge stamp gets no next-test date.
    if (pnlLastDate == kNone)
        return std::nullopt;
    if (const auto last = readPanelDate(pnlLastDate)) {
        // Index 0 moves the date on one year and any other index two. A date that cannot be read
        // is skipped silently here; only the replace-by step below reports it.
        const auto next = yearsLater(*last, interval == 0 ? 1 : 2);
        if (!next)
            return invalidDateMessage();
        pnlNextDate = *next;
    }
    if (BattHealthState != 3)
        return std::nullopt;
    QString error;
    const auto last = readPanelDate(pnlLastDate, &error);
    if (!last)
        return error;
    const auto replaceBy = yearsLater(*last, 1);
    if (!replaceBy)
        return invalidDateMessage();
    pnlNextTestDate = *replaceBy;
    return std::nullopt;
}

void BattDischSet::setSecondInterval(const QString& text) {
    // Item 0 ("12") is always kept, and only the second item is swapped, so the list ends with two
    // items.
    if (IntervalBox.items.size() > 1)
        IntervalBox.items.removeAt(1);
    IntervalBox.items.append(text);
    // Setting the current index again makes the shown text follow the new second item.
    IntervalBox.setItemIndex(IntervalBox.itemIndex);
}

void BattDischSet::setRatedCapacity() {
    // With no bank item chosen (a typed text) no rated capacity can be given.
    if (!cbbBankQty.hasItem() || cbbBankQty.itemIndex == 0) {
        pnlRate.clear();
        return;
    }
    const int perBank = cbBoxBattType.itemIndex == 0 ? kAhPerBank90 : kAhPerBank155;
    pnlRate = QString::number(cbbBankQty.itemIndex * perBank);
}

void BattDischSet::cbbBankQtyChange() {
    const bool banks = cbbBankQty.itemIndex != 0;
    setRatedCapacity();
    // Both enabled states follow the bank count; with no banks the results are cleared instead of
    // recomputed.
    capacityEditsEnabled = btnTestDateSetEnabled = banks;
    if (banks)
        RecalcCapacity();
    else
        ClearResults();
}

void BattDischSet::cbBoxBattTypeChange() {
    setRatedCapacity();
    RecalcCapacity();
}

void BattDischSet::RecalcCapacity() {
    // Only the percentage of the previous capacity is updated here, and only when this capacity is
    // filled in.
    if (edtDTCapa.text.isEmpty())
        return;
    if (const auto p = percentage(edtDTCapa.text, edtDT.text))
        pnlCapaPrev.caption = QString::number(*p);
}

void BattDischSet::ClearResults() {
    // The rated capacity and the two percentage panels are not cleared; the three verdict labels
    // go back to green with gray text.
    for (QString* text :
         {&pnlLastDate, &pnlNextDate, &edtDT.text, &edtDTCapa.text, &pnlNextTestDate})
        text->clear();
    for (RecommendationModel* label : {&LabGood, &Lab12Month, &LabCapaLow})
        *label = RecommendationModel{Shade::MoneyGreen, Shade::Gray};
}

bool BattDischSet::lastDateMissing() const {
    // An empty date and "None" both count as no last test, and the date calculations are skipped
    // for either.
    return pnlLastDate.isEmpty() || pnlLastDate == kNone;
}

void BattDischSet::setVerdict(RecommendationModel& chosen) {
    for (RecommendationModel* label : {&LabGood, &Lab12Month, &LabCapaLow})
        *label = label == &chosen ? RecommendationModel{Shade::Yellow, Shade::Black}
                                  : RecommendationModel{Shade::MoneyGreen, Shade::Gray};
}

void BattDischSet::btnDTsetClick() {
    // Stays 100 when there is no bank or both capacities are empty, so that branch ends in the
    // good state.
    qint64 verdictPercent = 100;
    if (cbbBankQty.itemIndex == 0 || (edtDT.text.isEmpty() && edtDTCapa.text.isEmpty())) {
        for (PanelModel* panel : {&pnlRateCapa, &pnlCapaPrev})
            *panel = PanelModel{QString(), Shade::Gray};
    } else if (!edtDTCapa.text.isEmpty()) {
        if (!edtDT.text.isEmpty()) {
            const auto toPrevious = percentage(edtDTCapa.text, edtDT.text);
            if (!toPrevious)
                return;
            pnlCapaPrev = PanelModel{QString::number(*toPrevious), Shade::Window};
            pnlRateCapa.colour = Shade::Window;
        }
        const auto toRated = percentage(edtDTCapa.text, pnlRate);
        if (!toRated)
            return;
        pnlRateCapa = PanelModel{QString::number(*toRated), Shade::Window};
        // The percentage of the previous capacity is read back from its caption, so with no
        // previous capacity typed the caption from an earlier calculation is used. A caption that
        // does not convert stops before the verdict.
        const auto shownPrevious = decimalValue(pnlCapaPrev.caption);
        if (!shownPrevious)
            return;
        // The worse of the two ratios decides: 87 against the previous capacity and 81 against the
        // rated capacity give 81, which is the degraded state.
        verdictPercent = std::min<qint64>(*toRated, *shownPrevious);
    } else {
        const auto toRated = percentage(edtDT.text, pnlRate);
        if (!toRated)
            return;
        pnlRateCapa = PanelModel{QString::number(*toRated), Shade::Window};
        pnlCapaPrev = PanelModel{QString(), Shade::Gray};
        verdictPercent = *toRated;
    }

    // At 90 or above the battery is good, from 80 to 89 it is degraded, and below 80 the capacity
    // is low.
    const int state = verdictPercent >= 90 ? 1 : verdictPercent >= 80 ? 2 : 3;
    setVerdict(state == 1 ? LabGood : state == 2 ? Lab12Month : LabCapaLow);
    setSecondInterval(state == 1 ? QStringLiteral("24") : QStringLiteral("--"));
    // Every verdict puts the interval back on "12".
    IntervalBox.setItemIndex(0);
    BattHealthState = state;
    if (state != 3)
        pnlNextTestDate.clear();
    // A good verdict, or no last date, leaves the dates as they were. Otherwise the next test is
    // one year after the last test, and in the low state the replace-by date is the same.
    if (state == 1 || lastDateMissing())
        return;
    const auto last = readPanelDate(pnlLastDate);
    const auto next = last ? yearsLater(*last, 1) : std::nullopt;
    if (!next)
        return;
    pnlNextDate = *next;
    if (state == 3)
        pnlNextTestDate = *next;
}

std::optional<QString> BattDischSet::IntervalBoxChange() {
    if (lastDateMissing())
        return std::nullopt;
    QString error;
    const auto last = readPanelDate(pnlLastDate, &error);
    if (!last)
        return error;
    int years = 1;
    // "24" gives two years; a "--" item puts the combo back on "12", so the next test stays one
    // year after the last.
    if (IntervalBox.itemIndex != 0) {
        if (IntervalBox.text == QStringLiteral("24"))
            years = 2;
        else
            IntervalBox.setItemIndex(0);
    }
    const auto next = yearsLater(*last, years);
    if (!next)
        return invalidDateMessage();
    pnlNextDate = *next;
    if (BattHealthState == 3) {
        const auto replaceBy = yearsLater(*last, 1);
        if (!replaceBy)
            return invalidDateMessage();
        pnlNextTestDate = *replaceBy;
    }
    return std::nullopt;
}

void BattDischSet::Pad3(PayloadWriter& w, const QString& text, const QString& field) {
    // Once the writer has failed, later fields add nothing, so the first error is the one
    // reported.
    if (w.error())
        return;
    if (text.isEmpty()) {
        w.text("000");
        return;
    }
    const auto value = decimalValue(text);
    if (!value) {
        w.fail(notAnIntegerMessage(text));
        return;
    }
    w.decimal(value, true, field);
}

PayloadWriter BattDischSet::BatteryTestSettingPayload() const {
    PayloadWriter w;
    // With no bank, the payload is zeros whatever the other controls hold.
    if (cbbBankQty.itemIndex == 0) {
        w.text("000000000000000000000");
        return w;
    }
    const QByteArray date =
        (pnlLastDate.mid(0, 4) + pnlLastDate.mid(5, 2) + pnlLastDate.mid(8, 2)).toLatin1();
    w.text(date);
    // Each combo is sent as its index plus one, so the interval's second item is sent as 2 whether
    // it shows "24" or "--".
    w.text(itemCode(IntervalBox));
    w.text(itemCode(cbBoxBattType));
    Pad3(w, edtDT.text, QStringLiteral("DT Capacity"));
    Pad3(w, edtDTCapa.text, QStringLiteral("This DT Capacity"));
    w.text(QByteArray::number(BattHealthState));
    if (!w.error())
        w.hexDigit(cbbBankQty.chosen(), true, QStringLiteral("Bank Qty"));
    Pad3(w, pnlRateCapa.caption, QStringLiteral("% Rated Capacity"));
    // ON (index 0) is sent as "1".
    w.text(rgMDch.itemIndex == 0 ? "1" : "0");
    return w;
}

std::optional<QString> BattDischSet::btnSettingClick(MonitorState& s) {
    // Banks chosen with no last-test date cannot be saved; with no banks the all-zero record needs
    // no date.
    if (lastDateMissing() && cbbBankQty.itemIndex != 0)
        return QStringLiteral("Save Error!! Please check Set data");
    const PayloadWriter w = BatteryTestSettingPayload();
    if (w.error())
        return w.error();
    // A refused command leaves the alert flags unchanged; they are reset only once the record is
    // queued.
    if (auto refused = queueCommand(s, KindBattSettings, w.payload()))
        return refused;
    s.BattAlertShown = false;
    alertToClose = true;
    return std::nullopt;
}

} // namespace kalv::monitor

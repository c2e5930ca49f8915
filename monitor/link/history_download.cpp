/*
 * Runs the alarm-history download as functions over MonitorState. Alarm_HistoryStart arms the
 * counters, each History_polling step builds the request for HistoryIndex, and History_Display
 * moves HistoryIndex on when the matching record arrives. Each function returns HistoryEffects
 * instead of touching widgets, so the forms apply the timer, grid, box and button changes. Once an
 * end path clears HistoryRunning, History_Display and History_linkLost leave the state alone.
 */
#include "monitor/link/history_download.h"

namespace kalv::monitor {

namespace {

// History_polling gives up once HistoryRetry reaches this count; an accepted record sets
// HistoryRetry back to 0.
constexpr std::uint8_t kHistoryTries = 3;

// The end of a download that did not reach its last record.
HistoryEffects endWithoutRecord(MonitorState& s, const QString& text) {
    // Clearing busy and running makes History_Display and History_linkLost ignore anything that
    // arrives later.
    s.HistoryRetry = 0;
    s.HistoryBusy = 0;
    s.HistoryRunning = false;
    HistoryEffects e;
    e.timer1 = false;
    e.box = HistoryBox{BoxKind::Error, text};
    e.buttons = kButtonsDownloadEnded;
    return e;
}

// Fills grid row HistoryIndex with the record's cells, up to a field that
// could not be read.
void History_Packet(const MonitorState& s, const HistoryRecord& ReplyData, int number,
                    HistoryEffects& e) {
    HistoryRow row = decodeHistoryRow(ReplyData, number);
    e.row = s.HistoryIndex;
    e.cells = std::move(row.cells);
    e.error = std::move(row.error);
}

} // namespace

QString historyGiveUpText() {
    return QStringLiteral("No History data Or Commucation Fail.\r"
                          "Please Check the status of system ,And Try again!!");
}

QString historySavedText(int number) {
    return QString::number(number) + QStringLiteral(" History data\rare Saved!!");
}

QString historySendFailedText(int index) {
    return QStringLiteral("Port closed: the history request %1 was not sent.\r"
                          "Connect, then press New Request.")
        .arg(QString::fromLatin1(HistoryRequest(index)));
}

QString historyLinkLostText(int index) {
    return QStringLiteral("Link lost: the history download stopped at record %1.\r"
                          "Close this form, press Connect, then open Alarm History again.")
        .arg(index);
}

void Alarm_HistoryStart(MonitorState& s) {
    s.RequestKind = KindHistory;
    s.HistoryIndex = 1;
    s.HistoryBusy = 2;
    s.HistoryRetry = 0;
    s.HistoryRunning = true;
}

HistoryEffects History_polling(MonitorState& s) {
    // HistoryMax is refreshed at every step. New Request and the close handler read it to know how
    // many rows to empty, so it stays 0 until a first step has run.
    s.HistoryMax = HistoryRecordLimit;
    HistoryEffects e;
    // Example: at HistoryIndex 200 the request "H200" goes out. That record raises the index to
    // 201, and the next step ends the download with no box.
    if (s.HistoryIndex <= s.HistoryMax) {
        if (s.HistoryRetry >= kHistoryTries)
            e = endWithoutRecord(s, historyGiveUpText());
        else
            e.send = HistoryRequest(s.HistoryIndex);
    } else {
        s.HistoryRunning = false;
        e.timer1 = false;
        e.buttons = kButtonsDownloadEnded;
    }
    // The caption and scroll are applied on every step, whichever branch ran.
    e.stepCaption = true;
    return e;
}

HistoryEffects History_sendFailed(MonitorState& s) {
    return endWithoutRecord(s, historySendFailedText(s.HistoryIndex));
}

HistoryEffects History_linkLost(MonitorState& s) {
    if (!s.HistoryRunning)
        return {};
    HistoryEffects e = endWithoutRecord(s, historyLinkLostText(s.HistoryIndex));
    // Timer1 has already stopped with the link, so the timer effect that endWithoutRecord set is
    // dropped and the view leaves the timer alone.
    e.timer1.reset();
    return e;
}

HistoryEffects History_Display(MonitorState& s, const HistoryRecord& ReplyData) {
    HistoryEffects e;
    // Ignored once the download has ended or passed the limit, so no row beyond the limit is
    // filled.
    if (!s.HistoryRunning || s.HistoryIndex > HistoryRecordLimit)
        return e;
    const auto head = readHistoryHead(ReplyData);
    if (!head) {
        e.error = QStringLiteral("history record: flags or record number is not a number");
        return e;
    }
    // A record with another number, such as a late answer to an earlier try, is dropped without an
    // error. The next step asks again for HistoryIndex.
    if (head->number != s.HistoryIndex)
        return e;
    History_Packet(s, ReplyData, head->number, e);
    // A bad alarm digit returns the partial row and the error but leaves HistoryIndex unchanged,
    // so a later step requests the same record again.
    if (e.error)
        return e;
    // Example: flags 8 on record 37 ends the download with "37 History data are Saved!!" and
    // enables Save File and Open File.
    if (head->flags & kHistoryLastFlag) {
        s.HistoryRunning = false;
        e.timer1 = false;
        e.box = HistoryBox{BoxKind::Information, historySavedText(head->number)};
        e.buttons = kButtonsLastRecord;
    } else {
        ++s.HistoryIndex;
        s.HistoryRetry = 0;
    }
    return e;
}

} // namespace kalv::monitor

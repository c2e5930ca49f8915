#pragma once
// The alarm-history download: the start by the Alarm History button, the
// history step that the scheduler runs every 300 ms, and the handler of the
// controller's 'H' records. Each returns what the views must do.
#include "monitor/link/history_record.h"
#include "monitor/link/monitor_state.h"
#include "platform/box_types.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace kalv::monitor {

// Enabled states of the history form's buttons; nullopt leaves one as it is.
struct HistoryButtons {
    std::optional<bool> bbtReqStop = std::nullopt;
    std::optional<bool> bbtNewInfo = std::nullopt;
    std::optional<bool> bbtClose = std::nullopt;
    std::optional<bool> bbtFileSave = std::nullopt;
    std::optional<bool> bbtFileOpen = std::nullopt;
    bool operator==(const HistoryButtons&) const = default;
};

// After the download ended by the step past the last record, the give-up or
// a failed send, and after Stop Request (Open File is never disabled).
inline constexpr HistoryButtons kButtonsDownloadEnded{false, true, true, true, std::nullopt};
// After the record with the last-record flag.
inline constexpr HistoryButtons kButtonsLastRecord{false, true, true, true, true};

struct HistoryBox {
    BoxKind kind;
    QString text;
};

// What the main form and the history form do after a step of the download,
// a record or a button of the history form, in this order: the timer, the
// frame, the caption and scroll, the grid, the box, the buttons.
struct HistoryEffects {
    std::optional<bool> timer1;     // Timer1 on or off
    std::optional<QByteArray> send; // the request to write ("H" and three digits)
    bool stepCaption = false;       // caption "Alarm History Data", grid scrolled to row 1
    std::optional<int> clearRowsTo; // rows 1 to this one emptied, grid scrolled to row 1
    int row = 0;                    // grid row of cells
    std::vector<std::pair<int, QString>> cells;
    std::optional<HistoryBox> box;
    std::optional<HistoryButtons> buttons;
    bool closeForm = false;       // the history form is closed
    bool clearFileName = false;   // edtFileName emptied
    std::optional<QString> error; // a record that stopped at a bad field
};

// Texts of the download's boxes (lines joined by a carriage return).
QString historyGiveUpText();
QString historySavedText(int number);
QString historySendFailedText(int index);
QString historyLinkLostText(int index);

// The Alarm History button, before it opens the history form: kind 18, the
// first record, busy, no tries yet. The first step follows within 3 ticks.
void Alarm_HistoryStart(MonitorState& s);

// One history step: asks for record HistoryIndex, gives up after three
// unanswered tries, or stops silently past the last record.
HistoryEffects History_polling(MonitorState& s);

// The step's request could not be written (port closed): the download ends
// as after giving up, with one message.
HistoryEffects History_sendFailed(MonitorState& s);

// The link went away while a download ran: the download ends as after a
// failed send, with one message naming the record it stopped at. Timer1 has
// already stopped with the link. Outside a download nothing changes.
HistoryEffects History_linkLost(MonitorState& s);

// A history record from the controller. Taken only while a download runs and
// only when its number is the one requested; any other record changes nothing.
HistoryEffects History_Display(MonitorState& s, const HistoryRecord& ReplyData);

} // namespace kalv::monitor

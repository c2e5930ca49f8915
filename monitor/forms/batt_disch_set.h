#pragma once
// The battery discharge-test form as logic: shows the controller's 18-digit
// battery-test record ('L'), evaluates a test into a health verdict with the
// next-test and replace-by dates, and builds the 22-digit record that "Save"
// stores back ('G').
#include "monitor/forms/setting_logic.h"
#include "monitor/link/monitor_state.h"
#include "monitor/link/record_view.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace kalv::monitor {

struct PanelModel {
    QString caption;
    Shade colour = Shade::Window;
};

struct RecommendationModel {
    Shade colour = Shade::MoneyGreen;
    Shade fontColour = Shade::Black;
};

// Dates that the test-date form holds back while an early test date waits
// for confirmation; they live for the whole run.
struct PendingTestDates {
    QString PendingLastDate;
    QString PendingNextDate;
    QString PendingReplaceDate;
};

class BattDischSet : public SettingLogic {
public:
    BattDischSet();

    QString& pnlLastDate = label("pnlLastDate");
    QString& pnlNextDate = label("pnlNextDate");
    QString& pnlNextTestDate = label("pnlNextTestDate");
    QString& pnlRate = label("pnlRate");
    // "12", "24" ("--" in health states 2 and 3)
    ComboModel& IntervalBox = combo("IntervalBox", {QStringLiteral("12"), QStringLiteral("24")});
    ComboModel& cbBoxBattType =
        combo("cbBoxBattType", {QStringLiteral("M12V90FT"), QStringLiteral("M12V155FT")});
    ComboModel& cbbBankQty =
        combo("cbbBankQty", {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    RadioModel& rgMDch = radio("rgMDch", {QStringLiteral("ON"), QStringLiteral("OFF")});
    EditModel& edtDT = edit("edtDT");
    EditModel& edtDTCapa = edit("edtDTCapa");
    // Panels and labels with colours, and enabled states (shown by the view).
    PanelModel pnlRateCapa, pnlCapaPrev;
    bool capacityEditsEnabled = true; // edtDT and edtDTCapa
    bool btnTestDateSetEnabled = true;
    RecommendationModel LabGood, Lab12Month, LabCapaLow;
    bool Timer1Enabled = false;
    bool alertToClose = false; // a Save was queued: the view closes the alert window

    int BattHealthState = 0;          // 0 no verdict, 1 good, 2 degraded, 3 capacity low
    BatteryTestRecord LastBattRecord; // the record last shown
    PendingTestDates pending;

    void FormCreate(const MonitorState& s) override;
    // The main form's "Battery Discharge": asks for the record and starts the display.
    void open(MonitorState& s);
    // Asks for the record again while it is awaited and the request slot is
    // idle, then shows a record that differs from the last one shown. Returns
    // the error of a field that does not convert; the rest is not shown.
    std::optional<QString> Timer1Timer(MonitorState& s, const QDateTime& now,
                                       const QString& pnlInitialTime);
    void cbbBankQtyChange();
    void cbBoxBattTypeChange();
    void edtDTCapaChange() { RecalcCapacity(); }
    void btnDTsetClick();
    // Returns the error of a last-test date that cannot be read or moved on.
    std::optional<QString> IntervalBoxChange();
    // Builds and queues the 'G' record and clears BattAlertShown (the view
    // closes the alert window). Returns the refusal or error; nothing is
    // queued then.
    std::optional<QString> btnSettingClick(MonitorState& s) override;
    // Exit and closing leave the request slot alone; closing stops the display.
    void btnExitClick(RequestSlot&) override {}
    void FormClose(RequestSlot&) override { Timer1Enabled = false; }

    void ClearResults();
    void RecalcCapacity();

    // Appends the three digits of a decimal text ("000" for an empty one); a
    // text that is no number, or a value outside 0 to 999, stops the payload
    // with its error.
    static void Pad3(PayloadWriter& w, const QString& text, const QString& field);

    // BatteryTestSettingPayload ('G') of the controls: 21 zeros with no bank,
    // else 22 characters; an error when a field does not convert or does not fit.
    PayloadWriter BatteryTestSettingPayload() const;

private:
    std::optional<QString> showRecord(BatteryTestRecord record, const QDateTime& now,
                                      const QString& pnlInitialTime);
    std::optional<QString> showDates(int interval);
    void showHealth(QChar digit, int interval);
    void setRatedCapacity();
    void setSecondInterval(const QString& text);
    void setVerdict(RecommendationModel& chosen);
    bool lastDateMissing() const;
};

} // namespace kalv::monitor

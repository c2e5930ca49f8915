#pragma once
// The measurement calibration form as logic: six reference values, each sent
// one above the number typed, into the 26-character calibration payload ('M').
#include "monitor/forms/form_controls.h"
#include "monitor/link/monitor_state.h"

#include <QString>
#include <array>
#include <optional>

namespace kalv::monitor {

class CalibrationSetting {
public:
    // Texts of the masked edits as the form reads them: the four digit
    // places without the decimal point, '_' for a place left blank.
    QString MskDC_LV = QStringLiteral("0000");
    QString mskDCA = QStringLiteral("0000");
    QString mskBAP = QStringLiteral("0000");
    QString mskBAN = QStringLiteral("0000");
    QString mskCELL1 = QStringLiteral("2700");
    QString mskCELL2 = QStringLiteral("2700");
    CheckModel cbDCV_SET_EN, cbDCA_SET_EN, cbBTP_SET_EN, cbBTN_SET_EN;
    CheckModel cbCell1_Set_En, cbCell2_Set_En;

    // Pauses the scheduler, then builds and queues the payload; returns the
    // error to show, if any (the scheduler then stays paused).
    std::optional<QString> btnSetClick(MonitorState& s);
    // Every way of closing, Cancel included.
    void FormClose(MonitorState& s);

    // The payload of the current controls: an error when a text is no
    // integer or a value sent would not fit its four digits.
    PayloadWriter payload() const;

private:
    std::array<CheckModel*, 6> enableBoxes();
};

} // namespace kalv::monitor

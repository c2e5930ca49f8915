#pragma once
// The measurement calibration form as logic: six reference values, each sent
// one above the number typed, into the 26-character calibration payload ('M').
#include "monitor/forms/setting_logic.h"

#include <QString>
#include <optional>

namespace kalv::monitor {

class CalibrationSetting : public SettingLogic {
public:
    // Texts of the masked edits as the form reads them: the four digit
    // places without the decimal point, '_' for a place left blank. The view
    // binds them itself, since the widgets' own texts drop the blanks.
    QString MskDC_LV = QStringLiteral("0000");
    QString mskDCA = QStringLiteral("0000");
    QString mskBAP = QStringLiteral("0000");
    QString mskBAN = QStringLiteral("0000");
    QString mskCELL1 = QStringLiteral("2700");
    QString mskCELL2 = QStringLiteral("2700");
    CheckModel& cbDCV_SET_EN = check("cbDCV_SET_EN");
    CheckModel& cbDCA_SET_EN = check("cbDCA_SET_EN");
    CheckModel& cbBTP_SET_EN = check("cbBTP_SET_EN");
    CheckModel& cbBTN_SET_EN = check("cbBTN_SET_EN");
    CheckModel& cbCell1_Set_En = check("cbCell1_Set_En");
    CheckModel& cbCell2_Set_En = check("cbCell2_Set_En");

    // The form has no creation handler: every instance starts with the texts above.
    void FormCreate(const MonitorState&) override {}
    // Setting (btnSet): pauses the scheduler, then builds and queues the
    // payload; returns the error to show, if any (the scheduler then stays paused).
    std::optional<QString> btnSettingClick(MonitorState& s) override;
    std::optional<QString> btnSetClick(MonitorState& s) { return btnSettingClick(s); }

    // CalibrationPayload of the current controls: an error when a text is no
    // integer or a value sent would not fit its four digits.
    PayloadWriter CalibrationPayload() const;
};

} // namespace kalv::monitor

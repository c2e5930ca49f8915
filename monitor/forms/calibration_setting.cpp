/*
 * Builds the calibration payload from six decimal texts and two groups of enable check boxes, and
 * queues it on Save. All six texts are converted before anything is written, so one bad text
 * leaves the writer holding only that error. Each value then goes out as four digits, followed by
 * one bitmask for the four measurement enables and one for the two bank-voltage enables.
 */
#include "monitor/forms/calibration_setting.h"

#include "monitor/link/integer_text.h"
#include "monitor/link/scheduler.h"

namespace kalv::monitor {

namespace {

int bitIf(const CheckModel& box, int bit) {
    return box.checked ? bit : 0;
}

} // namespace

PayloadWriter CalibrationSetting::CalibrationPayload() const {
    struct Row {
        const QString& text;
        const char* label;
    };
    const Row rows[] = {{MskDC_LV, "DC Volt"},           {mskDCA, "Load Amp"},
                        {mskBAP, "Batt.Charge Amp"},     {mskBAN, "Batt. Discharge Amp"},
                        {mskCELL1, "Batt. Bank#1 Volt"}, {mskCELL2, "Batt. Bank#2 Volt"}};
    PayloadWriter w;
    // Converting everything first keeps a failed payload free of half-written values.
    std::optional<int> values[std::size(rows)];
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        values[i] = decimalValue(rows[i].text);
        if (!values[i]) {
            w.fail(notAnIntegerMessage(rows[i].text));
            return w;
        }
    }
    // The controller takes each value one above the number typed; a sent
    // number of five digits would shift the enable masks, so it is refused.
    for (std::size_t i = 0; i < std::size(rows); ++i)
        w.decimal(*values[i] + 1, 4, true, QString::fromLatin1(rows[i].label));
    // Each checked box adds its bit: DC volt and discharge amp checked give 1 | 8 = 9.
    w.mask(bitIf(cbDCV_SET_EN, 1) | bitIf(cbDCA_SET_EN, 2) | bitIf(cbBTP_SET_EN, 4) |
           bitIf(cbBTN_SET_EN, 8));
    w.mask(bitIf(cbCell1_Set_En, 1) | bitIf(cbCell2_Set_En, 2));
    return w;
}

std::optional<QString> CalibrationSetting::btnSettingClick(MonitorState& s) {
    // The send flag is cleared and the slot paused before submit, which receives the payload
    // whether or not building it failed.
    s.SendPending = 0;
    s.RequestKind = KindPaused;
    return submit(s, KindCalibration, CalibrationPayload());
}

} // namespace kalv::monitor

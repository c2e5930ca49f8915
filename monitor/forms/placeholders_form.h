#pragma once
// Dialogs of the monitor that are created at start-up and by the tool-bar
// buttons, in their plain form until each one is built out.
#include "monitor/forms/alarm_setting_form.h"
#include "monitor/forms/setting_form.h"

#include <QDialog>

namespace kalv::monitor {

class MonitorSession;

class PlaceholderForm : public QDialog {
public:
    PlaceholderForm(MonitorSession& session, QWidget* parent, const char* className,
                    const QString& caption);

    // Closing returns the scheduler to idle while it is still paused for this dialog.
    void done(int result) override;

private:
    MonitorSession& session_;
};

#define KALV_PLACEHOLDER_FORM(Class, Caption)                                                      \
    class Class : public PlaceholderForm {                                                         \
    public:                                                                                        \
        Class(MonitorSession& session, QWidget* parent)                                            \
            : PlaceholderForm(session, parent, #Class, Caption) {}                                 \
    };

KALV_PLACEHOLDER_FORM(TfrmSetDate, "Battery Test Date")
KALV_PLACEHOLDER_FORM(TBattDisch, "Battery Discharge")
KALV_PLACEHOLDER_FORM(TfrmDataSetCheck, "Confirm")
KALV_PLACEHOLDER_FORM(TfrmSetTime, "Clock")

#undef KALV_PLACEHOLDER_FORM

} // namespace kalv::monitor

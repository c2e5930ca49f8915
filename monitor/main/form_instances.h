#pragma once
// One instance variable per form class, named after its form. The forms made
// at start-up live until the program ends (they are children of the main
// form). A button that opens a dialog makes a new instance for that one
// showing and stores it here; it is freed once it has closed, and the
// variable then reads null, as every pointer here does whose form is gone.
#include <QPointer>

namespace kalv::monitor {

class TfrmComPort;
class TfrmSetting;
class TfrmInitial;
class TfrmADSetting;
class TfrmAlarm;
class TForm1;
class TfrmHistory;
class TfrmHistList;
class TfrmSetDisch;
class TBattDisch;
class TfrmDataSetCheck;
class TfrmShow;
class TfrmRecControl;
class TfrmSetTime;

struct FormInstances {
    QPointer<TfrmComPort> frmComPort;
    QPointer<TfrmSetting> frmSetting;
    QPointer<TfrmInitial> frmInitial;
    QPointer<TfrmADSetting> frmADSetting;
    QPointer<TfrmAlarm> frmAlarm;
    QPointer<TForm1> Form1;
    QPointer<TfrmHistory> frmHistory;
    QPointer<TfrmHistList> frmHistList;
    QPointer<TfrmSetDisch> frmSetDisch;
    QPointer<TBattDisch> BattDisch;
    QPointer<TfrmDataSetCheck> frmDataSetCheck;
    QPointer<TfrmShow> frmShow;
    QPointer<TfrmRecControl> frmRecControl;
    QPointer<TfrmSetTime> frmSetTime;
};

} // namespace kalv::monitor

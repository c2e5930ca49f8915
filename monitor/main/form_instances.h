#pragma once
// One instance variable per form class, named after its form. A button that
// opens a dialog stores its new instance here; earlier instances live on,
// hidden, until the program ends (they are children of the main form). The
// pointers are guarded: one whose form is gone reads as null.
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

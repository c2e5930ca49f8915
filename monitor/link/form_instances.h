#pragma once
// One instance variable per form class, named after its form. A button that
// opens a dialog stores its new instance here; earlier instances live on,
// hidden, until the program ends (they are children of the main form).
namespace kalv::monitor {

class TfrmComPort;
class TfrmSetting;
class TfrmInitial;
class TfrmADSetting;
class TfrmAlarm;
class TfrmSetDate;
class TForm1;
class TfrmHistory;
class TfrmHistList;
class TfrmSetControl;
class TfrmSetDisch;
class TBattDisch;
class TfrmDataSetCheck;
class TfrmShow;
class TfrmRecControl;
class TfrmSetTime;

struct FormInstances {
    TfrmComPort* frmComPort = nullptr;
    TfrmSetting* frmSetting = nullptr;
    TfrmInitial* frmInitial = nullptr;
    TfrmADSetting* frmADSetting = nullptr;
    TfrmAlarm* frmAlarm = nullptr;
    TfrmSetDate* frmSetDate = nullptr;
    TForm1* Form1 = nullptr;
    TfrmHistory* frmHistory = nullptr;
    TfrmHistList* frmHistList = nullptr;
    TfrmSetControl* frmSetControl = nullptr;
    TfrmSetDisch* frmSetDisch = nullptr;
    TBattDisch* BattDisch = nullptr;
    TfrmDataSetCheck* frmDataSetCheck = nullptr;
    TfrmShow* frmShow = nullptr;
    TfrmRecControl* frmRecControl = nullptr;
    TfrmSetTime* frmSetTime = nullptr;
};

} // namespace kalv::monitor

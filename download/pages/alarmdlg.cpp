#include "download/pages/alarmdlg.h"

#include "download/pages/list_cells_widget.h"
#include "platform/message_box.h"
#include "ui_alarmdlg.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace kalv::download {

namespace {

const char* const kBoxTitle = "KALV_2730C_Download";

bool IsEnterOrEscape(const QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

} // namespace

CAlarmDlg::CAlarmDlg(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::CAlarmDlg>()) {
    ui_->setupUi(this);
    connect(ui_->btnReadHistory, &QPushButton::clicked, this, &CAlarmDlg::OnBnClickedReadHistory);
    connect(ui_->btnClearHistory, &QPushButton::clicked, this, &CAlarmDlg::OnBnClickedClearHistory);
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    InitListCtrl();
}

CAlarmDlg::~CAlarmDlg() = default;

void CAlarmDlg::InitListCtrl() {
    ui_->listHistory->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ui_->listHistory->setColumnWidth(0, 50);
    ui_->listHistory->setColumnWidth(1, 100);
    ui_->listHistory->setColumnWidth(2, 300);
}

bool CAlarmDlg::eventFilter(QObject* watched, QEvent* event) {
    if (IsEnterOrEscape(event))
        return true;
    return QWidget::eventFilter(watched, event);
}

void CAlarmDlg::OnBnClickedReadHistory() {
    startSession(AlarmMode::Read);
}

void CAlarmDlg::OnBnClickedClearHistory() {
    startSession(AlarmMode::Clear);
}

void CAlarmDlg::startSession(AlarmMode) {
    if (m_bThreadBusy)
        return;
}

void CAlarmDlg::setButtonsEnabled(bool enabled) {
    ui_->btnReadHistory->setEnabled(enabled);
    ui_->btnClearHistory->setEnabled(enabled);
}

void CAlarmDlg::showEffects(const AlarmEffects& fx) {
    if (fx.countText)
        ui_->lblCount->setText(*fx.countText);
    if (fx.rowCount)
        resizeList(*fx.rowCount);
    if (fx.scanningText)
        ui_->lblScanning->setText(*fx.scanningText);
    if (fx.row && fx.row->row < ui_->listHistory->rowCount()) {
        SetCell(*ui_->listHistory, fx.row->row, 0, fx.row->index);
        SetCell(*ui_->listHistory, fx.row->row, 1, fx.row->date);
        SetCell(*ui_->listHistory, fx.row->row, 2, fx.row->alarm);
        FitColumnTo(*ui_->listHistory, 1, fx.row->date);
        FitColumnTo(*ui_->listHistory, 2, fx.row->alarm);
    }
    if (fx.message)
        showBox(this, BoxKind::Information, QString::fromLatin1(kBoxTitle), *fx.message);
}

void CAlarmDlg::resizeList(std::size_t rows) {
    QTableWidget* list = ui_->listHistory;
    // The rows of a scan are made in one go, with the list's updates held.
    list->setUpdatesEnabled(false);
    const ListResize resize = GrowAtEndShrinkFromTop(std::size_t(list->rowCount()), rows);
    for (std::size_t i = 0; i < resize.removeFromTop; ++i)
        list->removeRow(0);
    list->setRowCount(list->rowCount() + int(resize.appendAtEnd));
    list->setUpdatesEnabled(true);
}

void CAlarmDlg::onWorkerEnded() {
    m_bThreadBusy = false;
    setButtonsEnabled(true);
}

} // namespace kalv::download

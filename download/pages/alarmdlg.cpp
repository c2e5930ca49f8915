/*
 * The alarm-history page, with its own PageWorker and busy flag. Each button press takes the
 * device link and runs an AlarmHistorySession on worker_. The session's list changes are posted
 * back to the GUI thread through queued invokeMethod calls, while field texts and boxes arrive as
 * worker signals. The finished signal clears the flag and enables the buttons again.
 */
#include "download/pages/alarmdlg.h"

#include "download/dialog/link_choice.h"
#include "download/dialog/swallowed_key_widget.h"
#include "download/pages/list_cells_widget.h"
#include "download/pages/page_fields_widget.h"
#include "ui_alarmdlg.h"

#include <QHeaderView>

namespace kalv::download {

CAlarmDlg::CAlarmDlg(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::CAlarmDlg>()) {
    ui_->setupUi(this);
    connect(ui_->btnReadHistory, &QPushButton::clicked, this, &CAlarmDlg::OnBnClickedReadHistory);
    connect(ui_->btnClearHistory, &QPushButton::clicked, this, &CAlarmDlg::OnBnClickedClearHistory);
    connect(&worker_, &PageWorker::fieldText, this,
            [this](const QString& name, const QString& text) { ShowFieldText(*this, name, text); });
    connect(&worker_, &PageWorker::messageBox, this,
            [this](bool error, const QString& text, bool blocking) {
                ShowWorkerMessage(*this, worker_, error, text, blocking);
            });
    connect(&worker_, &PageWorker::finished, this, &CAlarmDlg::onWorkerEnded);
    installEventFilter(this);
    InitListCtrl();
}

CAlarmDlg::~CAlarmDlg() {
    // This ends any running session and then waits for the worker's thread, so no session outlives
    // the page whose list it posts to.
    worker_.endSession();
    worker_.join();
}

void CAlarmDlg::InitListCtrl() {
    ui_->listHistory->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ui_->listHistory->setColumnWidth(0, 50);
    ui_->listHistory->setColumnWidth(1, 100);
    ui_->listHistory->setColumnWidth(2, 300);
}

bool CAlarmDlg::eventFilter(QObject* watched, QEvent* event) {
    if (IsSwallowedKey(event))
        return true;
    return QWidget::eventFilter(watched, event);
}

void CAlarmDlg::OnBnClickedReadHistory() {
    startSession(AlarmMode::Read);
}

void CAlarmDlg::OnBnClickedClearHistory() {
    startSession(AlarmMode::Clear);
}

void CAlarmDlg::startSession(AlarmMode mode) {
    // A press while a session runs is ignored.
    if (m_bThreadBusy)
        return;
    // The link is taken on the GUI thread, and the worker's lambda gets a copy of it.
    const DeviceLink link = TakeDeviceLink(link_);
    // The flag is set before the worker starts and is cleared only in onWorkerEnded.
    m_bThreadBusy = true;
    setButtonsEnabled(false);
    worker_.start([this, link, mode](PageWorker& w) {
        // This callback runs on the worker thread. The queued invokeMethod moves the change into a
        // call on the GUI thread, which relies on the destructor joining the worker before this
        // page goes.
        AlarmHistorySession session(mode, LinkName(link), [this](AlarmListChange change) {
            QMetaObject::invokeMethod(
                this, [this, change = std::move(change)] { showListChange(change); },
                Qt::QueuedConnection);
        });
        return int(RunSettingsSession(link, session, w));
    });
}

void CAlarmDlg::setButtonsEnabled(bool enabled) {
    ui_->btnReadHistory->setEnabled(enabled);
    ui_->btnClearHistory->setEnabled(enabled);
}

void CAlarmDlg::showListChange(const AlarmListChange& change) {
    if (change.rowCount)
        resizeList(*change.rowCount);
    // A row whose index lies beyond the list's current rows is not written.
    if (change.row && change.row->row < ui_->listHistory->rowCount()) {
        QTableWidget& list = *ui_->listHistory;
        SetCell(list, change.row->row, 0, change.row->index);
        SetCell(list, change.row->row, 1, change.row->date);
        SetCell(list, change.row->row, 2, change.row->alarm);
        // The date and alarm columns are fitted to each filled row's texts.
        FitColumnTo(list, 1, change.row->date);
        FitColumnTo(list, 2, change.row->alarm);
    }
}

void CAlarmDlg::resizeList(std::size_t rows) {
    QTableWidget* list = ui_->listHistory;
    // The rows of a scan are made in one go, with the list's updates held.
    list->setUpdatesEnabled(false);
    // The list shrinks from the top and grows at the end, as in the other resize of this list.
    const ListResize resize = GrowAtEndShrinkFromTop(std::size_t(list->rowCount()), rows);
    for (std::size_t i = 0; i < resize.removeFromTop; ++i)
        list->removeRow(0);
    list->setRowCount(list->rowCount() + int(resize.appendAtEnd));
    list->setUpdatesEnabled(true);
}

void CAlarmDlg::onWorkerEnded() {
    // The flag is cleared when the worker's finished signal arrives, so a new press can start a
    // session.
    m_bThreadBusy = false;
    setButtonsEnabled(true);
    emit sessionEnded();
}

} // namespace kalv::download

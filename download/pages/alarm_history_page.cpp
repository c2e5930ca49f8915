/*
 * The alarm-history page, built on a PageSide. Each button press starts a session on side_'s
 * worker unless one is already running, and the buttons stay disabled until side_ reports that it
 * ended. The worker's rowsChanged reports arrive at showListChange, which resizes the list first
 * and then fills cells. The page filters its own events to drop Enter and Escape.
 */
#include "download/pages/alarm_history_page.h"

#include "download/link/swallowed_key.h"
#include "download/pages/alarm_session.h"
#include "download/pages/list_cells.h"
#include "download/pages/list_resize.h"
#include "ui_alarm_history_page.h"

#include <QHeaderView>

namespace kalv::download {

CAlarmDlg::CAlarmDlg(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::CAlarmDlg>()) {
    ui_->setupUi(this);
    connect(ui_->btnReadHistory, &QPushButton::clicked, this, &CAlarmDlg::OnBnClickedReadHistory);
    connect(ui_->btnClearHistory, &QPushButton::clicked, this, &CAlarmDlg::OnBnClickedClearHistory);
    // Row changes come from the worker as signals, so the list is only touched on the GUI thread.
    connect(&side_.worker(), &PageWorker::rowsChanged, this, &CAlarmDlg::showListChange);
    connect(&side_, &PageSide::ended, this, &CAlarmDlg::onWorkerEnded);
    installEventFilter(this);
    InitListCtrl();
}

// The side ends a running session and joins its worker.
CAlarmDlg::~CAlarmDlg() = default;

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
    if (side_.threadBusy())
        return;
    setButtonsEnabled(false);
    // The lambda runs on the worker thread; it captures copies of the link and the mode, not the
    // page.
    side_.start(
        [link = side_.link(), mode](PageWorker& w) { return AlarmThreadProc(link, mode, w); });
}

void CAlarmDlg::setButtonsEnabled(bool enabled) {
    ui_->btnReadHistory->setEnabled(enabled);
    ui_->btnClearHistory->setEnabled(enabled);
}

void CAlarmDlg::showListChange(const SessionRows& change) {
    QTableWidget& list = *ui_->listHistory;
    // The resize comes before SetCells so that the row being filled already exists.
    if (change.rowCount)
        resizeList(*change.rowCount);
    SetCells(list, change);
    // A row that was filled widens the date and alarm columns to its texts.
    if (change.cells.size() == 1 && change.firstRow < list.rowCount()) {
        // QStringList::value returns an empty string for a missing cell, so a short row does not
        // index out of range.
        FitColumnTo(list, 1, change.cells[0].value(1));
        FitColumnTo(list, 2, change.cells[0].value(2));
    }
}

void CAlarmDlg::resizeList(std::size_t rows) {
    QTableWidget* list = ui_->listHistory;
    // The rows of a scan are made in one go, with the list's updates held.
    list->setUpdatesEnabled(false);
    // The list shrinks from the top and grows at the end: for example, 5 rows brought to 3 drops
    // rows 0 and 1.
    const ListResize resize = GrowAtEndShrinkFromTop(std::size_t(list->rowCount()), rows);
    for (std::size_t i = 0; i < resize.removeFromTop; ++i)
        list->removeRow(0);
    list->setRowCount(list->rowCount() + int(resize.appendAtEnd));
    list->setUpdatesEnabled(true);
}

void CAlarmDlg::onWorkerEnded() {
    // This is the only place the buttons are enabled again.
    setButtonsEnabled(true);
    emit sessionEnded();
}

} // namespace kalv::download

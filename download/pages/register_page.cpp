/*
 * Runs the register page on the GUI thread: READ START hands a worker the link and the write slot,
 * READ STOP asks it to stop, and a double-click on the result list turns a row into a register
 * write. The worker reads the three edits from inputs that every textChanged republishes, and its
 * rows come back through rowsChanged to showRows. A write accepted in the dialog waits in writes_
 * until the worker takes it, and the worker is woken so it does not wait for the next read. When
 * the worker ends, the buttons and the busy state go back to idle.
 */
#include "download/pages/register_page.h"

#include "download/link/link_choice.h"
#include "download/link/swallowed_key.h"
#include "download/pages/list_cells.h"
#include "download/pages/list_resize.h"
#include "download/pages/register_session.h"
#include "download/pages/write_value_dialog.h"
#include "ui_register_page.h"

#include <QHeaderView>

namespace kalv::download {

namespace {

// Gives the typed value only when the dialog ends Accepted; any other end gives nullopt, so no
// write is requested.
std::optional<std::uint32_t> RunSetParaDlg(QWidget* parent, std::uint32_t address,
                                           std::uint32_t value) {
    CSetParaDlg dlg(parent);
    dlg.SetAddress(address);
    dlg.SetValue(value);
    if (dlg.DoModal() != QDialog::Accepted)
        return std::nullopt;
    return dlg.GetValue();
}

} // namespace

CParameterDlg::CParameterDlg(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::CParameterDlg>()) {
    ui_->setupUi(this);
    // Kept as a replaceable function so setWriteValueDialog can put something else in place of the
    // modal dialog; by default it opens CSetParaDlg over this page.
    writeValueDialog_ = [this](std::uint32_t address, std::uint32_t value) {
        return RunSetParaDlg(this, address, value);
    };
    connect(ui_->btnReadStart, &QPushButton::clicked, this, &CParameterDlg::OnBnClickedReadStart);
    connect(ui_->btnReadStop, &QPushButton::clicked, this, &CParameterDlg::OnBnClickedReadStop);
    connect(ui_->listResult, &QTableWidget::cellDoubleClicked, this,
            &CParameterDlg::OnNMDblclkResultList);
    // Each edit's text reaches the worker under its object name, which must equal kPeriodEdit,
    // kAddressEdit or kQuantityEdit for the session to find it. InitControls runs after these
    // connects, so any text it changes is published as well.
    for (QLineEdit* edit : {ui_->editReadPeriod, ui_->editReadAddress, ui_->editQuantity})
        connect(edit, &QLineEdit::textChanged, this,
                [this, edit](const QString& text) { publishEdit(edit->objectName(), text); });
    connect(&side_.worker(), &PageWorker::rowsChanged, this, &CParameterDlg::showRows);
    connect(&side_, &PageSide::busyStateChanged, this, &CParameterDlg::busyStateChanged);
    connect(&side_, &PageSide::ended, this, &CParameterDlg::onWorkerEnded);
    // The page filters its own events, so keys that IsSwallowedKey picks are dropped before they
    // reach it.
    installEventFilter(this);
    InitControls();
}

// The side stops the polling, joins its worker and leaves the busy state idle.
CParameterDlg::~CParameterDlg() = default;

void CParameterDlg::InitControls() {
    ui_->editReadPeriod->setText(QStringLiteral("100"));
    ui_->editReadPeriod->setEnabled(true);
    ui_->editReadAddress->setText(QStringLiteral("0x01"));
    ui_->editQuantity->setText(QStringLiteral("1"));
    setReadButtons(false);
    QHeaderView* header = ui_->listResult->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ui_->listResult->setColumnWidth(0, 150);
    ui_->listResult->setColumnWidth(1, 150);
    ui_->listResult->setColumnWidth(2, 120);
    ui_->editStatus->clear();
}

void CParameterDlg::publishEdit(const QString& name, const QString& text) {
    side_.worker().setInput(name, text);
}

void CParameterDlg::setReadButtons(bool polling) {
    ui_->btnReadStart->setEnabled(!polling);
    ui_->btnReadStop->setEnabled(polling);
}

bool CParameterDlg::eventFilter(QObject* watched, QEvent* event) {
    if (IsSwallowedKey(event))
        return true;
    return QWidget::eventFilter(watched, event);
}

void CParameterDlg::OnBnClickedReadStart() {
    // A second click while a worker runs does nothing.
    if (side_.threadBusy())
        return;
    // Drops a write accepted while no polling ran, so it cannot go out at the start of this run.
    writes_.clear();
    const DeviceLink link = side_.link();
    setReadButtons(true);
    side_.setBusy(link.lan ? BusyMonitorLan : BusyMonitorSerial);
    // The link is captured by value and the write slot by reference; this works because side_ is
    // declared last and joins the worker before writes_ is destroyed.
    side_.start(
        [&writes = writes_, link](PageWorker& w) { return MonitorThreadProc(link, writes, w); });
}

void CParameterDlg::OnBnClickedReadStop() {
    // Only asks for the stop; the buttons and the busy state are reset in onWorkerEnded once the
    // worker has ended.
    side_.worker().requestStop();
}

void CParameterDlg::OnNMDblclkResultList() {
    QTableWidget* list = ui_->listResult;
    const int row = list->currentRow();
    // With no current row (-1) or a missing address or value cell, RowWriteTarget gets false and
    // returns nothing, so no dialog opens.
    const bool selected = row >= 0 && list->item(row, 0) && list->item(row, 1);
    const auto target = RowWriteTarget(selected, selected ? list->item(row, 0)->text() : QString(),
                                       selected ? list->item(row, 1)->text() : QString());
    if (!target)
        return;
    if (const auto value = writeValueDialog_(target->address, target->value)) {
        writes_.requestWrite({target->address, *value});
        side_.worker().wake(); // its wait may last until the next read
    }
}

void CParameterDlg::showRows(const SessionRows& rows) {
    QTableWidget* list = ui_->listResult;
    // Rows are inserted and removed only at index 0, as the resize plan says, before SetCells
    // rewrites every cell.
    if (rows.rowCount) {
        const ListResize resize =
            GrowAtTopShrinkFromTop(std::size_t(list->rowCount()), *rows.rowCount);
        for (std::size_t i = 0; i < resize.insertAtTop; ++i)
            list->insertRow(0);
        for (std::size_t i = 0; i < resize.removeFromTop; ++i)
            list->removeRow(0);
    }
    SetCells(*list, rows);
}

void CParameterDlg::onWorkerEnded() {
    setReadButtons(false);
    side_.setBusy(BusyIdle);
}

} // namespace kalv::download

/*
 * Connects the history dialog to the monitor session. The session's history steps and 'H' replies
 * are turned by free functions into HistoryEffects, and apply carries those effects out on the
 * grid model, the timer, the title, the buttons and message boxes. Button clicks take the same
 * path, through handlers that read the session state and return effects. The session callbacks
 * hold the form through a QPointer, so a destroyed form ignores them. The window manager's close
 * is routed to the Close handler, and done runs the close effects once and hands the lent acronym
 * list back to its owner.
 */
#include "monitor/forms/history_form.h"

#include "monitor/forms/history_export.h"
#include "monitor/link/monitor_session.h"
#include "monitor/view/form_keys.h"
#include "monitor/view/form_look.h"
#include "monitor/view/modal_form.h"
#include "platform/message_box.h"
#include "platform/settings.h"
#include "ui_history_form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <array>

namespace kalv::monitor {

namespace {

// Starting pixel width of each grid column, in column order; widenToFit only ever widens a column
// beyond these.
constexpr std::array<int, kHistoryColumns> kColumnWidths{
    30, 73, 54, 46, 44, 42, 48, 49, 48, 46, 42, 28, 26, 25, 26, 30, 30, 30,
    30, 98, 27, 26, 25, 27, 26, 26, 27, 30, 30, 30, 30, 27, 37, 35, 36, 36};

// Room beside a cell's text: the grid lines and the cell's margins.
constexpr int kCellPadding = 8;

// Gives the message box title for each kind; the empty title covers a value outside the four
// listed kinds.
QString boxTitle(BoxKind kind) {
    switch (kind) {
    case BoxKind::Information:
        return QStringLiteral("Information");
    case BoxKind::Warning:
        return QStringLiteral("Warning");
    case BoxKind::Error:
        return QStringLiteral("Error");
    case BoxKind::Question:
        return QStringLiteral("Confirm");
    }
    return {};
}

} // namespace

TfrmHistory::TfrmHistory(MonitorSession& session, QWidget* parent,
                         std::function<QWidget*()> acronymList)
    : QDialog(parent), session_(session), acronymList_(std::move(acronymList)),
      ui_(std::make_unique<Ui::TfrmHistory>()), grid_(this) {
    ui_->setupUi(this);
    applyFormLook(this);
    setFormKeys(*this);
    // Minimise and maximise, no close box: the form closes through Close.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowMinMaxButtonsHint);
    // Standard style icons supply the buttons' glyphs, so they follow the current style.
    const std::pair<QToolButton*, QStyle::StandardPixmap> glyphs[] = {
        {ui_->bbtFileSave, QStyle::SP_DialogSaveButton},
        {ui_->bbtFileOpen, QStyle::SP_DialogOpenButton},
        {ui_->bbtReqStop, QStyle::SP_MediaStop},
        {ui_->bbtNewInfo, QStyle::SP_BrowserReload},
        {ui_->bbtClose, QStyle::SP_DialogCloseButton}};
    for (const auto& [button, glyph] : glyphs)
        button->setIcon(style()->standardIcon(glyph));
    QTableView* view = ui_->StringGrid1;
    view->setModel(&grid_);
    view->setRowHidden(0, true); // row 0 is shown as the header, which stays in view
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(20);
    view->horizontalHeader()->setFont(view->font());
    view->horizontalHeader()->setMinimumSectionSize(20);
    // Each column starts at its fixed width and is then widened if its header text needs more
    // room.
    for (int c = 0; c < kHistoryColumns; ++c) {
        view->setColumnWidth(c, kColumnWidths[c]);
        widenToFit(c, HistoryGrid::headers()[c]);
    }
    // Only single-cell changes widen a column. setCell emits one cell, while clearRows emits a
    // whole range, which this skips, so clearing never resizes anything and columns never narrow.
    connect(&grid_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& first, const QModelIndex& last) {
                if (first == last)
                    widenToFit(first.column(), grid_.cell(first.row(), first.column()));
            });
    const std::pair<QToolButton*, void (TfrmHistory::*)()> bindings[] = {
        {ui_->bbtReqStop, &TfrmHistory::bbtReqStopClick},
        {ui_->bbtNewInfo, &TfrmHistory::bbtNewInfoClick},
        {ui_->bbtClose, &TfrmHistory::bbtCloseClick},
        {ui_->bbtFileSave, &TfrmHistory::bbtFileSaveClick},
        {ui_->bbtFileOpen, &TfrmHistory::bbtFileOpenClick},
        {ui_->BitBtn2, &TfrmHistory::BitBtn2Click}};
    for (const auto& [button, handler] : bindings)
        connect(button, &QToolButton::clicked, this, handler);
    // The session keeps these callbacks after the form may be gone. The QPointer turns null when
    // the form is destroyed, so a late step or record is dropped instead of reaching a deleted
    // form.
    const QPointer<TfrmHistory> self(this);
    session_.setHistoryStep([self] {
        if (self)
            self->History_polling();
    });
    session_.setReplyHandler('H', [self](const Reply& reply) {
        if (self)
            self->History_Display(reply);
    });
    // A form that was closed meanwhile has nothing left to show.
    session_.setHistoryView([self](const HistoryEffects& effects) {
        if (self && self->isVisible())
            self->apply(effects);
    });
    // Runs the creation and activation handlers once at construction, so the buttons get their
    // first states and row 0 holds the headers before the form is shown.
    FormCreate();
    FormActivate();
}

TfrmHistory::~TfrmHistory() = default;

void TfrmHistory::FormCreate() {
    setButtons(historyFormCreateButtons());
}

void TfrmHistory::FormActivate() {
    grid_.writeHeaders();
}

// Every activation of the window rewrites the headers. setCell leaves unchanged texts alone, so a
// repeat emits no change signals.
bool TfrmHistory::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(event);
}

// A button whose state is nullopt keeps its present enabled state; only given states are applied.
void TfrmHistory::setButtons(const HistoryButtons& b) {
    const std::pair<QToolButton*, std::optional<bool>> states[] = {
        {ui_->bbtReqStop, b.bbtReqStop},
        {ui_->bbtNewInfo, b.bbtNewInfo},
        {ui_->bbtClose, b.bbtClose},
        {ui_->bbtFileSave, b.bbtFileSave},
        {ui_->bbtFileOpen, b.bbtFileOpen}};
    for (const auto& [button, enabled] : states) {
        if (enabled)
            button->setEnabled(*enabled);
    }
}

// The columns keep their widths unless a text needs more in the face at hand.
void TfrmHistory::widenToFit(int column, const QString& text) {
    QTableView* view = ui_->StringGrid1;
    // Needed width is the text's advance in the grid's font plus the padding. For example, a
    // 90-pixel text needs 98, so a 73-pixel column is widened to 98 and a 120-pixel one stays.
    const int needed = view->fontMetrics().horizontalAdvance(text) + kCellPadding;
    if (needed > view->columnWidth(column))
        view->setColumnWidth(column, needed);
}

void TfrmHistory::scrollToFirstRecord() {
    ui_->StringGrid1->verticalScrollBar()->setValue(0);
    ui_->StringGrid1->horizontalScrollBar()->setValue(0);
}

void TfrmHistory::History_polling() {
    HistoryEffects step = monitor::History_polling(session_.state());
    // When a step has a frame to send and the session fails to send it, the step is replaced by
    // the send-failure effects. The original step's caption is kept, so the title is still set.
    if (step.send && !session_.sendFrame(*step.send)) {
        HistoryEffects failed = History_sendFailed(session_.state());
        failed.stepCaption = step.stepCaption;
        step = std::move(failed);
    }
    apply(step);
}

void TfrmHistory::History_Display(const Reply& reply) {
    const HistoryEffects record = monitor::History_Display(session_.state(), reply.ReplyData);
    apply(record);
    // The record's effects are applied first; an error is then also reported to the session under
    // the 'H' reply kind.
    if (record.error)
        session_.reportRecordError('H', *record.error);
}

// Effects are applied in a fixed order: timer, title, clearing, cells, box, buttons, file name,
// and closing last. A box is therefore shown and the buttons are set before the form closes.
void TfrmHistory::apply(const HistoryEffects& e) {
    // timer1 has three states: true starts the timer, false stops it, nullopt leaves it as it is.
    if (e.timer1 && *e.timer1)
        session_.startTimer1();
    else if (e.timer1)
        session_.stopTimer1();
    // A step caption only sets the fixed title and scrolls back; the caption's own value is not
    // read here.
    if (e.stepCaption) {
        setWindowTitle(QStringLiteral("Alarm History Data"));
        scrollToFirstRecord();
    }
    if (e.clearRowsTo) {
        // Clearing starts at row 1 so the headers in row 0 stay; the grid clamps the upper bound.
        grid_.clearRows(1, *e.clearRowsTo);
        scrollToFirstRecord();
    }
    // Every cell of one effect goes into the same row, e.row.
    for (const auto& [column, text] : e.cells)
        grid_.setCell(e.row, column, text);
    if (e.box)
        showBox(this, e.box->kind, boxTitle(e.box->kind), e.box->text);
    if (e.buttons)
        setButtons(*e.buttons);
    if (e.clearFileName)
        ui_->edtFileName->clear();
    if (e.closeForm)
        done(QDialog::Rejected);
}

void TfrmHistory::bbtReqStopClick() {
    apply(monitor::bbtReqStopClick(session_.state()));
}

void TfrmHistory::bbtNewInfoClick() {
    apply(monitor::bbtNewInfoClick(session_.state()));
}

void TfrmHistory::bbtCloseClick() {
    apply(monitor::bbtCloseClick(session_.state()));
}

// closing_ stops re-entry. The close effects may ask to close the form, which calls done again,
// and that inner call goes straight to QDialog::done. The flag is reset afterwards so the form can
// be shown and closed again.
void TfrmHistory::done(int result) {
    if (!closing_) {
        closing_ = true;
        apply(historyFormClose(session_.state()));
        giveBackAcronymList();
    }
    QDialog::done(result);
    closing_ = false;
}

void TfrmHistory::closeEvent(QCloseEvent* event) {
    // The window manager's close is refused and handed to the Close handler, whose effects decide
    // whether the form closes through done.
    event->ignore();
    bbtCloseClick();
}

void TfrmHistory::bbtFileSaveClick() {
    // The export time is kept for ExportTime and names the workbook by hour and minute, so two
    // saves within one minute pick the same path.
    ExportTime_ = session_.clock().now().time();
    const Settings settings;
    const QString folder = historyExportFolder(
        settings.historyExportFolder(), QCoreApplication::applicationDirPath(), QDir::homePath());
    const QString path = historyWorkbookPath(folder, ExportTime_);
    // An existing workbook is replaced only after a Yes; any other answer writes nothing. When no
    // file exists, nothing is asked.
    if (QFileInfo::exists(path) && showBox(this, BoxKind::Question, boxTitle(BoxKind::Question),
                                           historyReplaceQuestion(path)) != BoxAnswer::Yes)
        return;
    // A returned message is a failure and is shown as a warning; nullopt means the file is in
    // place, and the saved message is shown.
    if (const auto failure = writeHistoryWorkbook(grid_, session_.state().HistoryIndex, path))
        showBox(this, BoxKind::Warning, boxTitle(BoxKind::Warning), *failure);
    else
        showBox(this, BoxKind::Information, boxTitle(BoxKind::Information), historySavedText(path));
}

QString TfrmHistory::chooseTextFile() {
    // A chooser set through setFileChooser replaces the dialog entirely.
    if (chooseFile_)
        return chooseFile_();
    QFileDialog OpenDialog1(this);
    OpenDialog1.setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1.setFileMode(QFileDialog::ExistingFile);
    OpenDialog1.setDefaultSuffix(QStringLiteral("TXT"));
    OpenDialog1.setNameFilter(QString::fromUtf8(" 데이터 파일 (*.txt)"));
    // An empty string means nothing was chosen: the dialog was cancelled or returned no file.
    if (execModal(OpenDialog1) != QDialog::Accepted || OpenDialog1.selectedFiles().isEmpty())
        return {};
    return OpenDialog1.selectedFiles().first();
}

void TfrmHistory::bbtFileOpenClick() {
    const QString file = chooseTextFile();
    if (file.isEmpty())
        return;
    // The viewer setting is read again at each click; a start failure's message is shown as a
    // warning.
    if (const auto failure = openInViewer(Settings().historyViewer(), file, startProgram_))
        showBox(this, BoxKind::Warning, boxTitle(BoxKind::Warning), *failure);
}

// The list window is lent to this form while it is open, since a modal form
// blocks every window but its own children.
void TfrmHistory::BitBtn2Click() {
    // Nothing happens when no list provider was given or the provider gives no window.
    QWidget* list = acronymList_ ? acronymList_() : nullptr;
    if (!list)
        return;
    // The previous parent is saved only when the list comes from elsewhere; a list already
    // parented here keeps the saved owner. Passing the window flags keeps the list a window of its
    // own.
    if (list->parentWidget() != this) {
        listOwner_ = list->parentWidget();
        list->setParent(this, list->windowFlags());
    }
    list->show();
    list->raise();
}

// Does nothing unless the list is still parented to this form.
void TfrmHistory::giveBackAcronymList() {
    QWidget* list = acronymList_ ? acronymList_() : nullptr;
    if (!list || list->parentWidget() != this)
        return;
    // Changing a widget's parent hides it in Qt. The visibility is therefore recorded first, and
    // the list is shown again under its owner if it was visible.
    const bool visible = list->isVisible();
    list->setParent(listOwner_, list->windowFlags());
    if (visible)
        list->show();
}

} // namespace kalv::monitor

#include "monitor/forms/frozen_column_widget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>

namespace kalv::monitor {

FrozenColumnTable::FrozenColumnTable(QWidget* parent)
    : QTableView(parent), frozen_(new QTableView(this)) {
    frozen_->setObjectName(QStringLiteral("frozenColumn"));
    frozen_->setFocusPolicy(Qt::NoFocus);
    frozen_->setFrameShape(QFrame::NoFrame);
    frozen_->setEditTriggers(NoEditTriggers);
    frozen_->verticalHeader()->hide();
    frozen_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->stackUnder(frozen_);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) {
                if (column == 0) {
                    frozen_->setColumnWidth(0, width);
                    placeFrozenView();
                }
            });
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int row, int, int height) { followRow(row, height); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &FrozenColumnTable::followScroll);
    // The fixed column's range may follow a change of rows later than the table's.
    connect(frozen_->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            &FrozenColumnTable::followScroll);
    // The table alone scrolls; the fixed column only follows it, and a wheel
    // turned over the fixed column scrolls the table.
    connect(frozen_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (!followingScroll_)
            followScroll();
    });
    frozen_->setAutoScroll(false);
    frozen_->viewport()->installEventFilter(this);
    horizontalHeader()->installEventFilter(this);
    frozen_->hide();
}

FrozenColumnTable::~FrozenColumnTable() = default;

// The fixed column shows what the table shows, the way the table shows it.
void FrozenColumnTable::setModel(QAbstractItemModel* model) {
    for (const auto& link : modelLinks_)
        disconnect(link);
    modelLinks_.clear();
    QTableView::setModel(model);
    frozen_->setModel(model);
    frozen_->setSelectionModel(selectionModel());
    frozen_->setSelectionMode(selectionMode());
    frozen_->setSelectionBehavior(selectionBehavior());
    frozen_->setTextElideMode(textElideMode());
    frozen_->setVerticalScrollMode(verticalScrollMode());
    frozen_->setShowGrid(showGrid());
    frozen_->setVisible(model != nullptr);
    if (!model)
        return;
    followModel();
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved,
                        &QAbstractItemModel::columnsInserted, &QAbstractItemModel::columnsRemoved})
        modelLinks_.push_back(connect(model, signal, this, &FrozenColumnTable::followModel));
    modelLinks_.push_back(
        connect(model, &QAbstractItemModel::modelReset, this, &FrozenColumnTable::followModel));
    modelLinks_.push_back(
        connect(model, &QAbstractItemModel::layoutChanged, this, &FrozenColumnTable::followModel));
}

void FrozenColumnTable::followModel() {
    showOnlyFirstColumn();
    copyRows();
    placeFrozenView();
}

// A hidden row is one of no height.
void FrozenColumnTable::followRow(int row, int height) {
    frozen_->setRowHidden(row, height == 0);
    if (height > 0)
        frozen_->setRowHeight(row, height);
}

void FrozenColumnTable::copyRows() {
    QHeaderView* rows = verticalHeader();
    QHeaderView* frozenRows = frozen_->verticalHeader();
    frozenRows->setMinimumSectionSize(rows->minimumSectionSize());
    frozenRows->setDefaultSectionSize(rows->defaultSectionSize());
    const int count = model() ? model()->rowCount(rootIndex()) : 0;
    for (int row = 0; row < count; ++row)
        followRow(row, isRowHidden(row) ? 0 : rowHeight(row));
    followScroll();
}

// The fixed column takes the table's position, as far as its range allows
// until its rows are laid out.
void FrozenColumnTable::followScroll() {
    followingScroll_ = true;
    frozen_->verticalScrollBar()->setValue(verticalScrollBar()->value());
    followingScroll_ = false;
}

void FrozenColumnTable::showOnlyFirstColumn() {
    const int count = model() ? model()->columnCount(rootIndex()) : 0;
    for (int column = 1; column < count; ++column)
        frozen_->setColumnHidden(column, true);
    frozen_->setColumnWidth(0, columnWidth(0));
}

// Over the first column of the viewport, from the top of the header to the
// bottom of the viewport, so that its rows line up with the table's.
void FrozenColumnTable::placeFrozenView() {
    if (!frozen_)
        return;
    frozen_->horizontalHeader()->setHidden(horizontalHeader()->isHidden());
    const QRect area = viewport()->geometry();
    const int top = horizontalHeader()->isHidden() ? area.top() : horizontalHeader()->y();
    frozen_->setGeometry(area.left(), top, qMin(columnWidth(0), area.width()),
                         area.bottom() - top + 1);
}

void FrozenColumnTable::updateGeometries() {
    QTableView::updateGeometries();
    placeFrozenView();
}

bool FrozenColumnTable::eventFilter(QObject* watched, QEvent* event) {
    if (watched == horizontalHeader() && event->type() == QEvent::FontChange)
        frozen_->horizontalHeader()->setFont(horizontalHeader()->font());
    if (watched == frozen_->viewport() && event->type() == QEvent::Wheel) {
        QCoreApplication::sendEvent(viewport(), event);
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

// A cell of the first column is always in view sideways; another cell is
// brought out from under the fixed column when it lies beneath it.
void FrozenColumnTable::scrollTo(const QModelIndex& index, ScrollHint hint) {
    QScrollBar* sideways = horizontalScrollBar();
    const int kept = sideways->value();
    QTableView::scrollTo(index, hint);
    if (!index.isValid() || index.column() == 0) {
        sideways->setValue(kept);
        return;
    }
    const int hidden = columnWidth(0) - visualRect(index).left();
    if (hidden > 0)
        sideways->setValue(sideways->value() - hidden);
}

} // namespace kalv::monitor

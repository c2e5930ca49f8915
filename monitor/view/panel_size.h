#pragma once
// Panels whose text changes with almost every record get a fixed size: a
// widget of fixed size does not ask its layout to run again when its text
// changes, so such a change costs only the panel's own repaint.
#include <QSize>
#include <QStringList>

class QLabel;
class QWidget;

namespace kalv::monitor {

// Fixes a panel to the size that the widest of its texts needs, never below
// the form's minimum size nor below `atLeast` (the size its layout gave it,
// for a panel that shares its column with others). Each pattern stands for the
// texts it gives with every '0' replaced by one digit.
void fixToWidestText(QLabel* panel, const QStringList& patterns, QSize atLeast = {});
// Gives a panel fixed by fixToWidestText the form's minimum and maximum again.
void releaseFixedSize(QLabel* panel);
// Runs the layouts of a widget and of the widgets below it, outer ones first.
void layOutNow(QWidget* widget);

} // namespace kalv::monitor

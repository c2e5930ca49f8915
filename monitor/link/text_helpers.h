#pragma once
// Helpers that build and split the fixed-width texts of the link.
#include <QByteArray>
#include <QChar>
#include <QString>

namespace kalv::monitor {

// Takes the first count characters off the front of s and returns them
// (all of s when count reaches its length, nothing when count <= 0).
QByteArray CutHead(QByteArray& s, qsizetype count);

// Value zero-padded on the left to width; a negative value or one that
// already fills the width is its plain decimal text, never cut.
QString ZeroPad(int value, int width);

// A value held in tenths, shown with its unit character (C as " C").
QString FormatTenths(int value, QChar unit);

// A whole value shown with its unit character (C as " C").
QString FormatWithUnit(int value, QChar unit);

} // namespace kalv::monitor

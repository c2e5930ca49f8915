#pragma once
// Helper unit Serfunc: fixed-width texts of the frames.
#include <QByteArray>
#include <QString>

namespace kalv::monitor {

// The decimal text of Value right-aligned in Width characters, every blank of
// it then turned into 0 (so -5 in 3 gives "0-5"); never cut.
QString IntToZeroStr(int Value, int Width);

// Returns the first Count characters of S and removes them from S. A Count
// past the end takes what is there; 0 or below takes nothing.
QByteArray CutHead(QByteArray& S, int Count);
QString CutHead(QString& S, int Count);

} // namespace kalv::monitor

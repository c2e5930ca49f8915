#pragma once
// Display and payload texts of device values: zero-padded numbers and values
// in tenths with their unit. Results at the edges are part of the protocol
// and the display, so they follow the program's rules exactly.
#include <QString>

namespace kalv::monitor {

// Value zero-padded to Width digits; a negative value or one that already
// fills the width is its plain decimal text.
QString ZeroPad(int Value, int Width);

// A value in tenths with its unit ('C' is shown as " C").
QString FormatTenths(int Value, char Unit);

// A whole value with its unit ('C' is shown as " C").
QString FormatWithUnit(int Value, char Unit);

} // namespace kalv::monitor

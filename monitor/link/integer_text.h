#pragma once
// Integer conversion of received fields and typed texts.
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace kalv::monitor {

// Decimal: optional leading blanks, an optional sign, then one or more
// digits and nothing else; nullopt when the text is no such number or
// leaves the int range.
std::optional<int> decimalValue(QByteArrayView text);
std::optional<int> decimalValue(const QString& text);
// One or more hexadecimal digits of either case and nothing else.
std::optional<int> hexValue(QByteArrayView text);

// The platform's conversion error for a text that is not an integer.
QString notAnIntegerMessage(const QString& text);

} // namespace kalv::monitor

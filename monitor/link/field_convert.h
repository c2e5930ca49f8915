#pragma once
// The one integer conversion of the status records' fields. A decimal field
// is an optional sign followed by one or more digits and nothing else; a hex
// field is one or more hex digits of either case. Anything else (an empty or
// short field included) gives nullopt, which ends the decoding of the record
// at that field.
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace kalv::monitor {

std::optional<int> decimalField(QByteArrayView field);
std::optional<int> hexField(QByteArrayView field);

// What a decoder reports for a field that does not convert (the field's
// bytes read as UTF-8).
QString fieldErrorMessage(QByteArrayView field);

} // namespace kalv::monitor

#pragma once
// The one integer conversion of the status records' fields. A decimal field
// is an optional sign followed by one or more digits and nothing else; a hex
// field is one or more hex digits of either case. Anything else (an empty or
// short field included) is refused with FieldError, which ends the decoding
// of the record at that field.
#include <QByteArray>
#include <QByteArrayView>
#include <stdexcept>

namespace kalv::monitor {

class FieldError : public std::runtime_error {
public:
    explicit FieldError(QByteArrayView field);
};

int decimalField(QByteArrayView field);
int hexField(QByteArrayView field);

} // namespace kalv::monitor

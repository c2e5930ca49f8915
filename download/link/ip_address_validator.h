#pragma once
// The validator of the download tool's IPv4 address fields: a keystroke that
// would make a field other than 0 to 255 is refused, never changed.
#include "download/link/link_choice.h"

#include <QValidator>

namespace kalv::download {

class IpAddressValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        return IsIpAddressEntry(input) ? Acceptable : Invalid;
    }
};

} // namespace kalv::download

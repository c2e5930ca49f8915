#pragma once
// A text as a program shows it in the locale's character set: what the set
// lacks (an 'ä' under EUC-KR) comes back as the near letter it was written as.
// For comparing a program's messages, read back from that set, with a path.
#include "platform/process_locale.h"

#include <QString>

namespace kalv::test {

inline QString asTheLocaleWritesIt(const QString& text) {
    return fromLocaleCharset(toLocaleCharset(text)).value_or(text);
}

} // namespace kalv::test

#pragma once
// A byte string written as a list of byte values, for frames with control bytes.
#include <QByteArray>
#include <initializer_list>

namespace kalv::test {

inline QByteArray bytes(std::initializer_list<unsigned char> list) {
    QByteArray out;
    for (unsigned char c : list)
        out += char(c);
    return out;
}

} // namespace kalv::test

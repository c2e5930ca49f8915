#pragma once
// A byte string written as a list of byte values, for frames with control
// bytes; and repeatable pseudo-random image contents.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <vector>

namespace kalv::test {

inline QByteArray bytes(std::initializer_list<unsigned char> list) {
    QByteArray out;
    for (unsigned char c : list)
        out += char(c);
    return out;
}

// n bytes of a fixed pseudo-random sequence; the same seed gives the same bytes.
inline std::vector<std::uint8_t> randomBytes(std::size_t n, unsigned seed) {
    std::vector<std::uint8_t> v(n);
    std::mt19937 gen(seed);
    for (auto& b : v)
        b = std::uint8_t(gen());
    return v;
}

} // namespace kalv::test

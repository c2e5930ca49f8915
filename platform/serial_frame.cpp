/*
 * Builds frames and computes their checksum, the byte sum of letter and data modulo 256, from a
 * payload or from a received frame's inner bytes.
 */
#include "platform/serial_frame.h"

namespace kalv {

namespace {
int sumModulo256(QByteArrayView bytes) {
    unsigned sum = 0;
    for (char c : bytes)
        sum += static_cast<unsigned char>(c);
    return int(sum & 0xFF);
}
} // namespace

int TxChecksum(QByteArrayView payload) {
    return sumModulo256(payload);
}

int RxChecksum(QByteArrayView frame) {
    if (frame.size() < 4)
        return 0;
    // Skips STX and the final ETX and checksum: for a 6-byte frame, bytes 1 to 3.
    return sumModulo256(frame.sliced(1, frame.size() - 3));
}

QByteArray SerialFrame(QByteArrayView payload) {
    QByteArray frame;
    frame.reserve(payload.size() + 3);
    frame += STX;
    frame += payload;
    frame += ETX;
    frame += static_cast<char>(TxChecksum(payload));
    return frame;
}

bool payloadFitsFrame(QByteArrayView payload) {
    return !payload.contains(STX) && !payload.contains(ETX);
}

} // namespace kalv

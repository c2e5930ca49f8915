#pragma once
// The controller's serial frame, spoken by both programs: STX, letter, data, ETX, checksum byte
// (sum of letter and data modulo 256). No length field, address or escaping.
#include <QByteArray>
#include <QByteArrayView>

namespace kalv {

constexpr char STX = '\x02';
constexpr char ETX = '\x03';

// Sum of every byte of the payload modulo 256 (0 for an empty payload).
int TxChecksum(QByteArrayView payload);

// For a frame text STX .. ETX checksum: the sum of the characters from the
// second to the last but two (the letter and the data), modulo 256; 0 when
// the text has fewer than 4 characters.
int RxChecksum(QByteArrayView frame);

// STX, the payload (letter followed by data), ETX and the checksum.
QByteArray SerialFrame(QByteArrayView payload);

// A payload can travel in a frame only when it holds neither STX nor ETX.
bool payloadFitsFrame(QByteArrayView payload);

} // namespace kalv

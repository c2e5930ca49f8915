#include "download/pages/description_text.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

namespace kalv::download {

namespace {

// The Windows code page 949 (the extended Korean set); ICU's "CP949" is a
// different, older table.
constexpr const char* kCodePage = "windows-949";
constexpr char16_t kEscapeBase = 0xF700; // byte b (0x80..0xFF) is U+F700 + b

bool isEscape(char32_t c) {
    return c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF;
}

QByteArray encodeOne(QStringEncoder& encoder, const QString& character) {
    encoder.resetState();
    QByteArray bytes = encoder(character);
    if (encoder.hasError() || bytes.isEmpty())
        return QByteArrayLiteral("?");
    return bytes;
}

// The character of the two bytes when they form one that encodes back to
// the same two bytes; else an empty text.
QString decodePair(QStringDecoder& decoder, QStringEncoder& encoder, std::uint8_t lead,
                   std::uint8_t trail) {
    const char pair[2] = {char(lead), char(trail)};
    decoder.resetState();
    const QString text = decoder(QByteArrayView(pair, 2));
    if (decoder.hasError() || text.isEmpty() || text.toUcs4().size() != 1 ||
        isEscape(text.toUcs4().front()) || text.front() == QChar::ReplacementCharacter)
        return {};
    if (encodeOne(encoder, text) != QByteArrayView(pair, 2))
        return {};
    return text;
}

} // namespace

QString DecodeDescription(std::span<const std::uint8_t> bytes) {
    QStringDecoder decoder(kCodePage, QStringDecoder::Flag::Stateless);
    QStringEncoder encoder(kCodePage, QStringEncoder::Flag::Stateless);
    QString text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::uint8_t b = bytes[i];
        if (b < 0x80) {
            text += QChar(b);
            continue;
        }
        if (i + 1 < bytes.size() && decoder.isValid()) {
            const QString character = decodePair(decoder, encoder, b, bytes[i + 1]);
            if (!character.isEmpty()) {
                text += character;
                ++i;
                continue;
            }
        }
        text += QChar(char16_t(kEscapeBase + b));
    }
    return text;
}

QByteArray EncodeDescription(const QString& text, std::size_t maxBytes) {
    QStringEncoder encoder(kCodePage, QStringEncoder::Flag::Stateless);
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character outside the basic plane is two code units, encoded together.
        const qsizetype units = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, units);
        i += units - 1;
        const char32_t c = character.toUcs4().value(0);
        QByteArray bytes;
        if (c < 0x80)
            bytes = QByteArray(1, char(c));
        else if (isEscape(c))
            bytes = QByteArray(1, char(c - kEscapeBase));
        else
            bytes = encoder.isValid() ? encodeOne(encoder, character) : QByteArrayLiteral("?");
        if (std::size_t(out.size() + bytes.size()) > maxBytes)
            break;
        out += bytes;
    }
    return out;
}

} // namespace kalv::download

#include "platform/process_locale.h"

#include <clocale>

#ifndef Q_OS_UNIX
#include <QStringDecoder>
#endif

#ifdef Q_OS_UNIX
#include <cerrno>
#include <iconv.h>
#include <langinfo.h>
#endif

namespace kalv {

void keepCNumbers() {
    std::setlocale(LC_NUMERIC, "C");
}

#ifdef Q_OS_UNIX

namespace {

// The whole of bytes converted from one character set into another by iconv;
// nullopt at a sequence that is not valid in the first.
std::optional<QByteArray> converted(const QByteArray& bytes, const QByteArray& to,
                                    const char* from) {
    const iconv_t cd = iconv_open(to.constData(), from);
    if (cd == iconv_t(-1))
        return std::nullopt;
    QByteArray out;
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    bool valid = true;
    // The input, then the end of the output's shift state.
    for (bool ending = false; valid;) {
        char piece[256];
        char* at = piece;
        size_t room = sizeof piece;
        const size_t done =
            ending ? iconv(cd, nullptr, nullptr, &at, &room) : iconv(cd, &in, &inLeft, &at, &room);
        out.append(piece, qsizetype(at - piece));
        if (done == size_t(-1))
            valid = errno == E2BIG;
        else if (ending)
            break;
        else
            ending = true;
    }
    iconv_close(cd);
    return valid ? std::optional(out) : std::nullopt;
}

} // namespace

std::optional<QString> fromLocaleCharset(const QByteArray& bytes) {
    return fromCharset(bytes, nl_langinfo(CODESET));
}

std::optional<QString> fromCharset(const QByteArray& bytes, const QByteArray& charset) {
    const auto utf8 = converted(bytes, "UTF-8", charset.constData());
    if (!utf8)
        return std::nullopt;
    const QString text = QString::fromUtf8(*utf8);
    // A replacement character stands for a text that was lost before.
    if (text.contains(QChar::ReplacementCharacter))
        return std::nullopt;
    return text;
}

QByteArray toLocaleCharset(const QString& text) {
    // TRANSLIT: a character that the set lacks becomes a near one or '?'.
    const QByteArray charset = QByteArray(nl_langinfo(CODESET)) + "//TRANSLIT";
    return converted(text.toUtf8(), charset, "UTF-8").value_or(text.toUtf8());
}

QString localeCharsetName() {
    return QString::fromLatin1(nl_langinfo(CODESET));
}

#else

std::optional<QString> fromLocaleCharset(const QByteArray& bytes) {
    return QString::fromLocal8Bit(bytes);
}

std::optional<QString> fromCharset(const QByteArray& bytes, const QByteArray& charset) {
    QStringDecoder decoder(charset.constData());
    const QString text = decoder.isValid() ? QString(decoder(bytes)) : QString();
    if (!decoder.isValid() || decoder.hasError())
        return std::nullopt;
    return text;
}

QByteArray toLocaleCharset(const QString& text) {
    return text.toLocal8Bit();
}

QString localeCharsetName() {
    return QStringLiteral("the system's code page");
}

#endif

} // namespace kalv

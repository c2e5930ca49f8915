/*
 * Fixed-width helpers for frame texts: a number padded to a width with zeros, and cutting a
 * leading piece off a byte or character buffer.
 */
#include "monitor/link/serfunc.h"

namespace kalv::monitor {

QString IntToZeroStr(int Value, int Width) {
    QString text = QString::number(Value).rightJustified(Width > 0 ? Width : 0, u' ');
    text.replace(u' ', u'0');
    return text;
}

namespace {

template <typename Text> Text cutHead(Text& s, int count) {
    // A count of 0 or below leaves S unchanged.
    if (count <= 0)
        return Text();
    const Text head = s.left(count);
    s.remove(0, count);
    return head;
}

} // namespace

QByteArray CutHead(QByteArray& S, int Count) {
    return cutHead(S, Count);
}

QString CutHead(QString& S, int Count) {
    return cutHead(S, Count);
}

} // namespace kalv::monitor

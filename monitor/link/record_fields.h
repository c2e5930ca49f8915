#pragma once
// A record being cut into fixed-width fields from the front. The record is
// kept whole and a position moves through it, so cutting a field copies only
// the field, and a field that is only converted is not copied at all.
#include "monitor/link/field_convert.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <algorithm>

namespace kalv::monitor {

class RecordFields {
public:
    explicit RecordFields(QByteArray record) : record_(std::move(record)) {}

    // The next `width` characters (what is left when fewer; none for 0 or below).
    QByteArrayView view(int width) {
        const qsizetype n = std::clamp<qsizetype>(width, 0, record_.size() - at_);
        const QByteArrayView field(record_.constData() + at_, n);
        at_ += n;
        return field;
    }
    QByteArray cut(int width) { return view(width).toByteArray(); }
    QString text(int width) { return QString::fromLatin1(view(width)); }
    int decimal(int width) { return decimalField(view(width)); }
    int hex(int width) { return hexField(view(width)); }
    QByteArray rest() const { return record_.mid(at_); }

private:
    QByteArray record_;
    qsizetype at_ = 0;
};

} // namespace kalv::monitor

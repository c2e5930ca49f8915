#pragma once
// A record being cut into fixed-width fields from the front.
#include "monitor/link/field_convert.h"
#include "monitor/link/serfunc.h"

#include <QByteArray>
#include <QString>

namespace kalv::monitor {

class RecordFields {
public:
    explicit RecordFields(QByteArray record) : rest_(std::move(record)) {}

    QByteArray cut(int width) { return CutHead(rest_, width); }
    QString text(int width) { return QString::fromLatin1(cut(width)); }
    int decimal(int width) { return decimalField(cut(width)); }
    int hex(int width) { return hexField(cut(width)); }
    const QByteArray& rest() const { return rest_; }

private:
    QByteArray rest_;
};

} // namespace kalv::monitor

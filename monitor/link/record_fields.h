#pragma once
// A record being cut into fixed-width fields from the front. The record is
// kept whole and a position moves through it, so cutting a field copies only
// the field, and a field that is only converted is not copied at all.
//
// A number that does not convert comes back as nullopt and its message is
// kept (the first one only): the decoder stops at that field and reports it.
#include "monitor/link/field_convert.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <algorithm>
#include <optional>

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
    std::optional<int> decimal(int width) { return decimalOf(view(width)); }
    std::optional<int> hex(int width) {
        const QByteArrayView field = view(width);
        return noted(field, hexField(field));
    }
    // Converts a field already cut (or any text of the record).
    std::optional<int> decimalOf(QByteArrayView field) { return noted(field, decimalField(field)); }
    // Stores the next decimal field into `to`; false (and `to` untouched) when
    // it does not convert.
    template <typename Int> bool store(Int& to, int width) {
        const auto value = decimal(width);
        if (value)
            to = Int(*value);
        return value.has_value();
    }
    // Why the record stopped: the message of its first bad field, or a
    // decoder's own (set by fail); nullopt while every field converted.
    const std::optional<QString>& error() const { return error_; }
    bool fail(const QString& message) {
        if (!error_)
            error_ = message;
        return false;
    }
    QByteArray rest() const { return record_.mid(at_); }

private:
    std::optional<int> noted(QByteArrayView field, std::optional<int> value) {
        if (!value)
            fail(fieldErrorMessage(field));
        return value;
    }

    QByteArray record_;
    qsizetype at_ = 0;
    std::optional<QString> error_;
};

} // namespace kalv::monitor

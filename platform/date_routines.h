#pragma once
// Date routines: the PC's clock behind an interface, the user's date and time
// formats, and a date encoder that refuses dates that do not exist.
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>

namespace kalv {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// A clock that reads a fixed, settable time (tests).
class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime t) : t_(std::move(t)) {}
    QDateTime now() const override { return t_; }
    void set(QDateTime t) { t_ = std::move(t); }

private:
    QDateTime t_;
};

// The user's short-date format and long-time format (without time zone),
// or those of another locale.
QString shortDateFormat(const QLocale& locale = QLocale::system());
QString longTimeFormat(const QLocale& locale = QLocale::system());

// Date in the short-date format, a blank and the time in the long-time format;
// the time is left out when it is exactly midnight.
QString dateTimeToStr(const QDateTime& t, const QLocale& locale = QLocale::system());

// The date, or nullopt for a year outside 1..9999 or a day that does not exist.
std::optional<QDate> encodeDate(int year, int month, int day);

// The battery test's rule for a date that does not exist (29 February of a
// common year): the date, else day 28 of the same month; nullopt when neither
// can be built.
std::optional<QDate> encodeDateOrDay28(int year, int month, int day);

} // namespace kalv

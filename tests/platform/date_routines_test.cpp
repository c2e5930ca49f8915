// The memo's time format in the formats of other countries: the time zone is
// taken out with what only sets it apart, and nothing else; a day period that
// Qt does not know is written as the locale writes it.
#include "platform/date_routines.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace kalv {
namespace {

TEST(DateRoutines, TheTimeZoneGoesWithItsBracketsCommaAndBlanks) {
    const struct {
        const char* locale;
        const char* timeFormat; // the long-time format without its time zone
    } cases[] = {
        {"en_US", "h:mm:ss AP"},       {"de_DE", "HH:mm:ss"},
        {"fa_IR", "H:mm:ss"},          {"ca_ES", "H:mm:ss"},
        {"zh_TW", "APh:mm:ss"}, // its day period in Qt's AM/PM field
        {"be_BY", "HH:mm:ss"},         {"sq_AL", "h:mm:ss AP"},
        {"zh_CN", "HH:mm:ss"},         {"bg_BG", "H:mm:ss 'ч'."},
        {"nds_DE", "'Klock' H.mm:ss"}, {"fr_CA", "HH 'h' mm 'min' ss 's'"},
        {"ja_JP", "H時mm分ss秒"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(longTimeFormat(QLocale(QString::fromLatin1(c.locale))).toStdString(),
                  c.timeFormat)
            << c.locale;
}

TEST(DateRoutines, TheMemoLineUnderAPersianLocaleEndsInTheSeconds) {
    const QLocale persian(QStringLiteral("fa_IR"));
    const QDate d(2026, 12, 16);
    const QString line = dateTimeToStr(QDateTime(d, QTime(14, 25, 30)), persian);
    const QString expected = persian.toString(d, QStringLiteral("yyyy/M/d")) + ' ' +
                             persian.toString(QTime(14, 25, 30), QStringLiteral("H:mm:ss"));
    EXPECT_EQ(line.toStdString(), expected.toStdString());
    EXPECT_FALSE(line.contains('(')) << line.toStdString();
}

TEST(DateRoutines, TheMemoLineUnderTaiwaneseLocalesHasTheDayPeriodAndTwelveHours) {
    const QLocale taiwan(QStringLiteral("zh_TW"));
    const struct {
        QTime time;
        const char* line;
    } cases[] = {
        {QTime(14, 5, 9), "2026/12/16 下午2:05:09"},
        {QTime(9, 5, 9), "2026/12/16 上午9:05:09"},
        {QTime(12, 0, 1), "2026/12/16 下午12:00:01"},
        {QTime(0, 30, 0), "2026/12/16 上午12:30:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dateTimeToStr(QDateTime(QDate(2026, 12, 16), c.time), taiwan).toStdString(),
                  c.line);
}

} // namespace
} // namespace kalv

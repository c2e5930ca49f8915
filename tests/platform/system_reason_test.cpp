// The system's reasons in messages under a locale whose character set is not
// UTF-8: a Korean terminal of the older kind (EUC-KR).
#include "platform/file_replacement.h"
#include "tests/support/child_process.h"
#include "tests/support/under_locale.h"

#include <QDeadlineTimer>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

namespace kalv {
namespace {

// systemReason(error) in a child process under locale, as UTF-8.
QString reasonUnder(const char* locale, int error) {
    const test::ChildOutcome outcome = test::runInChild(
        [&](int pipeEnd) {
            ::unsetenv("LANGUAGE"); // it would choose the messages' language
            if (!std::setlocale(LC_ALL, locale))
                return 2;
            const QByteArray reason = systemReason(error).toUtf8();
            return ::write(pipeEnd, reason.constData(), size_t(reason.size())) == reason.size() ? 0
                                                                                                : 1;
        },
        QDeadlineTimer(60000));
    EXPECT_TRUE(outcome.endedWell) << locale << ": exit " << outcome.exitCode;
    return QString::fromUtf8(outcome.output);
}

bool holdsHangul(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3; });
}

TEST(SystemReason, IsReadInTheLocalesCharacterSet) {
    for (const char* locale : {"ko_KR.EUC-KR", "ko_KR.UTF-8"})
        ASSERT_TRUE(test::localeIsInstalled(locale));
    for (const int error : {ENOENT, ENOSPC, EFBIG}) {
        const QString inEucKr = reasonUnder("ko_KR.EUC-KR", error);
        const QString inUtf8 = reasonUnder("ko_KR.UTF-8", error);
        ASSERT_TRUE(holdsHangul(inUtf8))
            << inUtf8.toStdString() << ": the C library's Korean messages (libc-l10n) are missing";
        EXPECT_EQ(inEucKr.toStdString(), inUtf8.toStdString());
    }
}

} // namespace
} // namespace kalv

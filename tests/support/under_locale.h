#pragma once
// Runs tests of this test program once more in a child process under another
// locale, as a user of that country starts the programs: LANG and LC_ALL name
// the locale and LANGUAGE, which would choose the messages' language, is left
// out. A locale that the system lacks fails the test (tools/deps makes the
// locales the tests need), as does a child that runs no test.
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <gtest/gtest.h>
#include <locale.h>

namespace kalv::test {

inline ::testing::AssertionResult localeIsInstalled(const char* name) {
    const locale_t locale = ::newlocale(LC_ALL_MASK, name, locale_t(nullptr));
    if (locale == locale_t(nullptr))
        return ::testing::AssertionFailure()
               << "the locale " << name << " is not installed; tools/deps makes it";
    ::freelocale(locale);
    return ::testing::AssertionSuccess();
}

// This process's environment with LANG and LC_ALL naming locale, without
// LANGUAGE.
inline QProcessEnvironment environmentUnderLocale(const char* locale) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LANG"), QString::fromLatin1(locale));
    environment.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(locale));
    environment.remove(QStringLiteral("LANGUAGE"));
    return environment;
}

// In a test: the tests that filter (GoogleTest's --gtest_filter) names pass
// under locale. A child whose tests were skipped skips the calling test.
inline void expectToPassUnderLocale(const char* locale, const QString& filter) {
    ASSERT_TRUE(localeIsInstalled(locale));
    QProcess child;
    child.setProcessEnvironment(environmentUnderLocale(locale));
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=") + filter});
    // Only a hang reaches the deadline.
    const bool ended = child.waitForFinished(180000);
    const QString output = QString::fromLocal8Bit(child.readAll());
    ASSERT_TRUE(ended) << filter.toStdString() << " under " << locale << " did not end";
    if (output.contains(QLatin1String("[  SKIPPED ]")))
        GTEST_SKIP() << output.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    ASSERT_EQ(child.exitCode(), 0) << "under " << locale << ":\n" << output.toStdString();
    EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ]")) &&
                !output.contains(QLatin1String("[  PASSED  ] 0 tests")))
        << "no test named " << filter.toStdString() << " ran:\n"
        << output.toStdString();
}

} // namespace kalv::test

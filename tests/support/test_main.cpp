// Test entry point: GoogleTest on a QCoreApplication for the logic and I/O
// tests, or, built with KALV_TEST_WIDGETS, on a QApplication (offscreen unless
// the environment chooses a platform) for the widget and form tests. Each
// program runs in an environment of its own (own_environment.h).
#include "platform/process_locale.h"
#include "tests/support/own_environment.h"

#include <cstdio>
#include <gtest/gtest.h>

#ifdef KALV_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv) {
    if (!kalv::test::takeAnEnvironmentOfItsOwn()) {
        std::fprintf(stderr, "the test program's own folder cannot be made\n");
        return 1;
    }
#ifdef KALV_TEST_WIDGETS
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    TestApplication app(argc, argv);
    // The process's locale as the programs set it at their start.
    kalv::keepCNumbers();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

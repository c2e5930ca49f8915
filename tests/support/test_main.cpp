// Test entry point: GoogleTest on a QCoreApplication for the logic and I/O
// tests, or, built with KALV_TEST_WIDGETS, on a QApplication (offscreen unless
// the environment chooses a platform) for the widget and form tests.
#include "platform/process_locale.h"

#include <gtest/gtest.h>

#ifdef KALV_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv) {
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

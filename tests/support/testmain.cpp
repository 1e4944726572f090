// Test entry: a Qt application object exists for the whole run, so code that
// needs one (timers, widgets, file-system helpers) behaves as in the programs.
#include <gtest/gtest.h>
#ifdef VELM_TEST_GUI
#include <QApplication>
using TestApp = QApplication;
#else
#include <QCoreApplication>
using TestApp = QCoreApplication;
#endif

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    TestApp app(argc, argv);
    return RUN_ALL_TESTS();
}

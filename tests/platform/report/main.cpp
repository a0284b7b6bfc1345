// The report tests lay out and paint texts and show the preview: they need a QApplication on the offscreen
// platform. Qt's printing reads the print server once per process: the private one of the test script, when
// there is one, is named before anything prints.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsSet("QZ_TEST_CUPS")) qputenv("CUPS_SERVER", qgetenv("QZ_TEST_CUPS"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

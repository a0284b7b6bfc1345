// The receipt tests need a QApplication (the main data module's message boxes) and a machine data folder of
// their own for the terminal identity. Printing reads the print server once per process: the private one of
// the test script, when there is one, is named first.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/os/MachineDataDir.h"

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsSet("QZ_TEST_CUPS")) qputenv("CUPS_SERVER", qgetenv("QZ_TEST_CUPS"));
    QApplication app(argc, argv);
    QTemporaryDir maquina;
    qz::os::setMachineDataDir(maquina.path());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// These tests need a QApplication (screens and message boxes run offscreen) and a machine data folder of
// their own for the terminal identity.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/os/MachineDataDir.h"

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QTemporaryDir maquina;
    qz::os::setMachineDataDir(maquina.path());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

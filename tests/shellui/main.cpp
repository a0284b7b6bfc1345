// The shell's widget tests need a QApplication: dialogs, their shortcuts and modal loops run on its loop.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// The discovery tests need a QApplication: the store-server side answers on its loop, the manager's merged
// list arrives as a posted message, and the forgotten-password dialog runs modally.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

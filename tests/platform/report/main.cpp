// The report tests lay out and paint texts: they need a QGuiApplication (fonts) on the offscreen platform.
#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

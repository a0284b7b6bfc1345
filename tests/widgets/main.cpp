// The widget tests need a QApplication: the widgets, their timers and modal loops run on its loop.
#include <QApplication>
#include <gtest/gtest.h>

#include "platform/widgets/GridTexts.h"

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    qz::widgets::GridTexts::setLanguage(QStringLiteral("PT"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// The download services run their transfers on threads and their completions on the application's loop;
// the dialog and the progress panel are real widgets.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

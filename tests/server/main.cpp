// The server tests run sockets and child processes on Qt threads, which want an application object.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <csignal>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    std::signal(SIGPIPE, SIG_IGN); // raw sockets to a server that hangs up
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

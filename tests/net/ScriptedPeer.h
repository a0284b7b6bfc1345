#pragma once
// A stand-in store server for the client channel tests, on plain blocking sockets: it accepts connections on
// 127.0.0.1 (or a Unix socket path) and runs the test's script for each one on a thread of its own.
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QByteArray>

#include "platform/net/Frame.h"
#include "platform/net/FrameDecoder.h"

namespace qz::test {

class PeerSocket {
public:
    explicit PeerSocket(int fd) : m_fd(fd) {}
    // The next request frame, or nothing when the client closed or timeoutMs passed.
    std::optional<net::Frame> readRequest(int timeoutMs = 5000);
    bool writeAll(const QByteArray &bytes);
    void reply(const net::Frame &request, std::int32_t result, const QByteArray &payload = {});
    void event(std::int32_t id, const QByteArray &payload);
    // Whether the client closed its end within timeoutMs.
    bool waitClosed(int timeoutMs);
    int fd() const { return m_fd; }

private:
    int m_fd;
    net::FrameDecoder m_decoder{net::FrameKind::Request};
};

class ScriptedPeer {
public:
    using Script = std::function<void(PeerSocket &)>;
    // Unix socket at unixPath when it is not empty, else TCP on a free loopback port.
    explicit ScriptedPeer(Script script, const std::string &unixPath = {});
    ~ScriptedPeer();

    quint16 port() const { return m_port; }
    int accepted() const { return m_accepted; }

private:
    void acceptLoop();

    Script m_script;
    std::string m_unixPath;
    int m_listenFd = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_accepted{0};
    std::thread m_acceptThread;
    std::vector<std::thread> m_connections;
};

} // namespace qz::test

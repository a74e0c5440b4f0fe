#pragma once

#include <QString>

#include <csignal>

namespace wnk::sim {

// A listening TCP socket on a loopback address, for serving the simulated line
// as a serial device server would. Only loopback: the simulator is a test and
// training tool, never a service on the network.
class TcpListener {
public:
    TcpListener() = default;
    ~TcpListener();
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;

    // "ADDRESS:PORT" ("127.0.0.1:5020", "localhost:0"; port 0 takes a free one).
    // False with error() set when it is no loopback address or cannot be bound.
    bool listen(const QString& addressAndPort);
    // The name a client opens: "tcp://127.0.0.1:5020".
    QString name() const;
    QString error() const { return error_; }

    // Waits for the next client; its socket, or -1 when stop was set or waiting failed.
    int accept(const sigset_t& waitMask, const volatile std::sig_atomic_t& stop);

private:
    int fd_ = -1;
    QString host_;
    quint16 port_ = 0;
    QString error_;
};

} // namespace wnk::sim

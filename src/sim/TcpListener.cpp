#include "sim/TcpListener.h"

#include <QHostAddress>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace wnk::sim {

namespace {
QString systemError(const char* what) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}
} // namespace

TcpListener::~TcpListener() {
    if (fd_ >= 0) ::close(fd_);
}

bool TcpListener::listen(const QString& addressAndPort) {
    const qsizetype colon = addressAndPort.lastIndexOf(QLatin1Char(':'));
    bool portOk = false;
    const uint port = colon > 0 ? addressAndPort.mid(colon + 1).toUInt(&portOk) : 0;
    if (!portOk || port > 65535) {
        error_ = QStringLiteral("\"%1\" is not ADDRESS:PORT").arg(addressAndPort);
        return false;
    }
    QString host = addressAndPort.left(colon);
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        host = QStringLiteral("127.0.0.1");
    const QHostAddress address(host);
    if (address.protocol() != QAbstractSocket::IPv4Protocol || !address.isLoopback()) {
        error_ = QStringLiteral("%1 is not a loopback address (127.0.0.1 or localhost): the simulator "
                                "serves this machine only")
                     .arg(host);
        return false;
    }
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        error_ = systemError("socket");
        return false;
    }
    const int on = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    sa.sin_addr.s_addr = htonl(address.toIPv4Address());
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(fd_, 1) != 0) {
        error_ = systemError("bind");
        return false;
    }
    socklen_t len = sizeof sa;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len);
    host_ = address.toString();
    port_ = ntohs(sa.sin_port);
    return true;
}

QString TcpListener::name() const {
    return QStringLiteral("tcp://%1:%2").arg(host_).arg(port_);
}

int TcpListener::accept(const sigset_t& waitMask, const volatile std::sig_atomic_t& stop) {
    while (!stop) {
        pollfd pfd{fd_, POLLIN, 0};
        // ppoll installs waitMask only for the wait, so a signal blocked elsewhere can interrupt
        // it; the EINTR retry then rechecks stop.
        const int r = ppoll(&pfd, 1, nullptr, &waitMask);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        // A failed accept4 goes back to waiting instead of ending the wait.
        if (client < 0) continue;
        // Answers go out byte by byte when paced; each as soon as it is written.
        const int on = 1;
        setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        return client;
    }
    return -1;
}

} // namespace wnk::sim

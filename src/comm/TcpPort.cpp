#include "comm/TcpPort.h"

#include <QUrl>

namespace wnk {

namespace {
const QLatin1String kScheme("tcp://");
} // namespace

TcpPort::TcpPort() = default;

TcpPort::~TcpPort() {
    close();
}

bool TcpPort::isTcpName(const QString& name) {
    return name.startsWith(kScheme, Qt::CaseInsensitive);
}

std::optional<TcpPort::Address> TcpPort::parseName(const QString& name) {
    if (!isTcpName(name)) return std::nullopt;
    const QUrl url(name, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || url.port() <= 0 || !url.userInfo().isEmpty() ||
        !(url.path().isEmpty() || url.path() == QLatin1String("/")) || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    return Address{url.host(), static_cast<quint16>(url.port())};
}

bool TcpPort::setSettings(const QString& settings) {
    // Only parsed and kept: nothing is sent, whether or not the port is open.
    const auto parsed = ParseLineSettings(settings);
    if (!parsed) {
        error_ = QStringLiteral("Invalid port settings \"%1\"").arg(settings);
        return false;
    }
    settings_ = *parsed;
    return true;
}

bool TcpPort::open() {
    if (open_) {
        error_ = QStringLiteral("Port %1 is already open").arg(name_);
        return false;
    }
    const auto address = parseName(name_);
    if (!address) {
        error_ = QStringLiteral("Cannot open port %1: not an address of the form tcp://HOST:PORT").arg(name_);
        return false;
    }
    // Drops whatever is left of an earlier connection attempt before a new one.
    socket_.abort();
    socket_.connectToHost(address->host, address->port);
    // A timeout gets plain words, since the socket's own text says little.
    if (!socket_.waitForConnected(kConnectMs)) {
        const QString reason = socket_.error() == QAbstractSocket::SocketTimeoutError
                                   ? QStringLiteral("no answer from the server")
                                   : socket_.errorString();
        error_ = QStringLiteral("Cannot open port %1: %2").arg(name_, reason);
        socket_.abort();
        return false;
    }
    // Frames are small and wanted at once.
    socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // open_, not the socket state, is what isOpen() reports. close() and fail() reset it.
    open_ = true;
    error_.clear();
    return true;
}

void TcpPort::close() {
    // abort() drops any unsent bytes at once instead of waiting for them to drain.
    if (socket_.state() != QAbstractSocket::UnconnectedState) socket_.abort();
    open_ = false;
}

void TcpPort::fail(const QString& what) {
    error_ = QStringLiteral("Port %1: %2").arg(name_, what);
    close();
}

void TcpPort::write(const QByteArray& bytes) {
    if (!open_) return;
    if (socket_.write(bytes) != bytes.size()) {
        fail(socket_.errorString());
        return;
    }
    // Hand the bytes over now rather than on the next event loop pass.
    socket_.flush();
    // A write can appear to succeed on a socket that has just dropped, so the state is checked
    // after flushing.
    if (socket_.state() != QAbstractSocket::ConnectedState) fail(QStringLiteral("the connection was lost"));
}

void TcpPort::takeIn() {
    if (!open_) return;
    // Each waitForReadyRead(0) takes in what has arrived without blocking. The cap of 16 keeps a
    // steady stream from holding the caller.
    for (int i = 0; i < 16 && socket_.waitForReadyRead(0); ++i) {
    }
    if (socket_.state() != QAbstractSocket::ConnectedState) {
        // What came before the end is still the answer's; the next look finds the port closed.
        if (socket_.bytesAvailable() > 0) return;
        // Reached only when the connection has ended and nothing is left unread.
        fail(socket_.error() == QAbstractSocket::RemoteHostClosedError
                 ? QStringLiteral("the server closed the connection")
                 : socket_.errorString());
    }
}

int TcpPort::bytesWaiting() {
    takeIn();
    // Zero after takeIn has failed the port, since open_ is then false.
    return open_ ? static_cast<int>(socket_.bytesAvailable()) : 0;
}

QByteArray TcpPort::readAll() {
    takeIn();
    return open_ ? socket_.readAll() : QByteArray();
}

} // namespace wnk

#include "comm/QtSerialPort.h"

#include <QFileInfo>
#include <QSerialPortInfo>

namespace wnk {

namespace {

constexpr int kClassicPorts = 5;

QSerialPort::Parity toParity(char letter) {
    switch (letter) {
    case 'E':
        return QSerialPort::EvenParity;
    case 'O':
        return QSerialPort::OddParity;
    default:
        return QSerialPort::NoParity;
    }
}

// Errors after which the device is no longer usable.
bool isFatal(QSerialPort::SerialPortError e) {
    return e == QSerialPort::ReadError || e == QSerialPort::WriteError || e == QSerialPort::ResourceError;
}

} // namespace

QtSerialPort::QtSerialPort() = default;

QtSerialPort::~QtSerialPort() {
    close();
}

QString QtSerialPort::deviceFor(const QString& name) {
#ifndef Q_OS_WIN
    // The conventional mapping: COM1 is the system's first serial device.
    if (name.size() == 4 && name.startsWith(QLatin1String("COM"), Qt::CaseInsensitive)) {
        const int n = name.mid(3).toInt();
        if (n >= 1 && n <= kClassicPorts) return QStringLiteral("/dev/ttyS%1").arg(n - 1);
    }
#endif
    return name;
}

bool QtSerialPort::setSettings(const QString& settings) {
    const auto parsed = ParseLineSettings(settings);
    if (!parsed) {
        error_ = QStringLiteral("Invalid port settings \"%1\"").arg(settings);
        return false;
    }
    // Re-applying unchanged settings to an open pseudo-terminal can fail, so don't.
    if (port_.isOpen() && *parsed != settings_ && !applySettings(*parsed)) return false;
    settings_ = *parsed;
    return true;
}

bool QtSerialPort::applySettings(const LineSettings& s) {
    const auto check = [this](bool ok, const char* what) {
        if (ok) return true;
        error_ = QStringLiteral("Cannot set the %1 of port %2: %3")
                     .arg(QLatin1String(what), name_, port_.errorString());
        port_.clearError();
        return false;
    };
    // Only what differs: an unchanged property is left alone.
    if (port_.baudRate() != s.baud && !check(port_.setBaudRate(s.baud), "baud rate")) return false;
    const auto bits = static_cast<QSerialPort::DataBits>(s.dataBits);
    if (port_.dataBits() != bits && !check(port_.setDataBits(bits), "data bits")) return false;
    if (port_.parity() != toParity(s.parity) && !check(port_.setParity(toParity(s.parity)), "parity"))
        return false;
    const auto stop = s.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop;
    if (port_.stopBits() != stop && !check(port_.setStopBits(stop), "stop bits")) return false;
    if (port_.flowControl() != QSerialPort::NoFlowControl &&
        !check(port_.setFlowControl(QSerialPort::NoFlowControl), "flow control"))
        return false;
    return true;
}

bool QtSerialPort::open() {
    const QString device = deviceFor(name_);
    if (port_.isOpen()) {
        error_ = QStringLiteral("Port %1 is already open").arg(name_);
        return false;
    }
    port_.clearError();
    port_.setPortName(device);
    // Set before opening, the settings are applied by the open itself.
    port_.setBaudRate(settings_.baud);
    port_.setDataBits(static_cast<QSerialPort::DataBits>(settings_.dataBits));
    port_.setParity(toParity(settings_.parity));
    port_.setStopBits(settings_.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);

    if (!port_.open(QIODevice::ReadWrite)) {
        const auto e = port_.error();
        QString reason = port_.errorString();
        const QString where = device == name_ ? name_ : QStringLiteral("%1 (%2)").arg(name_, device);
        if (e == QSerialPort::DeviceNotFoundError) {
            reason = QStringLiteral("no such device");
        } else if (e == QSerialPort::PermissionError) {
            // Busy ports report the same error; the group hint helps with the common case.
            const QString group = QFileInfo(port_.portName().startsWith(QLatin1Char('/'))
                                                ? port_.portName()
                                                : QStringLiteral("/dev/") + port_.portName())
                                      .group();
            reason +=
                QStringLiteral(". The port may be in use by another program, or the user must be in the "
                               "group that owns the device (%1)")
                    .arg(group.isEmpty() ? QStringLiteral("typically \"dialout\"")
                                         : QStringLiteral("\"%1\"").arg(group));
        }
        error_ = QStringLiteral("Cannot open port %1: %2").arg(where, reason);
        port_.clearError();
        return false;
    }
    // Bytes that came in while the port was closed belong to nobody.
    port_.clear(QSerialPort::AllDirections);
    port_.clearError();
    error_.clear();
    return true;
}

void QtSerialPort::close() {
    if (port_.isOpen()) port_.close();
    port_.clearError();
}

void QtSerialPort::failOnError() {
    const auto e = port_.error();
    // Unplugged USB adapters and hung-up lines give odd system words: say what happened first.
    if (e == QSerialPort::ResourceError || e == QSerialPort::ReadError)
        fail(QStringLiteral("the device has gone away (%1)").arg(port_.errorString()));
    else if (isFatal(e))
        fail(port_.errorString());
    else if (e != QSerialPort::NoError)
        port_.clearError();
}

void QtSerialPort::fail(const QString& what) {
    error_ = QStringLiteral("Port %1: %2").arg(name_, what);
    port_.clearError();
    // A vanished device reports the same error again and again until closed.
    if (port_.isOpen()) port_.close();
}

void QtSerialPort::write(const QByteArray& bytes) {
    if (!port_.isOpen()) return;
    if (port_.write(bytes) != bytes.size()) {
        fail(port_.errorString());
        return;
    }
    // Hand the bytes to the device now rather than on the next event loop pass.
    port_.flush();
    failOnError();
}

void QtSerialPort::takeIn() {
    if (!port_.isOpen()) return;
    // Reads what the device holds without blocking; a timeout only means nothing more came.
    for (int i = 0; i < 16 && port_.waitForReadyRead(0); ++i) {
    }
    failOnError();
}

int QtSerialPort::bytesWaiting() {
    takeIn();
    return port_.isOpen() ? static_cast<int>(port_.bytesAvailable()) : 0;
}

QByteArray QtSerialPort::readAll() {
    takeIn();
    return port_.isOpen() ? port_.readAll() : QByteArray();
}

QStringList AvailablePortNames() {
    QStringList names;
    for (int n = 1; n <= kClassicPorts; ++n) names.append(QStringLiteral("COM%1").arg(n));
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        if (!names.contains(info.portName())) names.append(info.portName());
    return names;
}

} // namespace wnk

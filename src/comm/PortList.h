#pragma once

// The serial ports of the machine as the port chooser lists them: each with
// what the system knows of it and its stable /dev/serial/by-id name, which
// stays the same when a USB adapter is plugged into another socket.

#include <QList>
#include <QString>

namespace wnk {

struct PortInfo {
    QString name;           // the system's name: "ttyUSB0"
    QString systemLocation; // "/dev/ttyUSB0"
    QString description;
    QString manufacturer;
    QString serialNumber;
    QString byIdPath; // "/dev/serial/by-id/usb-FTDI_..."; empty when there is none

    bool operator==(const PortInfo&) const = default;
};

// Where the ports come from: the system, or a fixed list in tests.
class PortEnumerator {
public:
    virtual ~PortEnumerator() = default;
    virtual QList<PortInfo> ports() const = 0;
};

// The system's ports (Qt SerialPort's port information), each with its by-id
// name found in byIdFolder.
class SystemPortEnumerator : public PortEnumerator {
public:
    explicit SystemPortEnumerator(QString byIdFolder = QStringLiteral("/dev/serial/by-id"))
        : byIdFolder_(std::move(byIdFolder)) {}
    QList<PortInfo> ports() const override;

private:
    QString byIdFolder_;
};

// The link in folder that leads to the device; empty when none does.
QString ByIdPathFor(const QString& systemLocation, const QString& folder);

// One entry of the port chooser: the name the program opens and what it shows.
struct PortChoice {
    QString portName; // the by-id path when there is one, else the system's name
    QString caption;  // "ttyUSB0 - FT232R USB UART, FTDI, serial A10K3L2X"
    QString detail;   // the by-id path or the device, for a tooltip or a second column

    bool operator==(const PortChoice&) const = default;
};

// The machine's ports for the chooser, in the enumerator's order; names that
// are COM1..COM5 stay with their fixed entries and are left out here.
QList<PortChoice> SystemPortChoices(const PortEnumerator& ports);

} // namespace wnk

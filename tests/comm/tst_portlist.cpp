// The port chooser's list: what the system says of each port, its stable
// by-id name used to open it, COM1..COM5 left to their fixed entries.

#include "comm/PortList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace wnk;

namespace {
// Returns the list each test sets instead of the system's ports.
class FakePorts : public PortEnumerator {
public:
    QList<PortInfo> list;
    QList<PortInfo> ports() const override { return list; }
};
} // namespace

class TestPortList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void choices_data();
    void choices();
    void byIdLinks();
};

void TestPortList::choices_data() {
    QTest::addColumn<PortInfo>("port");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("detail");
    const QString byId = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K3L2X-if00-port0";
    // With a by-id path (the last field), that path is both the name to open and the detail. The
    // caption joins the description, the maker and the serial.
    QTest::newRow("USB adapter with a by-id name")
        << PortInfo{"ttyUSB0", "/dev/ttyUSB0", "FT232R USB UART", "FTDI", "A10K3L2X", byId} << byId
        << "ttyUSB0 - FT232R USB UART, FTDI, serial A10K3L2X" << byId;
    // The maker is left out of the caption when the description already contains it. Without a
    // by-id path the name is the short name and the detail is the device path.
    QTest::newRow("maker already in the description")
        << PortInfo{"ttyACM0", "/dev/ttyACM0", "Prolific USB-Serial", "Prolific", "", ""} << "ttyACM0"
        << "ttyACM0 - Prolific USB-Serial"
        << "/dev/ttyACM0";
    // With nothing known, the caption is the bare name.
    QTest::newRow("nothing known") << PortInfo{"ttyS7", "/dev/ttyS7", "", "", "", ""} << "ttyS7"
                                   << "ttyS7"
                                   << "/dev/ttyS7";
}

void TestPortList::choices() {
    QFETCH(PortInfo, port);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, detail);
    FakePorts ports;
    // COM3 comes first and is dropped from the system list, keeping its fixed entry, so only the
    // port under test remains.
    ports.list = {{"COM3", "COM3", "Communications Port", "(Standard port types)", "", ""}, port};
    const QList<PortChoice> choices = SystemPortChoices(ports);
    QCOMPARE(choices.size(), 1); // COM3 keeps its fixed entry
    QCOMPARE(choices[0].portName, name);
    QCOMPARE(choices[0].caption, caption);
    QCOMPARE(choices[0].detail, detail);
}

// The link in the by-id folder that leads to the device, through any chain of links.
void TestPortList::byIdLinks() {
    // Builds a dev tree in a temporary folder: three plain files for the devices, and relative
    // links in by-id to two of them.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("dev/serial/by-id"));
    const QString folder = dir.filePath("dev/serial/by-id");
    for (const char* device : {"ttyUSB0", "ttyUSB1", "ttyACM0"}) {
        QFile f(dir.filePath(QStringLiteral("dev/") + device));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QVERIFY(QFile::link("../../ttyUSB1", folder + "/usb-FTDI_A-if00-port0"));
    QVERIFY(QFile::link("../../ttyUSB0", folder + "/usb-Prolific_B-if00-port0"));
    QCOMPARE(ByIdPathFor(dir.filePath("dev/ttyUSB0"), folder), folder + "/usb-Prolific_B-if00-port0");
    QCOMPARE(ByIdPathFor(dir.filePath("dev/ttyUSB1"), folder), folder + "/usb-FTDI_A-if00-port0");
    // A device without a link, a device that does not exist and a folder that does not exist all
    // give an empty string.
    QCOMPARE(ByIdPathFor(dir.filePath("dev/ttyACM0"), folder), QString());
    QCOMPARE(ByIdPathFor(dir.filePath("dev/ttyNONE"), folder), QString());
    QCOMPARE(ByIdPathFor(dir.filePath("dev/ttyUSB0"), dir.filePath("no-such-folder")), QString());
}

QTEST_GUILESS_MAIN(TestPortList)
#include "tst_portlist.moc"

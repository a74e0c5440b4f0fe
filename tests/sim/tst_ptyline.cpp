// The real port against setkeeper-sim on a pseudo-terminal: a fresh simulator
// (and so a fresh pty) for every case.

#include "SimProcess.h"
#include "TestSupport.h"
#include "app/CommSession.h"
#include "app/Definitions.h"
#include "comm/Progress.h"
#include "comm/QtSerialPort.h"
#include "files/DefinitionFile.h"
#include "sim/SimulatedLine.h"
#include "values/Lookup.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

using namespace wnk;
using namespace wnk::sim;
using wnk::test::SimProcess;

namespace {

// Turns a spaced hex listing such as "01 03 00 00" into the raw bytes it names, so the frames
// below can be written as readable byte lists.
QByteArray hexBytes(const char* text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}
// Appends the checksum with the same WithCrc the simulator side uses, so a request and its
// expected answer are built the same way and compare byte for byte.
QByteArray crc(const char* text) {
    return WithCrc(hexBytes(text));
}

// Polls the port (no event loop) until n bytes are waiting or the time is up.
QByteArray collect(SerialPort& port, int n, int timeoutMs = 3000) {
    // The loop stops as soon as n bytes are waiting or the time runs out; readAll then returns
    // whatever came, so a short or missing answer shows up as a size mismatch in the caller
    // instead of a hang.
    QElapsedTimer t;
    t.start();
    while (port.bytesWaiting() < n && t.elapsed() < timeoutMs) QThread::msleep(2);
    return port.readAll();
}

// Writes the request and polls for the answer at once; nothing else waits in between, so the port
// must pass the bytes on without an event loop.
QByteArray exchange(SerialPort& port, const QByteArray& request, int answerLength) {
    port.write(request);
    return collect(port, answerLength);
}

// The name is set before the settings, and open is only tried when setSettings accepts the string,
// so a refused setting leaves the port closed.
bool openOn(QtSerialPort& port, const SimProcess& sim,
            const QString& settings = QStringLiteral("9600,N,8,1")) {
    port.setPortName(sim.device());
    return port.setSettings(settings) && port.open();
}

} // namespace

// Each slot is one test case, and each _data slot supplies the rows for the slot of the same name;
// every case starts its own simulator, so no state carries over between them.
class TestPtyLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void enginesOverThePty_data();
    void enginesOverThePty();
    void typeRead_data();
    void typeRead();
    void blockReadAndWrite();
    void ownProtocol();
    void stationsAndFaults();
    void answerIsPacedAndLate();
    void chunkedAndPartialRequests();
    void settingsOnOpenPort();
    void deviceVanishes();
    void missingDevice();
    void badSettingsRefused_data();
    void badSettingsRefused();
    void portNames_data();
    void portNames();
    void linkLogAndCleanStop();
    void badOptions_data();
    void badOptions();
    void helpListsOptions();
};

// The same parity letter goes both to the simulator and to the application's settings, so each row
// runs one protocol on a line whose two ends agree.
void TestPtyLine::enginesOverThePty_data() {
    QTest::addColumn<bool>("modbus");
    QTest::addColumn<QString>("parity");
    QTest::newRow("MODBUS") << true << "E";
    QTest::newRow("own") << false << "N";
}

// The engines on real time and the real port: the simulator's pacing has to fit
// their time-outs, and the port has to deliver without an event loop of its own.
void TestPtyLine::enginesOverThePty() {
    QFETCH(bool, modbus);
    QFETCH(QString, parity);
    // The simulator serves four stations while the application talks to station 3, so the engine
    // has to address one station among several.
    SimProcess sim(
        {"--protocol", modbus ? "modbus" : "own", "--ident", "E2E1", "--parity", parity, "--stations", "4"});
    QVERIFY(!sim.device().isEmpty());
    RealClock clock;
    ScriptedAnswers answers;
    AppContext app(answers, clock);
    app.settings.AppDir = test::dataDir();
    app.settings.ModbusMode = modbus;
    app.settings.PortName = sim.device();
    app.settings.ParityLetter = parity;
    app.stations().CurrentStation = 3;
    QVERIFY(LoadDefinitions(app, kDefinitionFileName));
    QtSerialPort port;
    NoProgress progress;
    const auto engine = std::make_unique<CommSession>(app, port, progress);

    // The request flag makes the next tick run a type read; answers.asked() staying empty shows
    // the read needed no questions to the user.
    app.comm.TypeReadRequest = true;
    engine->tick();
    QCOMPARE(app.current().MapVersion.trimmedQString(), QString("E2E1"));
    QVERIFY(answers.asked().isEmpty());
    // The MODBUS row goes on to a full upload, and the own-protocol row ends after the type read.
    if (!modbus) return; // a whole own-protocol upload takes half a minute

    // The expected image is built in-process with the same type code and serial strings the
    // simulator seeds itself with, so any byte the upload gets wrong differs from it.
    SimController expected(4);
    expected.seedFromDefinitions(app.current(), "WNK1234ABCDE12345678", "S00000004");
    app.comm.UploadRequest = true;
    engine->tick();
    QVERIFY(app.comm.LastTransferOk);
    // The engine closes the port itself once the transfer is over.
    QVERIFY(!port.isOpen());
    const StationRecord& st = app.current();
    // The loop stops at whichever comes first, the image end or kImageSize bytes, so the index
    // into ImageBuffer stays in range; each cell is compared with the byte at the same absolute
    // address.
    for (int a = st.ImageStart; a < st.ImageEnd && a - st.ImageStart < kImageSize; ++a)
        QCOMPARE(app.comm.ImageBuffer[static_cast<std::size_t>(a - st.ImageStart)].CellValue,
                 expected.byteAt(a));
}

// The third row gives the parity to the simulator as a lower-case letter, so that row also checks
// that the simulator accepts either case.
void TestPtyLine::typeRead_data() {
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QStringList>("simArgs");
    QTest::newRow("9600 none") << "9600,N,8,1" << QStringList{};
    QTest::newRow("19200 even") << "19200,E,8,1" << QStringList{"--baud", "19200", "--parity", "E"};
    QTest::newRow("38400 odd") << "38400,O,8,1"
                               << QStringList{"--baud", "38400", "--parity", "o", "--ident", "Q7X2"};
}

void TestPtyLine::typeRead() {
    QFETCH(QString, settings);
    QFETCH(QStringList, simArgs);
    SimProcess sim(simArgs);
    QVERIFY2(!sim.device().isEmpty(), "the simulator names its device");
    QtSerialPort port;
    QVERIFY2(openOn(port, sim, settings), qPrintable(port.errorString()));
    // The port reads its settings back in upper case.
    QCOMPARE(port.settings(), settings.toUpper());
    // The request reads four registers from 0x10; a good answer is 13 bytes: address, function,
    // byte count, eight data bytes and two checksum bytes.
    const QByteArray answer = exchange(port, hexBytes("01 04 00 10 00 04 F0 0C"), 13);
    QCOMPARE(answer.size(), 13);
    QVERIFY(CrcIsGood(answer));
    // The identification characters sit in the low byte of each register, at answer offsets 4, 6,
    // 8 and 10; without --ident the simulator answers with its default.
    const QByteArray ident = simArgs.contains("--ident") ? "Q7X2" : "R049";
    QCOMPARE(QByteArray() + answer.at(4) + answer.at(6) + answer.at(8) + answer.at(10), ident);
    port.close();
    QVERIFY(!port.isOpen());
}

void TestPtyLine::blockReadAndWrite() {
    // The simulator's memory starts as the shipped definitions say.
    test::Fixture f;
    QVERIFY(f.loadShippedDefinitions());
    const StationRecord& st = f.app.current();
    SimController expected(1);
    expected.seedFromDefinitions(st, "WNK1234ABCDE12345678", "S00000001");
    const int start = st.ImageStart;
    // The block is capped at 60 words and at half the image length; for an image of 100 bytes that
    // is 50 words.
    const int words = std::min(60, (st.ImageEnd - st.ImageStart) / 2);
    QVERIFY(words > 0);

    SimProcess sim({});
    QtSerialPort port;
    QVERIFY2(openOn(port, sim), qPrintable(port.errorString()));
    // Bytes 2 and 3 are replaced by the start address, high byte first (0x0123 becomes 01 23), and
    // byte 9 by the word count; the checksum is appended only after that.
    QByteArray read = hexBytes("01 12 00 00 F8 64 52 52 00 00");
    read[2] = static_cast<char>(start >> 8);
    read[3] = static_cast<char>(start & 0xFF);
    read[9] = static_cast<char>(words);
    read = WithCrc(read);
    // The answer holds three header bytes, two bytes per word and the checksum; 60 words give 125
    // bytes.
    QByteArray answer = exchange(port, read, 2 * words + 5);
    QCOMPARE(answer.size(), 2 * words + 5);
    QVERIFY(CrcIsGood(answer));
    // Only the data between the header and the checksum is compared with the expected memory.
    QCOMPARE(answer.mid(3, 2 * words).toHex(' '), expected.bytes(start, 2 * words).toHex(' '));
    port.close();

    // A write survives closing and opening the port again, as between transfers.
    QByteArray write = hexBytes("01 12 00 00 F8 64 57 57 00 3C");
    write[2] = static_cast<char>(start >> 8);
    write[3] = static_cast<char>(start & 0xFF);
    QByteArray data;
    for (int i = 0; i < 60; ++i) data.append(static_cast<char>(0x80 + i));
    write = WithCrc(write + data);
    QVERIFY(port.open());
    // The acknowledgement is the first six request bytes with a fresh checksum, eight bytes in
    // all.
    QCOMPARE(exchange(port, write, 8), WithCrc(write.left(6)));
    port.close();
    QVERIFY(port.open());
    // Thirty words are the 60 bytes written; read still carries its old checksum, so left(10)
    // strips it before a new one is added, and the answer is 30 × 2 + 5 = 65 bytes.
    read[9] = 30;
    read = WithCrc(read.left(10));
    answer = exchange(port, read, 65);
    QCOMPARE(answer.mid(3, 60), data);
}

void TestPtyLine::ownProtocol() {
    test::Fixture f;
    QVERIFY(f.loadShippedDefinitions());
    // The simulator places its store word from the same shipped definitions, so the address is
    // looked up here rather than written out.
    const int test = FindParamByName(f.app.current(), "TEST_CMD");
    QVERIFY2(IsParamIndex(f.app.current(), test), "the definitions name the store word");
    const int testCmd = f.app.current().Params[static_cast<std::size_t>(test)].Address;

    SimProcess sim({"--protocol", "own", "--ident", "R13V", "--busy-polls", "1"});
    QtSerialPort port;
    QVERIFY2(openOn(port, sim), qPrintable(port.errorString()));
    // The first byte of an own-protocol request is the sum of the three bytes after it, here 0x01
    // + 0x00 + 0x42 = 0x43; the answer follows the same rule, 0x01 + 0x52 + 0x31 = 0x84.
    QCOMPARE(exchange(port, hexBytes("43 01 00 42 00 00"), 4), hexBytes("84 01 52 31"));
    QCOMPARE(exchange(port, OwnRequest(1, 0x44, 0), 4), hexBytes("8A 01 33 56"));
    // Command 2 writes 0x4000 to the store word and starts a store; mid(1) skips the checksum and
    // leaves the command and the echoed data.
    QCOMPARE(exchange(port, OwnRequest(2, testCmd, 0x4000), 4).mid(1), hexBytes("02 40 00"));
    // With --busy-polls 1, the first read of the store word still shows 0x40 in its high byte, and
    // the next read finds the store finished.
    QCOMPARE(uint8_t(exchange(port, OwnRequest(1, testCmd, 0), 4).at(2)), uint8_t(0x40));
    QCOMPARE(exchange(port, OwnRequest(1, testCmd, 0), 4).mid(1), hexBytes("01 00 00"));
}

void TestPtyLine::stationsAndFaults() {
    // The stations are 1, 3 and 4 (the list takes ranges); station 3 is there but never answers,
    // and station 4 answers with a spoilt checksum.
    SimProcess sim({"--stations", "1,3-4", "--silent", "3", "--bad-crc", "4"});
    QtSerialPort port;
    QVERIFY2(openOn(port, sim), qPrintable(port.errorString()));
    QCOMPARE(exchange(port, crc("01 03 00 00 00 01"), 7), crc("01 03 02 00 00"));
    // Nobody answers for stations 2 and 3: the next answer is station 1's own.
    port.write(crc("02 03 00 00 00 01"));
    port.write(crc("03 03 00 00 00 01"));
    // The pause gives any wrong answer from station 2 or 3 time to arrive, so it would spoil the
    // next comparison instead of going unseen.
    QThread::msleep(200);
    // A store request is answered with an echo of itself.
    QCOMPARE(exchange(port, crc("01 06 00 00 00 01"), 8), crc("01 06 00 00 00 01"));
    // Station 4's answer has the right length but fails the checksum.
    const QByteArray spoilt = exchange(port, crc("04 03 00 00 00 01"), 7);
    QCOMPARE(spoilt.size(), 7);
    QVERIFY(!CrcIsGood(spoilt));
}

void TestPtyLine::answerIsPacedAndLate() {
    SimProcess sim({"--late-ms", "300"});
    QtSerialPort port;
    QVERIFY2(openOn(port, sim), qPrintable(port.errorString()));
    QElapsedTimer t;
    t.start();
    port.write(crc("01 03 00 00 00 01"));
    // Well inside the lateness nothing may have come.
    while (t.elapsed() < 150) {
        QCOMPARE(port.bytesWaiting(), 0);
        QThread::msleep(10);
    }
    // The longer time-out leaves room for the lateness on top of the usual pacing.
    QCOMPARE(collect(port, 7, 5000), crc("01 03 02 00 00"));
    QVERIFY(t.elapsed() >= 300);
}

void TestPtyLine::chunkedAndPartialRequests() {
    SimProcess sim({});
    QtSerialPort port;
    QVERIFY2(openOn(port, sim), qPrintable(port.errorString()));
    const QByteArray poll = crc("01 03 00 00 00 01");
    // A request in two pieces is one request.
    port.write(poll.left(3));
    // A 15 ms pause inside a request must be shorter than the gap after which the simulator drops
    // a partial frame; the 200 ms pause below must be longer.
    QThread::msleep(15);
    port.write(poll.mid(3));
    QCOMPARE(collect(port, 7), crc("01 03 02 00 00"));
    // A piece followed by silence is dropped; the next whole request is answered alone.
    port.write(poll.left(5));
    QThread::msleep(200);
    QCOMPARE(port.bytesWaiting(), 0);
    QCOMPARE(exchange(port, poll, 7), crc("01 03 02 00 00"));
    // After the answer, nothing more arrives: the dropped piece has not become a second request.
    QThread::msleep(100);
    QCOMPARE(port.bytesWaiting(), 0);
}

void TestPtyLine::settingsOnOpenPort() {
    SimProcess sim({"--parity", "O"});
    QtSerialPort port;
    QVERIFY2(openOn(port, sim, "9600,O,8,1"), qPrintable(port.errorString()));
    // The same settings again leave the open port alone.
    QVERIFY2(port.setSettings("9600,O,8,1"), qPrintable(port.errorString()));
    QCOMPARE(exchange(port, crc("01 03 00 00 00 01"), 7), crc("01 03 02 00 00"));
    // A change applies to the open port.
    QVERIFY2(port.setSettings("19200,N,8,1"), qPrintable(port.errorString()));
    QCOMPARE(port.settings(), QString("19200,N,8,1"));
    QCOMPARE(exchange(port, crc("01 03 00 00 00 01"), 7), crc("01 03 02 00 00"));
    port.close();
    QVERIFY2(port.open(), qPrintable(port.errorString()));
    // Opening a port that is already open fails and leaves it open.
    QVERIFY(!port.open()); // already open
    QVERIFY(port.isOpen());
}

void TestPtyLine::deviceVanishes() {
    SimProcess sim({});
    QtSerialPort port;
    QVERIFY2(openOn(port, sim), qPrintable(port.errorString()));
    QCOMPARE(exchange(port, crc("01 03 00 00 00 01"), 7).size(), 7);
    // stop() returns the simulator's exit code, 0 for a clean end.
    QCOMPARE(sim.stop(), 0);
    // The other end is gone: the port closes itself and everything after fails quietly.
    const auto closedItself = [&] {
        port.bytesWaiting();
        return !port.isOpen();
    };
    QTRY_VERIFY_WITH_TIMEOUT(closedItself(), 5000);
    QVERIFY(!port.errorString().isEmpty());
    QVERIFY2(port.errorString().startsWith("Port " + sim.device() + ": the device has gone away ("),
             qPrintable(port.errorString()));
    // Once the port has closed itself, writes are dropped, reads are empty and reopening fails,
    // with the device name kept in the error.
    port.write(crc("01 03 00 00 00 01"));
    QCOMPARE(port.bytesWaiting(), 0);
    QVERIFY(port.readAll().isEmpty());
    QVERIFY(!port.open());
    QVERIFY(port.errorString().contains(sim.device()));
}

void TestPtyLine::missingDevice() {
    QtSerialPort port;
    port.setPortName("/dev/setkeeper-no-such-port");
    QVERIFY(!port.open());
    QVERIFY2(port.errorString().contains("/dev/setkeeper-no-such-port"), qPrintable(port.errorString()));
    QVERIFY(!port.isOpen());
    port.write("x");
    QCOMPARE(port.bytesWaiting(), 0);
    QVERIFY(port.readAll().isEmpty());

    // A device the user may not open: the message says why and what to do.
    QTemporaryDir dir;
    const QString locked = dir.filePath("locked");
    QFile file(locked);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // With every permission cleared the file stands for a device the user may not open.
    QVERIFY(file.setPermissions(QFileDevice::Permissions{}));
    // A user who can still read and write the file cannot show the refusal, so the check ends
    // here.
    if (::access(QFile::encodeName(locked).constData(), R_OK | W_OK) == 0) return; // root may open anything
    port.setPortName(locked);
    QVERIFY(!port.open());
    QVERIFY2(port.errorString().contains(locked), qPrintable(port.errorString()));
    // The message for a refused device mentions the group, which is what the user has to change.
    QVERIFY2(port.errorString().contains("group"), qPrintable(port.errorString()));
}

void TestPtyLine::badSettingsRefused_data() {
    QTest::addColumn<QString>("settings");
    QTest::newRow("empty") << "";
    // Each row spoils a single field, or the number of fields, of an otherwise good string.
    QTest::newRow("parity letter") << "9600,X,8,1";
    QTest::newRow("rate") << "9601,N,8,1";
    QTest::newRow("rate not a number") << "fast,N,8,1";
    QTest::newRow("data bits") << "9600,N,9,1";
    QTest::newRow("stop bits") << "9600,N,8,3";
    QTest::newRow("missing field") << "9600,N,8";
    QTest::newRow("extra field") << "9600,N,8,1,1";
}

void TestPtyLine::badSettingsRefused() {
    QFETCH(QString, settings);
    QtSerialPort port;
    QVERIFY(port.setSettings("19200,E,8,1"));
    // The good settings set first must survive the refused ones untouched.
    QVERIFY(!port.setSettings(settings));
    QVERIFY(!port.errorString().isEmpty());
    QCOMPARE(port.settings(), QString("19200,E,8,1"));
}

void TestPtyLine::portNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("device");
    // COM1 to COM5 map to /dev/ttyS0 to /dev/ttyS4, one lower, in either case; COM6 and any other
    // name are passed on unchanged.
    QTest::newRow("COM1") << "COM1"
                          << "/dev/ttyS0";
    QTest::newRow("COM5") << "COM5"
                          << "/dev/ttyS4";
    QTest::newRow("com2") << "com2"
                          << "/dev/ttyS1";
    QTest::newRow("COM6 as given") << "COM6"
                                   << "COM6";
    QTest::newRow("system name") << "ttyUSB0"
                                 << "ttyUSB0";
    QTest::newRow("device path") << "/dev/pts/4"
                                 << "/dev/pts/4";
    QTest::newRow("by id") << "/dev/serial/by-id/usb-FTDI-if00"
                           << "/dev/serial/by-id/usb-FTDI-if00";
}

void TestPtyLine::portNames() {
    QFETCH(QString, name);
    QFETCH(QString, device);
    QCOMPARE(QtSerialPort::deviceFor(name), device);
    // The list of names is the same for every row: it starts with COM1 to COM5, and
    // removeDuplicates returning 0 shows no name appears twice.
    QStringList names = AvailablePortNames();
    QCOMPARE(names.mid(0, 5), (QStringList{"COM1", "COM2", "COM3", "COM4", "COM5"}));
    QCOMPARE(names.removeDuplicates(), 0);
}

void TestPtyLine::linkLogAndCleanStop() {
    QTemporaryDir dir;
    const QString link = dir.filePath("wnk-line");
    const QString log = dir.filePath("frames.log");
    SimProcess sim({"--link", link, "--log", log});
    QVERIFY(!sim.device().isEmpty());
    // --link makes a symbolic link that points at the simulator's pty.
    QCOMPARE(QFileInfo(link).symLinkTarget(), sim.device());

    QtSerialPort port;
    port.setPortName(link);
    QVERIFY2(port.open(), qPrintable(port.errorString()));
    // The expected answer is written out with its checksum bytes, which checks WithCrc against
    // fixed values as well.
    QCOMPARE(exchange(port, crc("01 03 00 00 00 01"), 7), hexBytes("01 03 02 00 00 B8 44"));
    port.close();

    QCOMPARE(sim.stop(), 0);
    // Stopping the simulator removes the link; isSymLink is checked too because exists follows the
    // link and is already false for a dangling one.
    QVERIFY2(!QFileInfo::exists(link) && !QFileInfo(link).isSymLink(), "the link goes with the simulator");
    QFile f(log);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Each log line starts with a time stamp, and '>' marks the request to the controller and '<'
    // the answer.
    const QList<QByteArray> lines = f.readAll().split('\n');
    QVERIFY(lines.size() >= 2);
    QVERIFY2(lines[0].endsWith("> 01 03 00 00 00 01 84 0A"), lines[0].constData());
    QVERIFY2(lines[1].endsWith("< 01 03 02 00 00 B8 44"), lines[1].constData());
    bool ok = false;
    // The answer's time stamp must not be earlier than the request's, and ok confirms the first
    // field parsed as a number.
    QVERIFY(lines[1].split(' ').first().toDouble(&ok) >= lines[0].split(' ').first().toDouble() && ok);
}

void TestPtyLine::badOptions_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("complaint");
    // The simulator needs exactly one of --pty and --tcp.
    QTest::newRow("no pty") << QStringList{} << "--pty";
    QTest::newRow("pty and tcp") << QStringList{"--pty", "--tcp", "127.0.0.1:0"} << "only one of them";
    // Served to this machine only.
    QTest::newRow("tcp on any address")
        << QStringList{"--tcp", "0.0.0.0:5020"} << "is not a loopback address";
    QTest::newRow("tcp on a network address")
        << QStringList{"--tcp", "192.168.1.10:5020"} << "is not a loopback address";
    QTest::newRow("tcp on a host name")
        << QStringList{"--tcp", "example.org:5020"} << "is not a loopback address";
    QTest::newRow("tcp without a port") << QStringList{"--tcp", "127.0.0.1"} << "is not ADDRESS:PORT";
    QTest::newRow("protocol") << QStringList{"--pty", "--protocol", "ascii"} << "protocol";
    QTest::newRow("station 0") << QStringList{"--pty", "--stations", "0"} << "station";
    QTest::newRow("station list") << QStringList{"--pty", "--stations", "3-1"} << "station";
    QTest::newRow("ident length") << QStringList{"--pty", "--ident", "AB"} << "ident";
    QTest::newRow("fault on absent station") << QStringList{"--pty", "--silent", "9"} << "station 9";
    QTest::newRow("baud") << QStringList{"--pty", "--baud", "12345"} << "settings";
    QTest::newRow("late") << QStringList{"--pty", "--late-ms", "soon"} << "number";
    // The rows with a good option after the bad one check that a later valid value does not hide
    // the earlier complaint.
    QTest::newRow("late, then a good number")
        << QStringList{"--pty", "--late-ms", "soon", "--turnaround-ms", "5"} << "number";
    QTest::newRow("busy polls, then a good count")
        << QStringList{"--pty", "--busy-polls", "-1", "--fail-next", "2"} << "number";
    QTest::newRow("empty list element") << QStringList{"--pty", "--stations", "1,,2"} << "station";
    QTest::newRow("data dir") << QStringList{"--pty", "--data-dir", "/nonexistent-setkeeper"}
                              << "definition file";
}

void TestPtyLine::badOptions() {
    QFETCH(QStringList, args);
    QFETCH(QString, complaint);
    QProcess p;
    p.start(QStringLiteral(SETKEEPER_SIM_PATH), args);
    QVERIFY(p.waitForFinished(10000));
    // Every refused option ends with exit code 2 and nothing on standard output, where a started
    // simulator would print its device.
    QCOMPARE(p.exitCode(), 2);
    QVERIFY(p.readAllStandardOutput().isEmpty()); // no device line
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    QVERIFY2(err.contains(complaint), qPrintable(err));
}

void TestPtyLine::helpListsOptions() {
    QProcess help;
    help.start(QStringLiteral(SETKEEPER_SIM_PATH), {"--help"});
    QVERIFY(help.waitForFinished(10000));
    // --help exits with 0 and prints the options on standard output, not on standard error.
    QCOMPARE(help.exitCode(), 0);
    const QByteArray text = help.readAllStandardOutput();
    for (const char* option :
         {"--pty", "--link", "--stations", "--protocol", "--log", "--late-ms", "--read-only"})
        QVERIFY2(text.contains(option), option);
}

QTEST_GUILESS_MAIN(TestPtyLine)
#include "tst_ptyline.moc"

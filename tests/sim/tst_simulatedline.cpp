/*
 * Checks the simulator's parts in-process against a virtual clock, with no pty involved.
 * SimController answers single MODBUS or own-protocol frames from its byte memory and its fault
 * switches; SimulatedLine hands each frame to the controller with the matching station address and
 * works out how long the answer takes; SimulatedPort replays those answers byte by byte as the
 * VirtualClock advances; FrameAssembler cuts a stream of bytes into whole requests. Most cases use
 * a Station, whose controller 1 holds 16 known bytes at 0x0100, so expected answers can be written
 * out in full.
 */
#include "TestSupport.h"
#include "app/Definitions.h"
#include "comm/Clock.h"
#include "sim/FrameAssembler.h"
#include "sim/SimulatedLine.h"

#include <QTest>

using namespace wnk;
using namespace wnk::sim;

namespace {

QByteArray hexBytes(const char* text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}
QByteArray crc(const char* text) {
    return WithCrc(hexBytes(text));
}
// The same frame with its CRC's high byte spoilt.
QByteArray badCrc(const char* text) {
    QByteArray b = crc(text);
    // XOR with 0xFF changes every bit of the byte, so the spoilt checksum never matches by chance.
    b[b.size() - 1] = static_cast<char>(b.at(b.size() - 1) ^ 0xFF);
    return b;
}

// One controller with a few known bytes of memory.
struct Station {
    Station() {
        // Addresses 0x0100 to 0x010F hold 0xA0 to 0xAF; for example, 0x0102 holds 0xA2, the first
        // byte the "block read" row below expects.
        for (int i = 0; i < 16; ++i) c.setByte(0x0100 + i, static_cast<uint8_t>(0xA0 + i));
    }
    // Station number 1, so every MODBUS request here starts with 01.
    SimController c{1};
    QByteArray ask(const QByteArray& request) { return c.answer(Protocol::Modbus, request); }
    QByteArray askOwn(const QByteArray& request) { return c.answer(Protocol::Own, request); }
};

// Definitions with one- and two-byte values, the type code, the serial number and the store word.
const QByteArray kDefinitions = "6,0\r\n"
                                "0,64,0\r\n"
                                "\"Sim map\"\r\n"
                                "\":PVT\",\"INPUT_TYPE\",3,14,0,0,0,0,19,2,0,7\r\n"
                                "\"PVOF\",\"PV_OFFSET\",1,0,0,0,0,-1000,1000,4,0,-5\r\n"
                                "\"SVAL\",\"SV\",0,0,0,0,0,0,9999,6,0,1234\r\n"
                                "\"PL01\",\"PILC_CODE+0\",6,0,0,0,0,0,255,20,0,0\r\n"
                                "\"SNO.\",\"SERIAL_NO\",6,0,0,0,0,0,255,40,0,0\r\n"
                                "\"TEST\",\"TEST_CMD\",8,0,0,0,0,0,65535,60,0,0\r\n"
                                "\"STNO\",\"STATION_NO\",6,0,0,0,0,1,255,62,0,1\r\n";

} // namespace

class TestSimulatedLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void modbusAnswers_data();
    void modbusAnswers();
    void blockWriteThenRead();
    void storeBusyForSomePolls();
    void storeNeverCompletes();
    void seedsFromDefinitions();
    void ownProtocol_data();
    void ownProtocol();
    void ownStoreThroughTestCommand();
    void faults_data();
    void faults();
    void failNextAnswers();
    void lineRoutesByStation();
    void portTiming_data();
    void portTiming();
    void portLateAnswerAndWait();
    void portOpenClose();
    void assemblesChunkedRequests();
    void assemblerGap();
};

void TestSimulatedLine::modbusAnswers_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("answer"); // empty: no answer

    // Four registers from 0x10 give eight data bytes, each register with a zero high byte; the
    // next row reads the last two of the same four.
    QTest::newRow("type read") << crc("01 04 00 10 00 04") << crc("01 04 08 00 52 00 30 00 34 00 39");
    QTest::newRow("type read, part") << crc("01 04 00 12 00 02") << crc("01 04 04 00 34 00 39");
    // A read that does not start at 0x10 is refused with exception 02, an illegal data address.
    QTest::newRow("type read, other registers") << crc("01 04 00 11 00 04") << crc("01 84 02");
    // Three words from 0x0102 return the six bytes 0xA2 to 0xA7 that Station put there.
    QTest::newRow("block read") << crc("01 12 01 02 F8 64 52 52 00 03") << crc("01 12 06 A2 A3 A4 A5 A6 A7");
    // A count of 0 or beyond an answer's size is an illegal data value, not an address.
    QTest::newRow("block read, 0 words") << crc("01 12 01 00 F8 64 52 52 00 00") << crc("01 92 03");
    // 126 words would need 3 + 252 + 2 = 257 bytes, one more than the 256-byte MODBUS frame limit,
    // so 125 words is the largest read.
    QTest::newRow("block read, 126 words") << crc("01 12 01 00 F8 64 52 52 00 7E") << crc("01 92 03");
    QTest::newRow("block write, 0 bytes") << crc("01 12 01 00 F8 64 57 57 00 00") << crc("01 92 03");
    QTest::newRow("status, 0 registers") << crc("01 03 00 00 00 00") << crc("01 83 03");
    QTest::newRow("status, 126 registers") << crc("01 03 00 00 00 7E") << crc("01 83 03");
    // Only one status register exists, so asking for two is an address error, not a count error.
    QTest::newRow("status, 2 registers") << crc("01 03 00 00 00 02") << crc("01 83 02");
    QTest::newRow("type read, 0 registers") << crc("01 04 00 10 00 00") << crc("01 84 03");
    QTest::newRow("type read, 200 registers") << crc("01 04 00 10 00 C8") << crc("01 84 03");
    // Four bytes from 0xFFFE run past the memory and give an address exception.
    QTest::newRow("block read past the memory") << crc("01 12 FF FE F8 64 52 52 00 02") << crc("01 92 02");
    // A block write is acknowledged with the first six request bytes and a fresh checksum.
    QTest::newRow("block write") << crc("01 12 01 00 F8 64 57 57 00 02 11 22") << crc("01 12 01 00 F8 64");
    // A byte count of 3 with only two data bytes is refused as an illegal data value.
    QTest::newRow("block write, short") << crc("01 12 01 00 F8 64 57 57 00 03 11 22") << crc("01 92 03");
    QTest::newRow("bad selector") << crc("01 12 01 00 F8 65 52 52 00 01") << crc("01 92 03");
    QTest::newRow("status, idle") << crc("01 03 00 00 00 01") << crc("01 03 02 00 00");
    QTest::newRow("status, other register") << crc("01 03 00 01 00 01") << crc("01 83 02");
    QTest::newRow("store, other value") << crc("01 06 00 00 00 02") << crc("01 86 03");
    // Function 05 is not served and draws exception 01, illegal function.
    QTest::newRow("unknown function") << crc("01 05 00 00 FF 00") << crc("01 85 01");
    // A request with a bad checksum, or one too short to hold a checksum, gets no answer at all.
    QTest::newRow("bad CRC") << hexBytes("01 03 00 00 00 01 84 0B") << QByteArray();
    QTest::newRow("too short") << hexBytes("01 03") << QByteArray();
}

void TestSimulatedLine::modbusAnswers() {
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answer);
    Station s;
    QCOMPARE(s.ask(request).toHex(' '), answer.toHex(' '));
}

void TestSimulatedLine::blockWriteThenRead() {
    Station s;
    QByteArray write = hexBytes("01 12 02 00 F8 64 57 57 00 3C");
    // 0x3C is the byte count, matching the 60 data bytes appended here.
    for (int i = 0; i < 60; ++i) write.append(static_cast<char>(i * 3));
    QCOMPARE(s.ask(WithCrc(write)), crc("01 12 02 00 F8 64"));
    QCOMPARE(s.c.memoryWrites, 1);
    QCOMPARE(s.c.bytes(0x0200, 60), write.mid(10));
    // The write touches exactly 60 bytes and leaves the byte after them at zero.
    QCOMPARE(s.c.byteAt(0x0200 + 60), uint8_t(0)); // nothing beyond the block

    // 0x1E, 30 words, reads the same 60 bytes back; the answer is 65 bytes with a byte count of
    // 60.
    const QByteArray read = s.ask(crc("01 12 02 00 F8 64 52 52 00 1E"));
    QCOMPARE(read.size(), 65);
    QCOMPARE(uint8_t(read.at(2)), uint8_t(60));
    QCOMPARE(read.mid(3, 60), write.mid(10));
    QVERIFY(CrcIsGood(read));
}

void TestSimulatedLine::storeBusyForSomePolls() {
    Station s;
    // Each of the next three status polls after the store reports it as running; the fourth finds
    // it finished.
    s.c.storeBusyPolls = 3;
    const QByteArray poll = crc("01 03 00 00 00 01");
    QCOMPARE(s.ask(poll), crc("01 03 02 00 00")); // nothing stored yet
    // The acknowledgement is checked against a written-out checksum, not just an echo built by
    // WithCrc.
    QCOMPARE(s.ask(crc("01 06 00 00 00 01")), hexBytes("01 06 00 00 00 01 48 0A"));
    QCOMPARE(s.c.storeCommands, 1);
    for (int i = 0; i < 3; ++i) {
        const QByteArray busy = s.ask(poll);
        QCOMPARE(busy.size(), 7);
        QVERIFY2(busy.at(4) != 0, "the low byte shows the store running");
    }
    QCOMPARE(s.ask(poll), crc("01 03 02 00 00"));
    QCOMPARE(s.ask(poll), crc("01 03 02 00 00"));
    QVERIFY(!s.c.storeRunning());
}

void TestSimulatedLine::storeNeverCompletes() {
    Station s;
    s.c.faults.storeNeverCompletes = true;
    s.ask(crc("01 06 00 00 00 01"));
    // With this fault, the low status byte stays at 1 on every poll and the store never ends.
    for (int i = 0; i < 60; ++i) QCOMPARE(uint8_t(s.ask(crc("01 03 00 00 00 01")).at(4)), uint8_t(1));
}

void TestSimulatedLine::seedsFromDefinitions() {
    test::Fixture f;
    f.writeFile("WNKG049.dat", kDefinitions);
    QVERIFY(LoadDefinitions(f.app, "WNKG049.dat"));
    SimController c(7);
    c.setByte(50, 0x55); // seeding starts from cleared memory
    c.seedFromDefinitions(f.app.current(), "ABCDEFGHIJKLMNOPQRST", "123456789");
    // Two-byte values are stored high byte first: SV's 1234 lands as 04 d2 at 6, and PV_OFFSET's
    // -5 as ff fb at 4.
    QCOMPARE(c.bytes(0, 8).toHex(' '), QByteArray("00 00 07 00 ff fb 04 d2"));
    QCOMPARE(c.bytes(20, 20), QByteArray("ABCDEFGHIJKLMNOPQRST"));
    QCOMPARE(c.bytes(40, 9), QByteArray("123456789"));
    QCOMPARE(c.byteAt(49), uint8_t(0));
    QCOMPARE(c.byteAt(50), uint8_t(0));
    QCOMPARE(c.testCmdAddress, 60);
    // The station number word holds the controller's own number 7, not the default of 1 from the
    // table.
    QCOMPARE(c.bytes(62, 2).toHex(), QByteArray("0007")); // its own address, not the default

    // A short type code is padded with blanks; definitions without the names leave the memory alone there.
    c.seedFromDefinitions(f.app.current(), "WNK", "S1");
    // The type code is padded with blanks to 20 bytes and the serial number to 9.
    QCOMPARE(c.bytes(20, 20), QByteArray("WNK                 "));
    QCOMPARE(c.bytes(40, 9), QByteArray("S1       "));

    f.writeFile("plain.dat", "0,0\r\n0,8,0\r\n\"t\"\r\n\"SVAL\",\"SV\",0,0,0,0,0,0,9999,0,0,258\r\n");
    QVERIFY(LoadDefinitions(f.app, "plain.dat"));
    c.seedFromDefinitions(f.app.current());
    // The single value 258 lands as 01 02 at address 0, and with no TEST_CMD in these definitions
    // testCmdAddress falls back to -1.
    QCOMPARE(c.bytes(0, 2).toHex(), QByteArray("0102"));
    QCOMPARE(c.testCmdAddress, -1);
}

void TestSimulatedLine::ownProtocol_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("answer");
    // Answers: checksum of bytes 1..3, the command, data high, data low.
    QTest::newRow("type code, first word") << hexBytes("43 01 00 42 00 00") << hexBytes("84 01 52 31");
    QTest::newRow("type code, second word") << OwnRequest(1, 0x44, 0) << hexBytes("8A 01 33 56");
    QTest::newRow("read word") << OwnRequest(1, 0x0104, 0) << hexBytes("4C 01 A4 A7"); // 01+A4+A7 = 0x14C
    QTest::newRow("write word") << OwnRequest(2, 0x0104, 0x1234) << hexBytes("48 02 12 34");
    QTest::newRow("bad checksum") << hexBytes("44 01 00 42 00 00") << QByteArray();
    // An own-protocol request has a fixed length, so one extra byte makes the frame unanswerable.
    QTest::newRow("too long") << OwnRequest(1, 0x0104, 0) + '\0' << QByteArray();
    QTest::newRow("unknown command") << OwnRequest(3, 0x0104, 0) << QByteArray();
}

void TestSimulatedLine::ownProtocol() {
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answer);
    Station s;
    s.c.identification = QStringLiteral("R13V");
    // With 0xA4 from Station at 0x0104 and 0xA7 set at 0x0105, the word at 0x0104 reads A4 A7.
    s.c.setByte(0x0105, 0xA7);
    QCOMPARE(s.askOwn(request).toHex(' '), answer.toHex(' '));
}

void TestSimulatedLine::ownStoreThroughTestCommand() {
    Station s;
    s.c.testCmdAddress = 0x0030;
    s.c.storeBusyPolls = 2;
    // A write to an ordinary word changes memory but does not count as a store.
    QCOMPARE(s.askOwn(OwnRequest(2, 0x0104, 0xBEEF)).size(), 4);
    QCOMPARE(s.c.bytes(0x0104, 2).toHex(), QByteArray("beef"));
    QCOMPARE(s.c.storeCommands, 0);

    // Writing 0x4000 to the store word starts a store; with two busy polls the high byte reads
    // 0x40 twice, and then the word reads zero, with the checksum 0x01 + 0 + 0 = 0x01.
    QCOMPARE(s.askOwn(OwnRequest(2, 0x0030, 0x4000)), hexBytes("42 02 40 00"));
    QCOMPARE(s.c.storeCommands, 1);
    const QByteArray poll = OwnRequest(1, 0x0030, 0);
    QCOMPARE(uint8_t(s.askOwn(poll).at(2)), uint8_t(0x40));
    QCOMPARE(uint8_t(s.askOwn(poll).at(2)), uint8_t(0x40));
    QCOMPARE(s.askOwn(poll), hexBytes("01 01 00 00"));
    QCOMPARE(s.askOwn(poll), hexBytes("01 01 00 00"));

    // The identification words cannot be overwritten.
    s.askOwn(OwnRequest(2, 0x42, 0x4141));
    // The write to 0x42 is ignored, so the word still reads the identification's first two
    // characters.
    QCOMPARE(s.askOwn(OwnRequest(1, 0x42, 0)).mid(2), QByteArray("R0"));
}

void TestSimulatedLine::faults_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("own");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("answer");  // empty: no answer
    QTest::addColumn<bool>("memoryChanged"); // the request writes 0x11 0x22 at 0x0100

    const QByteArray write = crc("01 12 01 00 F8 64 57 57 00 02 11 22");
    const QByteArray read = crc("01 12 01 00 F8 64 52 52 00 01");
    const QByteArray ownWrite = OwnRequest(2, 0x0100, 0x1122);

    QTest::newRow("silent") << "silent" << false << write << QByteArray() << false;
    // With badCrc the content of the answer is still right; only its checksum is spoilt.
    QTest::newRow("bad CRC") << "badCrc" << false << read << badCrc("01 12 02 A0 A1") << false;
    // A write under badCrc still changes memory before its answer is spoilt.
    QTest::newRow("bad CRC, write acts") << "badCrc" << false << write << badCrc("01 12 01 00 F8 64") << true;
    // wrongLength adds a zero byte to an answer whose checksum is still valid.
    QTest::newRow("wrong length") << "wrongLength" << false << read << crc("01 12 02 A0 A1 00") << false;
    QTest::newRow("exception") << "exceptionReply" << false << write << crc("01 92 04") << false;
    // A read-only controller answers reads and stays silent on writes and stores, changing
    // nothing.
    QTest::newRow("read only, read") << "ignoreWrites" << false << read << crc("01 12 02 A0 A1") << false;
    QTest::newRow("read only, write") << "ignoreWrites" << false << write << QByteArray() << false;
    QTest::newRow("read only, store")
        << "ignoreWrites" << false << crc("01 06 00 00 00 01") << QByteArray() << false;
    QTest::newRow("own silent") << "silent" << true << ownWrite << QByteArray() << false;
    // The right checksum would be 0x02 + 0x11 + 0x22 = 0x35, which the wrong-length row keeps;
    // badCrc makes it 0x36.
    QTest::newRow("own bad checksum") << "badCrc" << true << ownWrite << hexBytes("36 02 11 22") << true;
    QTest::newRow("own wrong length")
        << "wrongLength" << true << ownWrite << hexBytes("35 02 11 22 00") << true;
    QTest::newRow("own read only") << "ignoreWrites" << true << ownWrite << QByteArray() << false;
    QTest::newRow("no identification")
        << "noIdent" << false << crc("01 04 00 10 00 04") << QByteArray() << false;
    QTest::newRow("own no identification")
        << "noIdent" << true << OwnRequest(1, 0x44, 0) << QByteArray() << false;
}

void TestSimulatedLine::faults() {
    QFETCH(QString, fault);
    QFETCH(bool, own);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answer);
    QFETCH(bool, memoryChanged);
    Station s;
    Faults& f = s.c.faults;
    // Each fault name turns on the matching switch; noIdent empties the identification instead.
    if (fault == "silent") f.silent = true;
    if (fault == "badCrc") f.badCrc = true;
    if (fault == "wrongLength") f.wrongLength = true;
    if (fault == "exceptionReply") f.exceptionReply = true;
    if (fault == "ignoreWrites") f.ignoreWrites = true;
    if (fault == "noIdent") s.c.identification.clear();
    const QByteArray got = own ? s.askOwn(request) : s.ask(request);
    QCOMPARE(got.toHex(' '), answer.toHex(' '));
    QCOMPARE(s.c.bytes(0x0100, 2) == hexBytes("11 22"), memoryChanged);
    // No row may start a store, whether or not it writes memory.
    QCOMPARE(s.c.storeCommands, 0);
}

void TestSimulatedLine::failNextAnswers() {
    SimulatedLine line;
    SimController& c = line.addStation(3);
    c.faults.failNextAnswers = 2;
    const QByteArray store = crc("03 06 00 00 00 01");
    // The first two requests go unanswered and are not acted on, but c.requests still counts all
    // four.
    QVERIFY(line.handle(store).bytes.isEmpty());
    QVERIFY(line.handle(store).bytes.isEmpty());
    QCOMPARE(c.storeCommands, 0); // what it did not answer it did not hear
    QCOMPARE(line.handle(store).bytes, store);
    QCOMPARE(line.handle(store).bytes, store);
    QCOMPARE(c.storeCommands, 2);
    QCOMPARE(c.requests, 4);
}

void TestSimulatedLine::lineRoutesByStation() {
    SimulatedLine line;
    line.addStation(1).setByte(0x10, 0x11);
    line.addStation(7).setByte(0x10, 0x77);
    // Adding a station number that already exists returns the controller already there.
    QCOMPARE(&line.addStation(7), line.station(7)); // adding again gives the same controller
    QCOMPARE(line.stations().size(), 2);
    QVERIFY(!line.station(2));

    QList<QPair<bool, QByteArray>> frames;
    // onFrame sees each request and each answer: two answered requests and two unanswered ones
    // make six frames, and frames[1] is the first answer, marked false as coming from a
    // controller.
    line.onFrame = [&](bool toController, const QByteArray& b) { frames.append({toController, b}); };
    QCOMPARE(line.handle(crc("07 12 00 10 F8 64 52 52 00 01")).bytes, crc("07 12 02 77 00"));
    QCOMPARE(line.handle(crc("01 12 00 10 F8 64 52 52 00 01")).bytes, crc("01 12 02 11 00"));
    QVERIFY(line.handle(crc("02 03 00 00 00 01")).bytes.isEmpty()); // nobody there
    QVERIFY(line.handle(crc("00 06 00 00 00 01")).bytes.isEmpty()); // broadcast: nobody answers
    QCOMPARE(line.station(1)->storeCommands, 0);
    QCOMPARE(frames.size(), 6);
    QCOMPARE(frames[1], qMakePair(false, crc("07 12 02 77 00")));

    line.turnaroundUs = 2000;
    line.station(7)->faults.lateUs = 500000;
    // The delay is the station's lateness plus the line turnaround: 500000 + 2000 = 502000 µs.
    QCOMPARE(line.handle(crc("07 03 00 00 00 01")).delayUs, qint64(502000));
    QCOMPARE(line.handle(crc("01 03 00 00 00 01")).delayUs, qint64(2000));
    // Delays in turn come on top, one turn per answer; a frame left unanswered takes none.
    line.station(7)->faults.lateInTurnUs = {100000, 0, 300000};
    QList<qint64> delays;
    for (int i = 0; i < 5; ++i) {
        if (i == 1) QVERIFY(line.handle(badCrc("07 03 00 00 00 01")).bytes.isEmpty());
        delays << line.handle(crc("07 03 00 00 00 01")).delayUs;
    }
    QCOMPARE(delays, (QList<qint64>{602000, 502000, 802000, 602000, 502000}));

    // The own protocol has no address: the first controller answers.
    SimulatedLine own(Protocol::Own);
    own.addStation(5).setByte(0x20, 0x99);
    // Byte 0x20 holds 0x99 and 0x21 is still zero, so the word reads 99 00.
    QCOMPARE(own.handle(OwnRequest(1, 0x20, 0)).bytes.mid(2), hexBytes("99 00"));
}

void TestSimulatedLine::portTiming_data() {
    QTest::addColumn<QString>("settings");
    QTest::addColumn<int>("bitsPerChar");
    // A character is a start bit, eight data bits, an optional parity bit and one stop bit: 10 or
    // 11 bits.
    QTest::newRow("9600 none") << "9600,N,8,1" << 10;
    QTest::newRow("9600 even") << "9600,E,8,1" << 11;
    QTest::newRow("19200 odd") << "19200,O,8,1" << 11;
    QTest::newRow("38400 none") << "38400,N,8,1" << 10;
}

void TestSimulatedLine::portTiming() {
    QFETCH(QString, settings);
    QFETCH(int, bitsPerChar);
    VirtualClock clock;
    SimulatedLine line;
    line.addStation(1);
    SimulatedPort port(line, clock);
    QVERIFY(port.setSettings(settings));
    QCOMPARE(port.settings(), settings);
    QVERIFY(port.open());
    const int baud = settings.section(',', 0, 0).toInt();
    // The character time is rounded up; one 10-bit character at 9600 baud is 10000000 / 9600 =
    // 1041.67, so 1042 µs.
    const auto charsUs = [&](int n) { return (qint64(n) * bitsPerChar * 1000000 + baud - 1) / baud; };
    QCOMPARE(line.charTimeUs(), charsUs(1));

    clock.advanceUs(12345);
    const qint64 t0 = clock.nowUs();
    port.write(crc("01 04 00 10 00 04"));
    QCOMPARE(port.written.size(), 1);
    const QByteArray expected = crc("01 04 08 00 52 00 30 00 34 00 39");
    QByteArray got;
    for (int i = 0; i < expected.size(); ++i) {
        // Answer byte i is due once the eight request bytes have gone out, the turnaround has
        // passed and i + 1 answer characters have been sent; one microsecond earlier it must not
        // be there yet.
        const qint64 due = t0 + charsUs(8) + line.turnaroundUs + charsUs(i + 1);
        clock.advanceUs(due - 1 - clock.nowUs());
        QCOMPARE(port.bytesWaiting(), i == 0 ? 0 : 1);
        got += port.readAll();
        clock.advanceUs(1);
        QCOMPARE(port.bytesWaiting(), 1);
    }
    got += port.readAll();
    QCOMPARE(got, expected);
    // A second later nothing more has arrived: the answer comes once only.
    clock.advanceUs(1000000);
    QCOMPARE(port.bytesWaiting(), 0);
}

void TestSimulatedLine::portLateAnswerAndWait() {
    VirtualClock clock;
    SimulatedLine line;
    line.addStation(1).faults.lateUs = 250000;
    SimulatedPort port(line, clock);
    QVERIFY(port.open());
    const QByteArray poll = crc("01 03 00 00 00 01");
    port.write(poll);
    // 180 ms is still inside the 250 ms lateness, so nothing is waiting yet.
    clock.Wait(0.18); // the answer time-out of an 8-byte request
    QCOMPARE(port.bytesWaiting(), 0);
    // The late answer turns up later and stays until read, in front of the next one.
    clock.Wait(0.2);
    QCOMPARE(port.bytesWaiting(), 7);
    port.write(poll);
    clock.Wait(0.5);
    // The late answer stays in front of the second one, and both read out together.
    QCOMPARE(port.readAll(), crc("01 03 02 00 00").repeated(2));
    QCOMPARE(port.bytesWaiting(), 0);

    // A second request sent while the first is still on the wire goes out after it.
    line.station(1)->faults.lateUs = 0;
    port.write(poll);
    port.write(poll);
    // The second request goes out only when the first one's bytes have ended, so its answer
    // finishes one eight-character transmission after the first answer.
    clock.advanceUs(line.transmitUs(8) + line.turnaroundUs + line.transmitUs(7));
    QCOMPARE(port.bytesWaiting(), 7);
    clock.advanceUs(line.transmitUs(8) - 1);
    QCOMPARE(port.bytesWaiting(), 13);
    clock.advanceUs(1);
    QCOMPARE(port.bytesWaiting(), 14);
}

void TestSimulatedLine::portOpenClose() {
    VirtualClock clock;
    SimulatedLine line;
    SimController& c = line.addStation(1);
    SimulatedPort port(line, clock);
    const QByteArray store = crc("01 06 00 00 00 01");

    // Writing to a closed port reaches no controller and is not recorded.
    port.write(store); // closed: dropped
    QCOMPARE(c.requests, 0);
    QVERIFY(port.written.isEmpty());

    port.failOpen = true;
    port.setPortName("COM3");
    QVERIFY(!port.open());
    QVERIFY(port.errorString().contains("COM3"));
    QVERIFY(port.errorString().contains(port.failOpenError));
    // opens counts only successful opens.
    QCOMPARE(port.opens, 0);
    port.failOpen = false;
    QVERIFY(port.open());
    QVERIFY(port.errorString().isEmpty());
    QVERIFY(!port.open()); // already open
    QVERIFY(port.isOpen());
    QCOMPARE(port.opens, 1);

    QVERIFY(!port.setSettings("9600,X,8,1"));
    // A refused setting leaves both the port and the line at the default 9600,N,8,1.
    QCOMPARE(port.settings(), QString("9600,N,8,1"));
    QCOMPARE(line.lineSettings(), QString("9600,N,8,1"));

    // Closing drops an answer still on its way.
    port.write(store);
    // The store is acted on as soon as it is written, even though its answer is still on its way.
    QCOMPARE(c.storeCommands, 1);
    port.close();
    clock.Wait(1);
    QVERIFY(port.open());
    QCOMPARE(port.bytesWaiting(), 0);
    QVERIFY(port.readAll().isEmpty());
}

void TestSimulatedLine::assemblesChunkedRequests() {
    const QByteArray read = crc("01 12 01 00 F8 64 52 52 00 01");
    const QByteArray write = crc("02 12 01 00 F8 64 57 57 00 03 01 02 03");
    const QByteArray poll = crc("01 03 00 00 00 01");
    const QByteArray stream = read + write + poll + crc("01 04 00 10 00 04") + crc("01 06 00 00 00 01");

    // Every way of cutting the stream into two chunks gives the same frames.
    for (int cut = 0; cut <= stream.size(); ++cut) {
        FrameAssembler a(Protocol::Modbus);
        QList<QByteArray> frames = a.feed(stream.left(cut));
        frames += a.feed(stream.mid(cut));
        QCOMPARE(frames.size(), 5);
        QCOMPARE(frames[0], read);
        QCOMPARE(frames[1], write);
        QCOMPARE(frames[2], poll);
        QVERIFY(!a.hasPartial());
    }
    // Byte by byte.
    FrameAssembler a(Protocol::Modbus);
    QList<QByteArray> frames;
    for (char ch : write) frames += a.feed(QByteArray(1, ch));
    QCOMPARE(frames, QList<QByteArray>{write});

    FrameAssembler own(Protocol::Own);
    const QByteArray r = OwnRequest(1, 0x42, 0);
    // Own-protocol requests have a fixed length: four bytes give no frame, and the remaining two
    // plus a whole request give two.
    QCOMPARE(own.feed(r.left(4)), QList<QByteArray>{});
    QCOMPARE(own.feed(r.mid(4) + r), (QList<QByteArray>{r, r}));
}

void TestSimulatedLine::assemblerGap() {
    FrameAssembler a(Protocol::Modbus);
    QVERIFY(a.gap().isEmpty());
    // A known request cut short is dropped at the gap; the next one is whole again.
    QVERIFY(a.feed(hexBytes("01 03 00 00")).isEmpty());
    QVERIFY(a.gap().isEmpty());
    QCOMPARE(a.droppedFrames(), 1);
    const QByteArray poll = crc("01 03 00 00 00 01");
    QCOMPARE(a.feed(poll), QList<QByteArray>{poll});

    // An unknown function ends at the gap and goes to the controller as it is.
    const QByteArray odd = crc("01 05 00 00 FF 00");
    // The assembler cannot know the length of function 05, so it holds the bytes until the gap and
    // then hands them on whole.
    QVERIFY(a.feed(odd).isEmpty());
    QCOMPARE(a.gap(), odd);
    QCOMPARE(a.droppedFrames(), 1);

    // Endless noise without a known length is not kept for ever.
    QVERIFY(a.feed(QByteArray(300, '\x7F')).isEmpty());
    QVERIFY(!a.hasPartial());
    QCOMPARE(a.droppedFrames(), 2);
}

QTEST_GUILESS_MAIN(TestSimulatedLine)
#include "tst_simulatedline.moc"

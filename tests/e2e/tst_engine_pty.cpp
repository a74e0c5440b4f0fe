// Identification, upload, download and store through QSerialPort against the
// simulator program on a fresh pseudo-terminal, on real time.

#include "SimProcess.h"
#include "TestSupport.h"
#include "app/CommSession.h"
#include "app/Definitions.h"
#include "comm/Progress.h"
#include "comm/QtSerialPort.h"
#include "files/DefinitionFile.h"
#include "values/Lookup.h"

#include <QTest>

using namespace wnk;

namespace {

struct Session {
    explicit Session(bool modbus, const QString& device, const QString& parity, int station)
        : app(answers, clock) {
        app.settings.AppDir = test::dataDir();
        app.messages.title = kAppTitle;
        app.settings.ModbusMode = modbus;
        app.settings.PortName = device;
        app.settings.ParityLetter = parity;
        // Stations are numbered from 1 in the call but stored from 0, so station 2 becomes
        // CurrentStation 1.
        app.stations().CurrentStation = static_cast<int16_t>(station - 1);
        // Fills the message table with "M0", "M1" and so on, so that any text shown through the
        // scripted answers names its message number.
        for (int i = 0; i < kMessageCount; ++i)
            app.messages.table[static_cast<std::size_t>(i)] = QStringLiteral("M%1").arg(i);
        engine = std::make_unique<CommSession>(app, port, progress);
    }
    // Raises the given request flag and runs one engine tick; the test reads its results right
    // after, so each request must be finished within that tick.
    void serve(bool& request) {
        request = true;
        engine->tick();
    }
    // Copies one byte per cell over ImageSpan cells, with each CellValue narrowed to char, so the
    // result can be compared bytewise.
    QByteArray image() const {
        QByteArray out;
        for (int k = 0; k < ImageSpan(app.current()); ++k)
            out.append(static_cast<char>(app.comm.ImageBuffer[static_cast<std::size_t>(k)].CellValue));
        return out;
    }

    RealClock clock;
    ScriptedAnswers answers;
    AppContext app;
    QtSerialPort port;
    NoProgress progress;
    std::unique_ptr<CommSession> engine;
};

// Marks a new value for the parameter of the given code and returns its image offset.
int markNewValue(StationRecord& st, const char* code, int32_t value) {
    // A code that is not found gives -1, which the caller's check rejects.
    const int p = FindParamByCode(st, code);
    if (!IsParamIndex(st, p)) return -1;
    auto& param = st.Params[static_cast<std::size_t>(p)];
    param.Value = value;
    param.ChangeMark = kTrue16;
    // The offset is relative to the image start: Address 0x120 with ImageStart 0x100 gives 0x20.
    return param.Address - st.ImageStart;
}

} // namespace

class TestEnginePty : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void wholeJob_data();
    void wholeJob();
};

void TestEnginePty::wholeJob_data() {
    QTest::addColumn<bool>("modbus");
    QTest::addColumn<QString>("parity");
    QTest::newRow("MODBUS, station 2, even parity") << true << "E";
    QTest::newRow("own protocol") << false << "N";
}

void TestEnginePty::wholeJob() {
    QFETCH(bool, modbus);
    QFETCH(QString, parity);
    // The simulator serves stations 1 to 3, so station 2 exists on the line.
    test::SimProcess sim({"--protocol", modbus ? "modbus" : "own", "--parity", parity, "--stations", "1-3"});
    QVERIFY(!sim.device().isEmpty());
    Session s(modbus, sim.device(), parity, 2);
    QVERIFY(LoadDefinitions(s.app, kDefinitionFileName));

    // The type is read first; the version check proves that the right station's map was
    // identified.
    s.serve(s.app.comm.TypeReadRequest);
    QCOMPARE(s.app.current().MapVersion.view(), std::string_view("R049"));

    s.serve(s.app.comm.UploadRequest);
    QVERIFY(s.app.comm.LastTransferOk);
    // This snapshot from before the download is the baseline for the final comparison.
    const QByteArray before = s.image();
    QVERIFY(!before.isEmpty());

    // A two-byte set value and a one-byte list value.
    StationRecord& st = s.app.current();
    const int svAt = markNewValue(st, "SV=1", 0x1234);
    const int listAt = markNewValue(st, ":PVT", 2);
    QVERIFY(svAt >= 0 && listAt >= 0);
    s.serve(s.app.comm.DownloadRequest);
    QVERIFY(s.app.comm.LastTransferOk);
    QVERIFY(!s.port.isOpen());

    s.serve(s.app.comm.FixRequest);
    QVERIFY2(s.answers.asked().isEmpty(),
             qPrintable(s.answers.texts().join("|"))); // no failure, store confirmed
    QVERIFY(!s.port.isOpen());

    s.serve(s.app.comm.UploadRequest);
    QVERIFY(s.app.comm.LastTransferOk);
    // The two-byte value lands high byte first: 0x1234 gives 0x12 at svAt and 0x34 at svAt+1, and
    // every other byte must stay unchanged.
    QByteArray expected = before;
    expected[svAt] = 0x12;
    expected[svAt + 1] = 0x34;
    expected[listAt] = 2;
    QCOMPARE(s.image().toHex(' '), expected.toHex(' '));
}

QTEST_GUILESS_MAIN(TestEnginePty)
#include "tst_engine_pty.moc"

// View > Communication log: the lines as they come, Pause, Clear and Save.

#include "comm/Clock.h"
#include "comm/CommLog.h"
#include "sim/SimulatedLine.h"
#include "ui/CommLogWindow.h"
#include "wire/ModbusFrames.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace wnk;

class TestCommLogWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsPausesClearsSaves();
};

// Each exchange sends a read of one holding register from station 1, waits 0.1 s on the virtual
// clock so the simulated station can answer, then reads whatever came back through the logging
// port.
void TestCommLogWindow::showsPausesClearsSaves() {
    VirtualClock clock;
    sim::SimulatedLine line;
    line.addStation(1);
    sim::SimulatedPort inner(line, clock);
    CommLog log;
    CommLogPort port(inner, clock, log, true);
    ui::CommLogWindow window(log);
    const auto exchange = [&] {
        port.write(WithCrc(QByteArray::fromHex("010300000001")));
        clock.Wait(0.1);
        return port.readAll();
    };

    QVERIFY(port.open());
    // Seven bytes come back: station, function, a byte count of 2, two data bytes and two CRC
    // bytes.
    QCOMPARE(exchange().size(), 7);
    QStringList shown = window.shownText().split('\n');
    // Three lines: the port's open, the request and the reply.
    QCOMPARE(shown.size(), 3);
    QVERIFY2(shown[0].endsWith("# open SIM 9600,N,8,1"), qPrintable(shown[0]));
    // The fields first, then the bytes.
    QVERIFY2(shown[1].endsWith("> station 1, read holding registers, address 0x0000, count 1, CRC good  | "
                               "01 03 00 00 00 01 84 0A"),
             qPrintable(shown[1]));
    QVERIFY2(
        shown[2].endsWith("< station 1, read holding registers, 2 bytes, CRC good  | 01 03 02 00 00 B8 44"),
        qPrintable(shown[2]));

    // Paused: the line goes on, the log keeps nothing of it.
    auto* pause = window.findChild<QToolButton*>("cmdLogPause");
    QVERIFY(pause);
    pause->click();
    QCOMPARE(exchange().size(), 7);
    // While paused the line still answers, but neither the window nor the log's entries grow past
    // the three lines from before.
    QCOMPARE(window.shownText().split('\n').size(), 3);
    QCOMPARE(log.entries().size(), 3);
    pause->click();
    QCOMPARE(exchange().size(), 7);
    // Once resumed, the next exchange adds its request and reply, giving five lines; the paused
    // exchange never shows up.
    QCOMPARE(window.shownText().split('\n').size(), 5);

    QTemporaryDir dir;
    const QString path = dir.filePath("comm.log");
    QVERIFY(window.saveTo(path));
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // Saved as the command line prints it.
    const QString text = QString::fromUtf8(saved.readAll());
    QCOMPARE(text, log.text());
    // Five line breaks for the five logged entries: the open and the two exchanges made while not
    // paused.
    QCOMPARE(text.count('\n'), 5);
    // In the saved form the bytes come before the fields, the reverse of the window's order.
    QVERIFY2(text.contains("< 01 03 02 00 00 B8 44  station 1, read holding registers, 2 bytes, CRC good\n"),
             qPrintable(text));

    window.findChild<QToolButton*>("cmdLogClear")->click();
    QVERIFY(window.shownText().isEmpty());
    QVERIFY(log.entries().isEmpty());
    port.close();
    // After the clear, closing the port leaves no line break in the window, so the cleared lines
    // do not come back.
    QCOMPARE(window.shownText().count('\n'), 0);
}

QTEST_MAIN(TestCommLogWindow)
#include "tst_commlogwindow.moc"

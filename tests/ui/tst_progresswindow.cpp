#include "TestSupport.h"
#include "ui/ProgressWindow.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using namespace wnk;

namespace {

struct TopmostHooks : WindowHooks {
    QList<bool> topmost;
    void setMainWindowTopmost(bool on) override { topmost << on; }
};

QProgressBar* bar(ui::ProgressWindow& w) {
    return w.window()->findChild<QProgressBar*>("ProgressBar1");
}
QPushButton* breakButton(ui::ProgressWindow& w) {
    return w.window()->findChild<QPushButton*>("Command3");
}

} // namespace

class TestProgressWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void defaults();
    void pace_data();
    void pace();
    void breakRequests();
    void noCloseBox();
    void escapeAndCloseAskForBreak_data();
    void escapeAndCloseAskForBreak();
    void unloadForgetsAnUnansweredBreak();
    void fixHidesBreak();
    void unloadReleasesTopmost();
    void animatesWhileTheCoreWaits();
};

void TestProgressWindow::defaults() {
    test::Fixture f;
    ui::ProgressWindow w(f.app);
    QVERIFY(!w.window());
    w.load();
    w.show();
    QCOMPARE(w.window()->objectName(), QString("frmMess"));
    QCOMPARE(w.window()->windowTitle(), QString("Communication"));
    QCOMPARE(w.window()->findChild<QLabel*>("Label1")->text(), QString("Wait a minute"));
    QCOMPARE(bar(w)->minimum(), 0);
    QCOMPARE(bar(w)->maximum(), 1000);
    QCOMPARE(bar(w)->value(), 0);
    QCOMPARE(breakButton(w)->text(), QString("Break"));
    QVERIFY(breakButton(w)->isVisible());
    QVERIFY(w.window()->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!w.window()->parentWidget()); // stays usable while the main window is disabled
    // A second load keeps the loaded window as it is.
    w.setLabel("Wait a minute for writing to RAM.");
    w.load();
    QCOMPARE(w.window()->findChild<QLabel*>("Label1")->text(), QString("Wait a minute for writing to RAM."));
}

void TestProgressWindow::pace_data() {
    QTest::addColumn<QString>("tag");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("value");
    QTest::newRow("upload, 3 ticks") << PaceTag(1000.0 / 10) << 3 << 300;
    QTest::newRow("upload, full and staying") << PaceTag(1000.0 / 10) << 15 << 1000;
    QTest::newRow("download, 4 ticks") << PaceTag(1000.0 / 40) << 4 << 100;
    QTest::newRow("fix, 5 ticks") << PaceTag(1000.0 / 60) << 5 << 85;
    QTest::newRow("fix, last step capped") << PaceTag(1000.0 / 60) << 59 << 1000;
    QTest::newRow("own protocol, 10 ticks") << PaceTag(1000.0 / 150) << 10 << 70;
}

void TestProgressWindow::pace() {
    QFETCH(QString, tag);
    QFETCH(int, ticks);
    QFETCH(int, value);
    test::Fixture f;
    ui::ProgressWindow w(f.app);
    w.load();
    w.setPace(100, tag);
    w.show();
    f.clock.waitUs(qint64(ticks) * 100'000 + 50'000);
    QCOMPARE(bar(w)->value(), value);
    // A new operation starts from an empty bar.
    w.unload();
    w.load();
    w.setPace(100, tag);
    QCOMPARE(bar(w)->value(), 0);
}

void TestProgressWindow::breakRequests() {
    test::Fixture f;
    ui::ProgressWindow w(f.app);
    w.load();
    w.show();
    QTest::mouseClick(breakButton(w), Qt::LeftButton);
    QTest::mouseClick(breakButton(w), Qt::LeftButton);
    QVERIFY(f.app.comm.BreakRequested); // one request however often pressed
    f.app.comm.BreakRequested = false;  // the transfer has asked and cleared it
    f.clock.waitUs(500'000);
    QVERIFY(!f.app.comm.BreakRequested);
    QTest::mouseClick(breakButton(w), Qt::LeftButton);
    QVERIFY(f.app.comm.BreakRequested);
}

void TestProgressWindow::noCloseBox() {
    test::Fixture f;
    ui::ProgressWindow w(f.app);
    w.load();
    w.show();
    const Qt::WindowFlags flags = w.window()->windowFlags();
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinMaxButtonsHint));
}

// Escape is Break; a close request from the window manager asks for Break too
// and leaves the window: Break stays reachable until the transfer has ended.
// During a fix there is no Break to ask for.
void TestProgressWindow::escapeAndCloseAskForBreak_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("fixing");
    QTest::newRow("Escape") << "escape" << false;
    QTest::newRow("close request") << "close" << false;
    QTest::newRow("Escape while fixing") << "escape" << true;
    QTest::newRow("close request while fixing") << "close" << true;
}

void TestProgressWindow::escapeAndCloseAskForBreak() {
    QFETCH(QString, way);
    QFETCH(bool, fixing);
    test::Fixture f;
    TopmostHooks hooks;
    f.app.setWindowHooks(&hooks);
    ui::ProgressWindow w(f.app);
    w.load();
    w.setBreakVisible(!fixing);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(w.window()));
    if (way == "escape")
        QTest::keyClick(w.window(), Qt::Key_Escape);
    else
        QVERIFY(!w.window()->close());
    QCOMPARE(f.app.comm.BreakRequested, !fixing);
    QVERIFY(w.window() && w.window()->isVisible());
    QVERIFY(hooks.topmost.isEmpty()); // the main window stays on top with it
    f.app.setWindowHooks(nullptr);
}

void TestProgressWindow::unloadForgetsAnUnansweredBreak() {
    // Break pressed while the exchange failed: the ended transfer never asked,
    // and the next one must not stop at once.
    test::Fixture f;
    ui::ProgressWindow w(f.app);
    w.load();
    w.show();
    QTest::mouseClick(breakButton(w), Qt::LeftButton);
    QVERIFY(f.app.comm.BreakRequested);
    w.unload();
    QVERIFY(!f.app.comm.BreakRequested);
}

void TestProgressWindow::fixHidesBreak() {
    test::Fixture f;
    ui::ProgressWindow w(f.app);
    w.load();
    w.setBreakVisible(false);
    w.setLabel("Now Fixing");
    w.show();
    QVERIFY(!breakButton(w)->isVisible());
    QCOMPARE(w.window()->findChild<QLabel*>("Label1")->text(), QString("Now Fixing"));
    w.unload();
    w.load();
    w.show();
    QVERIFY(breakButton(w)->isVisible());
    QCOMPARE(w.window()->findChild<QLabel*>("Label1")->text(), QString("Wait a minute"));
}

void TestProgressWindow::unloadReleasesTopmost() {
    test::Fixture f;
    TopmostHooks hooks;
    f.app.setWindowHooks(&hooks);
    ui::ProgressWindow w(f.app);
    w.load();
    w.setPace(100, "100");
    w.show();
    QPointer<QWidget> window = w.window();
    w.unload();
    QVERIFY(!w.window());
    QCOMPARE(hooks.topmost, QList<bool>{false});
    QTRY_VERIFY(!window); // gone for good
    // No ticks after the unload.
    f.clock.waitUs(1'000'000);
    w.unload(); // twice is harmless
    QCOMPARE(hooks.topmost, QList<bool>{false});
    f.app.setWindowHooks(nullptr);
}

void TestProgressWindow::animatesWhileTheCoreWaits() {
    // The program's clock: a transfer waits in Wait, which must let the bar move.
    ScriptedAnswers answers;
    RealClock clock;
    AppContext app(answers, clock);
    ui::ProgressWindow w(app);
    w.load();
    w.setPace(10, "100");
    w.show();
    clock.Wait(0.2);
    QVERIFY(bar(w)->value() > 0);
}

QTEST_MAIN(TestProgressWindow)
#include "tst_progresswindow.moc"

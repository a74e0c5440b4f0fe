/*
 * Qt Test cases for the station-number window that the main window's commandStation opens. They
 * cover its layout, a key filter that admits only digits into the combo's edit field, how a typed
 * number is taken on the OK button or Enter, and OK while the MODBUS connection dialog is still
 * unconfirmed. Each test builds a UiFixture. Most connect first, then type into the combo and read
 * back the zero-based CurrentStation, the combo text and the active window's name.
 */
#include "UiFixture.h"
#include "ui/StationWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace wnk;
using wnk::test::UiFixture;

class TestStationWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void layout();
    void keyFilter_data();
    void keyFilter();
    void reading_data();
    void reading();
    void okBeforeDefinitionsShowsConnection_data();
    void okBeforeDefinitionsShowsConnection();
};

void TestStationWindow::layout() {
    UiFixture u;
    u.connect();
    // CurrentStation is zero-based, so 6 must show as "7".
    u.f.app.stations().CurrentStation = 6;
    u.main->commandStation();
    ui::StationWindow* w = u.main->stationForm();
    QCOMPARE(w->windowTitle(), QString("Station No. selection"));
    QCOMPARE(w->findChild<QLabel*>("Label2")->text(), QString("Station No."));
    QCOMPARE(w->okButton()->text(), QString("OK"));
    // One item for each station number 1 to 255, at indices 0 to 254.
    QCOMPARE(w->combo()->count(), 255);
    QCOMPARE(w->combo()->itemText(0), QString("1"));
    QCOMPARE(w->combo()->itemText(254), QString("255"));
    QVERIFY(w->combo()->isEditable());
    QCOMPARE(w->combo()->currentText(), QString("7"));
}

void TestStationWindow::keyFilter_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::newRow("digits") << "123"
                            << "123";
    QTest::newRow("letters and signs dropped") << "1a-2.b 3"
                                               << "123";
}

void TestStationWindow::keyFilter() {
    QFETCH(QString, typed);
    QFETCH(QString, text);
    UiFixture u;
    u.connect();
    u.main->commandStation();
    QLineEdit* edit = u.main->stationForm()->combo()->lineEdit();
    // Cleared so the typed keys alone make up the text.
    edit->clear();
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), text);
    QTest::keyClick(edit, Qt::Key_Backspace);
    // Backspace still works after filtering: "123" becomes "12".
    QCOMPARE(edit->text(), text.chopped(1));
}

void TestStationWindow::reading_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("ok"); // OK button, else Enter
    QTest::addColumn<int>("station");
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<QString>("active");
    // "300" and "0" are outside 1–255. In these rows the station stays 2, the combo shows "1", and
    // the station window remains active.
    QTest::newRow("300, Enter") << "300" << false << 2 << "1"
                                << "frmSTNO2";
    QTest::newRow("0, OK") << "0" << true << 2 << "1"
                           << "frmSTNO2";
    // A typed "12" becomes zero-based station 11.
    QTest::newRow("12, OK") << "12" << true << 11 << "12"
                            << "Form1";
    // Enter does not copy the map version: a station never identified shows no editor.
    QTest::newRow("12, Enter") << "12" << false << 11 << "12"
                               << "none";
    QTest::newRow("1, Enter") << "1" << false << 0 << "1"
                              << "Form1";
}

void TestStationWindow::reading() {
    QFETCH(QString, typed);
    QFETCH(bool, ok);
    QFETCH(int, station);
    QFETCH(QString, textAfter);
    QFETCH(QString, active);
    UiFixture u;
    u.connect();
    u.f.app.stations().CurrentStation = 2;
    u.f.app.stations()[2].MapVersion = "R049";
    u.main->commandStation();
    ui::StationWindow* w = u.main->stationForm();
    QLineEdit* edit = w->combo()->lineEdit();
    edit->clear();
    QTest::keyClicks(edit, typed);
    if (ok) {
        QTest::mouseClick(w->okButton(), Qt::LeftButton);
    } else {
        QTest::keyClick(edit, Qt::Key_Return);
    }
    QCOMPARE(int(u.f.app.stations().CurrentStation), station);
    QCOMPARE(w->combo()->currentText(), textAfter);
    QCOMPARE(u.activeName(), active);
    // OK copies the current station's map version "R049" to the chosen station 11.
    if (ok && station == 11) QVERIFY(u.f.app.stations()[11].MapVersion.equals("R049"));
    if (active == "Form1")
        QCOMPARE(u.main->editorForm()->parentWidget()->windowTitle(),
                 QStringLiteral("Parameter setting(Station No.=%1)").arg(station + 1));
    QVERIFY(!u.main->connectionDialog()->isVisible());
}

void TestStationWindow::okBeforeDefinitionsShowsConnection_data() {
    QTest::addColumn<bool>("dialogUp");
    QTest::newRow("connection dialog still up") << true;
    QTest::newRow("connection dialog hidden") << false;
}

void TestStationWindow::okBeforeDefinitionsShowsConnection() {
    // MODBUS: the station may be chosen before the connection is confirmed.
    QFETCH(bool, dialogUp);
    UiFixture u;
    u.main->start();
    if (!dialogUp) u.main->connectionDialog()->hide();
    u.main->commandStation();
    ui::StationWindow* w = u.main->stationForm();
    // "5" must become zero-based station 4.
    w->combo()->setEditText("5");
    QTest::mouseClick(w->okButton(), Qt::LeftButton);
    QCOMPARE(u.f.app.stations().CurrentStation, int16_t(4));
    QVERIFY(u.main->connectionDialog()->isVisible());
    QVERIFY(u.main->toolBar()->isHidden());
    for (const char* item : {"mnuFile", "mnuControl", "winMulti", "WinRepote"})
        QVERIFY2(!u.action(item)->isEnabled(), item);
    // Confirming now identifies station 5.
    u.main->connectionDialog()->okButton()->click();
    QVERIFY(u.f.app.stations()[4].MapVersion.equals("R049"));
    QCOMPARE(u.activeName(), QString("Form1"));
}

QTEST_MAIN(TestStationWindow)
#include "tst_stationwindow.moc"

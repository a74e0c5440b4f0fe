/*
 * Drives the multi-download dialog frmMultiDwn2 through a simulated line of controllers. Each test
 * builds an Fx, which installs a RecordingWindow as the app's window hooks, activates an editor
 * and builds the dialog over it. tick and run click the dialog as a user would, and the tests then
 * read back its labels, tab pictures, mark colours, recorded questions and hook calls. Answers to
 * questions are queued before run. Tests that must look at the dialog in the middle of a run do so
 * from line.onFrame, which is called while frames pass on the line.
 */
#include "MultiLineFixture.h"

#include "UiFixture.h"
#include "app/MessageFile.h"
#include "ui/EditorForm.h"
#include "ui/MultiDownloadForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTimer>

using namespace wnk;
using ui::frmMultiDwn2;

namespace {

// Keeps every main-window enable request in call order, and a net count of wait-cursor switches:
// +1 for on, -1 for off. A run that turns the cursor on and off again in pairs leaves waitCursors
// at 0.
struct RecordingWindow : WindowHooks {
    QList<bool> enabled;
    int waitCursors = 0;
    void setMainWindowEnabled(bool on) override { enabled.append(on); }
    void setWaitCursor(bool on) override { waitCursors += on ? 1 : -1; }
};

// The number of simulated controllers goes to MultiLineFixture; the default of 0 serves tests that
// never start a download.
struct Fx : test::MultiLineFixture {
    explicit Fx(int controllers = 0) : MultiLineFixture(controllers) {
        f.app.setWindowHooks(&window);
        activateEditor();
    }
    // The destructor body runs before the members are destroyed, so the hooks are removed while
    // window still exists and the app keeps no pointer to it.
    ~Fx() { f.app.setWindowHooks(nullptr); }
    QStringList asked() const { return f.answers.texts(); }
    // Each call is a click, so ticking a slot that is already ticked unticks it;
    // tickPicturesAndCount relies on this.
    void tick(std::initializer_list<int> which) {
        for (int s : which) win.Check1(s)->click();
    }
    // The tests check results right after run returns, so the whole download, questions included,
    // completes inside this click.
    void run() { QTest::mouseClick(win.Command1(), Qt::LeftButton); }

    RecordingWindow window;
    frmMultiDwn2 win{f.app, &form};
};

} // namespace

class TestMultiDownloadForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadStep();
    void tickPicturesAndCount();
    void thirtySecondTickIsRefused();
    void addressCheck_data();
    void addressCheck();
    void addressKeys();
    void progressStep_data();
    void progressStep();
    void noToTheQuestionChangesNothing();
    void runningFormTakesOnlyCancel();
    void cancelWhenIdleCloses();
    void screenshotAfterRun();
    void multiCommand_data();
    void multiCommand();
};

void TestMultiDownloadForm::loadStep() {
    Fx fx;
    frmMultiDwn2& form = fx.win;
    // Slot numbers start at 0 and each tab holds 30 slots, so 255 slots fill 8 full tabs plus 15
    // on the ninth. Slots 29 and 30 lie on either side of the first tab boundary.
    QCOMPARE(form.windowTitle(), QString("Multi Down Load"));
    QVERIFY(form.isModal());
    QCOMPARE(form.SSTab1()->count(), 9);
    QCOMPARE(form.SSTab1()->tabText(0), QString("1-30"));
    QCOMPARE(form.SSTab1()->tabText(1), QString("31-60"));
    QCOMPARE(form.SSTab1()->tabText(8), QString("241-255"));
    for (int slot : {0, 29, 30, 254}) {
        // Each box starts with its slot number plus one, so slot 254 shows 255.
        QCOMPARE(form.Text1(slot)->text(), QString::number(slot + 1));
        QCOMPARE(form.Check1(slot)->text(), QString("Check"));
        QVERIFY(!form.Check1(slot)->isChecked());
        QCOMPARE(form.markColour(slot), kMultiUntouchedColour);
    }
    for (int i : {0, 1, 2}) {
        // Label2 uses indices 0 to 2 and 4 to 6; index 3 has no label.
        QCOMPARE(form.Label2(i)->text(), QString("Station No."));
        QCOMPARE(form.Label2(i + 4)->text(), QString("Com."));
    }
    QCOMPARE(form.Label2(3), nullptr);
    QCOMPARE(form.Label5()->text(), QString("Selected:"));
    QCOMPARE(form.LabelDL()->text(), QString("0"));
    QCOMPARE(form.Label1()->text(), QString("M31"));
    QCOMPARE(form.ProgressBar1()->minimum(), 0);
    QCOMPARE(form.ProgressBar1()->maximum(), 1000);
    QCOMPARE(form.Command1()->text(), QString("Down Load"));
    QCOMPARE(form.Command3()->text(), QString("Cancel"));
    // The two pictures differ, and every tab starts with the first.
    QVERIFY(frmMultiDwn2::TabPicture(0).toImage() != frmMultiDwn2::TabPicture(1).toImage());
    // Picture 0 marks a tab with no ticked slot.
    for (int t = 0; t < 9; ++t) QCOMPARE(form.tabPicture(t), 0);
}

void TestMultiDownloadForm::tickPicturesAndCount() {
    Fx fx;
    // Slots 35 and 40 lie on the second tab (slots 30 to 59) and 254 on the last, so those two
    // tabs change picture and the first does not.
    fx.tick({35, 40, 254});
    QCOMPARE(fx.win.tabPicture(0), 0);
    QCOMPARE(fx.win.tabPicture(1), 1);
    QCOMPARE(fx.win.tabPicture(8), 1);
    QCOMPARE(fx.win.LabelDL()->text(), QString("3"));
    fx.tick({35});
    QCOMPARE(fx.win.tabPicture(1), 1); // slot 40 is still ticked
    fx.tick({40});
    QCOMPARE(fx.win.tabPicture(1), 0);
    QCOMPARE(fx.win.LabelDL()->text(), QString("1"));
    QVERIFY(fx.asked().isEmpty());
}

void TestMultiDownloadForm::thirtySecondTickIsRefused() {
    Fx fx;
    // Slots 0 to 30 are 31 ticks, and all of them are accepted without a question.
    for (int s = 0; s < 31; ++s) fx.tick({s});
    QCOMPARE(fx.win.LabelDL()->text(), QString("31"));
    QVERIFY(fx.asked().isEmpty());

    // Slot 100 lies on the fourth tab (slots 90 to 119). Since the tick is refused, that tab keeps
    // picture 0.
    fx.tick({100}); // the only tick of its tab
    QCOMPARE(fx.asked(), QStringList({"M26"}));
    QVERIFY(!fx.win.Check1(100)->isChecked());
    QCOMPARE(fx.win.LabelDL()->text(), QString("31"));
    // The model's count agrees with the label, so the refused tick left no trace in the model
    // either.
    QCOMPARE(fx.win.model().selectedCount(), 31);
    QCOMPARE(fx.win.tabPicture(3), 0);
}

// A number out of range is replaced by the nearer bound, 1 or 255, with question M14. Text that is
// not a number, and empty text, become 1 with M12. A 20-digit number is handled as too high, not
// as text.
void TestMultiDownloadForm::addressCheck_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("in range") << "42"
                              << "42" << QStringList();
    QTest::newRow("255") << "255"
                         << "255" << QStringList();
    QTest::newRow("zero") << "0"
                          << "1" << QStringList({"M14"});
    QTest::newRow("too high") << "300"
                              << "255" << QStringList({"M14"});
    QTest::newRow("far too high") << "99999999999999999999"
                                  << "255" << QStringList({"M14"});
    QTest::newRow("not a number") << "abc"
                                  << "1" << QStringList({"M12"});
    QTest::newRow("empty") << ""
                           << "1" << QStringList({"M12"});
}

void TestMultiDownloadForm::addressCheck() {
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(QStringList, messages);
    Fx fx;
    fx.win.show();
    QVERIFY(QTest::qWaitForWindowActive(&fx.win));
    // Slot 33 lies on the second tab, which must be showing before its box can take the focus.
    fx.win.showTab(1);
    QLineEdit* box = fx.win.Text1(33);
    box->setFocus();
    box->setText(typed); // pasted: the key filter is not asked
    // Moving the focus to the next box is what runs the check.
    fx.win.Text1(34)->setFocus();

    QCOMPARE(box->text(), kept);
    // The station record follows the box, so a corrected value is what gets stored.
    QCOMPARE(fx.record(33).StationNo, int16_t(kept.toInt()));
    QCOMPARE(fx.asked(), messages);
}

// Digits and Backspace reach the box, nothing else; during a run nothing does.
void TestMultiDownloadForm::addressKeys() {
    // One controller, so that run has a frame to send and onFrame gets called.
    Fx fx(1);
    fx.win.show();
    QVERIFY(QTest::qWaitForWindowActive(&fx.win));
    QLineEdit* box = fx.win.Text1(2);
    box->setFocus();
    box->clear();
    QTest::keyClicks(box, "1a2-.3 ");
    QCOMPARE(box->text(), QString("123"));
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(box->text(), QString("12"));

    QString typedWhileRunning;
    // Types once, at the first frame to the controller, while the run is in progress. The null
    // QString marks that nothing has been typed yet; after the assignment it is no longer null.
    fx.line.onFrame = [&](bool toController, const QByteArray&) {
        if (!toController || !typedWhileRunning.isNull()) return;
        QTest::keyClicks(box, "7");
        QTest::keyClick(box, Qt::Key_Backspace);
        typedWhileRunning = box->text();
    };
    fx.tick({0});
    fx.run();
    QCOMPARE(typedWhileRunning, QString("12"));
}

// 1000 / (40 n + 60) a tick, rounded: 10 for one station, 2 for 15, 1 for 16.
void TestMultiDownloadForm::progressStep_data() {
    QTest::addColumn<int>("stations");
    QTest::addColumn<int>("step");
    QTest::newRow("1") << 1 << 10;
    QTest::newRow("15") << 15 << 2;
    QTest::newRow("16") << 16 << 1;
}

void TestMultiDownloadForm::progressStep() {
    QFETCH(int, stations);
    QFETCH(int, step);
    Fx fx(stations);
    // Every ticked slot needs a controller that answers, so the count of controllers equals the
    // count of ticks.
    for (int s = 0; s < stations; ++s) fx.tick({s});
    QSignalSpy values(fx.win.ProgressBar1(), &QProgressBar::valueChanged);

    fx.run();

    QCOMPARE(fx.asked(), QStringList({"M27", "M30"}));
    // The model keeps the unrounded step. For 15 stations that is 1000 / 660 ≈ 1.515, while the
    // bar moves by the rounded 2.
    QCOMPARE(fx.win.model().progressTag().toDouble(), 1000.0 / (40 * stations + 60));
    // More than three emissions means several steps were seen, not only the final reset.
    QVERIFY(values.size() > 3);
    int previous = 0;
    for (int i = 0; i + 1 < values.size(); ++i) { // the last one resets the bar
        const int v = values[i][0].toInt();
        // Values are capped at 1000, so the last step before the reset may be shorter than step.
        QCOMPARE(v, std::min(previous + step, 1000));
        previous = v;
    }
    QCOMPARE(values.last()[0].toInt(), 0);
    QCOMPARE(fx.win.ProgressBar1()->value(), 0);
}

void TestMultiDownloadForm::noToTheQuestionChangesNothing() {
    Fx fx(2);
    fx.tick({0, 1});
    // A snapshot of every ChangeMark over all stations, so the test can show that declining left
    // none of them changed.
    std::vector<int16_t> marks;
    for (const auto& record : fx.app().stations())
        for (const auto& p : record.Params) marks.push_back(p.ChangeMark);
    const int pass = fx.param(0, "PASS").Value;
    // The first question, M27, gets No.
    fx.f.answers.queue(kAnswerNo);

    fx.run();

    QCOMPARE(fx.asked(), QStringList({"M27"}));
    QVERIFY(fx.port.written.isEmpty());
    std::vector<int16_t> after;
    for (const auto& record : fx.app().stations())
        for (const auto& p : record.Params) after.push_back(p.ChangeMark);
    QVERIFY(after == marks);
    QCOMPARE(fx.param(0, "PASS").Value, pass);
    QCOMPARE(fx.win.markColour(0), kMultiUntouchedColour);
    QCOMPARE(fx.win.markColour(1), kMultiUntouchedColour);
    QVERIFY(!fx.app().comm.FixAfterDownload);
    QVERIFY(!fx.app().comm.StationDownloadRequest);
    QCOMPARE(fx.app().stations().CurrentStation, int16_t(0));
    // A balanced count means the wait cursor was turned off as often as it was turned on.
    QCOMPARE(fx.window.waitCursors, 0);
    // The form is idle again, its boxes cleared as after every run.
    QVERIFY(fx.win.Command1()->isEnabled());
    QCOMPARE(fx.win.Label1()->text(), QString("M31"));
    QCOMPARE(fx.win.LabelDL()->text(), QString("0"));
    QVERIFY(!fx.win.Check1(0)->isChecked());
}

// During a run the tick boxes and Down Load are disabled; Cancel and the close
// box ask for a stop and leave the form open.
void TestMultiDownloadForm::runningFormTakesOnlyCancel() {
    Fx fx(2);
    fx.win.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fx.win));
    fx.tick({0, 1});
    struct Seen {
        bool tickEnabled, startEnabled, visibleAfterClose;
        QString label1, label5, labelDL;
    };
    std::optional<Seen> seen;
    // Acts on the first frame to the controller that starts with byte 2. The dialog is still
    // running then, so close() should only ask for a stop.
    fx.line.onFrame = [&](bool toController, const QByteArray& bytes) {
        if (!toController || seen || uint8_t(bytes[0]) != 2) return;
        fx.win.close();
        seen = Seen{fx.win.Check1(0)->isEnabled(), fx.win.Command1()->isEnabled(), fx.win.isVisible(),
                    fx.win.Label1()->text(),       fx.win.Label5()->text(),        fx.win.LabelDL()->text()};
    };
    // Yes answers M27 to start the run; Ok answers the M0 shown after the stop.
    fx.f.answers.queue(kAnswerYes);
    fx.f.answers.queue(kAnswerOk);

    fx.run();

    QVERIFY(seen);
    QVERIFY(!seen->tickEnabled);
    QVERIFY(!seen->startEnabled);
    QVERIFY(seen->visibleAfterClose);
    QCOMPARE(seen->label1, QString("Wait a minute"));
    QCOMPARE(seen->label5, QString("Station No:"));
    QCOMPARE(seen->labelDL, QString("2"));
    QCOMPARE(fx.asked(), QStringList({"M27", "M0"}));
    // Slot 0 finished before the stop took effect, and slot 1 was never done.
    QCOMPARE(fx.win.markColour(0), kMultiDoneColour);
    QCOMPARE(fx.win.markColour(1), kMultiUntouchedColour);
    QVERIFY(fx.win.isVisible());
    // The dialog stayed open, so it never asked to enable the main window.
    QVERIFY(fx.window.enabled.isEmpty());
    QCOMPARE(fx.window.waitCursors, 0);
}

void TestMultiDownloadForm::cancelWhenIdleCloses() {
    Fx fx;
    fx.win.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fx.win));
    QTest::mouseClick(fx.win.Command3(), Qt::LeftButton);
    QVERIFY(!fx.win.isVisible());
    QCOMPARE(fx.win.result(), int(QDialog::Rejected));
    // Closing the idle dialog enables the main window exactly once and asks no running transfer to
    // break.
    QCOMPARE(fx.window.enabled, QList<bool>({true}));
    QVERIFY(!fx.app().comm.BreakRequested);
}

// The form after a run over five controllers, one of them silent. With
// SETKEEPER_SCREENSHOT_DIR set the picture is saved there.
void TestMultiDownloadForm::screenshotAfterRun() {
    Fx fx(5);
    ReadMessageFile(fx.app());
    QVERIFY(!fx.app().settings.MessageFileFailed);
    fx.win.model().Load(); // the idle text from the message file
    // Slot 3 starts with station number 4, which is the controller made silent here, so its mark
    // turns red.
    fx.line.station(4)->faults.silent = true;
    fx.win.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fx.win));
    fx.tick({0, 1, 2, 3, 4, 12});
    // setText alone does not run the address check (focus never leaves the box), so AddressLeft is
    // called as if it had.
    fx.win.Text1(12)->setText("2");
    fx.win.model().AddressLeft(12, "2");
    fx.run();
    // Ticked after the run, slot 5 keeps its untouched white mark.
    fx.tick({5, 6}); // the next run's choice, as a user would leave it
    QTest::qWait(20);

    const QImage image = fx.win.grab().toImage();
    // Samples the grabbed image at the centre of a slot's mark, mapped into the dialog's
    // coordinates.
    const auto colourAt = [&](int slot) {
        QFrame* mark = fx.win.Shape1(slot);
        return image.pixelColor(mark->mapTo(&fx.win, mark->rect().center()));
    };
    QCOMPARE(colourAt(0), QColor(192, 255, 192));
    QCOMPARE(colourAt(3), QColor(255, 0, 0));
    // Slot 12 now addresses station 2, which answers, so it is marked done like slot 0.
    QCOMPARE(colourAt(12), QColor(192, 255, 192));
    QCOMPARE(colourAt(5), QColor(255, 255, 255));

    const QString dir = qEnvironmentVariable("SETKEEPER_SCREENSHOT_DIR");
    if (!dir.isEmpty()) QVERIFY(image.save(QDir(dir).filePath("multi-download.png")));
}

// The main window's Multi command: in MODBUS mode the form, modal over a
// disabled main window, sending what the active editor marks; in own-protocol
// mode nothing.
void TestMultiDownloadForm::multiCommand_data() {
    QTest::addColumn<bool>("modbus");
    QTest::addColumn<bool>("fromEditor");
    QTest::newRow("MODBUS, editor") << true << true;
    QTest::newRow("MODBUS, no editor") << true << false;
    QTest::newRow("own protocol") << false << true;
}

void TestMultiDownloadForm::multiCommand() {
    QFETCH(bool, modbus);
    QFETCH(bool, fromEditor);
    test::Fixture f;
    QVERIFY(f.loadShippedDefinitions());
    f.app.settings.ModbusMode = modbus;
    // Set before the main window is built, so the window sees this map version from the start.
    f.app.current().MapVersion = "R049";
    test::FakePort port;
    ui::MainWindowParts parts(f.app);
    ui::ProgressWindow progress(f.app);
    ui::MainWindow main(
        f.app, port, parts, progress, [] {}, [] {});
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    if (fromEditor) main.Allpara_display();
    auto* editor = qobject_cast<ui::WNK00Form1*>(main.activeForm());
    QCOMPARE(editor != nullptr, fromEditor);

    struct Seen {
        QString title;
        bool modal, mainDisabled;
        editor::EditorSurface* editor;
    };
    std::optional<Seen> seen;
    QTimer closer;
    closer.setSingleShot(true);
    // With a 0 ms single shot, the timer fires only once the event loop runs, which here is the
    // modal loop that commandMulti starts. It records the dialog's state and clicks Cancel, which
    // closes the idle dialog. In own-protocol mode there is no modal dialog, so seen stays empty.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* form = qobject_cast<frmMultiDwn2*>(QApplication::activeModalWidget());
        if (!form) return;
        seen = Seen{form->windowTitle(), form->isModal(), main.isTransferDisabled(), form->editorForm()};
        form->Command3()->click();
    });
    closer.start(0);

    main.commandMulti(false);

    QCOMPARE(seen.has_value(), modbus);
    if (seen) {
        QCOMPARE(seen->title, QString("Multi Down Load"));
        QVERIFY(seen->modal);
        QVERIFY(seen->mainDisabled);
        // The dialog's editor is the surface of the active editor, or null when no editor is open.
        QCOMPARE(seen->editor, editor ? &editor->surface() : nullptr);
    }
    QVERIFY(!main.isTransferDisabled());
    // After the command returns, the main window is enabled again and no dialog is left among its
    // children.
    QVERIFY(main.findChildren<frmMultiDwn2*>().isEmpty());
}

QTEST_MAIN(TestMultiDownloadForm)
#include "tst_multidownload_form.moc"

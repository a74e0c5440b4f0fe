// The window program's main window and parameter editor against the in-process
// simulated controller, on the virtual clock: connect, upload, edit, download,
// fix, parameter files and closing the editor, all through the toolbar.

#include "TestSupport.h"
#include "app/CommSession.h"
#include "app/Definitions.h"
#include "editor/EditorSurface.h"
#include "files/DefinitionFile.h"
#include "sim/SimulatedLine.h"
#include "transfer/Transfer.h"
#include "ui/ConnectionDialog.h"
#include "ui/EditorForm.h"
#include "ui/MainWindow.h"
#include "ui/MainWindowParts.h"
#include "ui/ProgressWindow.h"
#include "values/Codec.h"
#include "values/Lookup.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <memory>

using namespace wnk;
using editor::ControlArray;
using editor::ControlRef;

namespace {

struct Session {
    explicit Session(bool modbus)
        : f(test::dataDir()), line(modbus ? sim::Protocol::Modbus : sim::Protocol::Own) {
        f.app.settings.ModbusMode = modbus;
        f.app.settings.VersionText = QStringLiteral("Version 1.0.0");
        {
            // The controller holds the factory set of the shipped map.
            ScriptedAnswers quiet;
            AppContext seed(quiet, f.clock);
            seed.settings.AppDir = test::dataDir();
            LoadDefinitions(seed, kDefinitionFileName);
            ctl.seedFromDefinitions(seed.current());
        }
        engine = std::make_unique<CommSession>(f.app, port, progress);
        const auto tick = [this] { engine->tick(); };
        main = std::make_unique<ui::MainWindow>(f.app, port, parts, progress, tick, tick);
        parts.setFileNameDialog([this](const FileNameRequest& r) {
            dialogs << r;
            return fileName;
        });
    }
    ~Session() { main.reset(); }

    // Start-up and the connection dialog's OK: identified, the editor shown and active.
    bool connect() {
        main->start();
        main->connectionDialog()->okButton()->click();
        QApplication::setActiveWindow(main.get());
        if (!QTest::qWaitForWindowActive(main.get())) return false;
        form = qobject_cast<ui::WNK00Form1*>(main->editorForm());
        f.answers.clear();
        return form && editorShown();
    }
    bool editorShown() const { return !main->editorForm()->parentWidget()->isHidden(); }

    void click(const char* key) {
        auto* action = main->findChild<QAction*>(QString::fromLatin1(key));
        auto* button = qobject_cast<QToolButton*>(main->toolBar()->widgetForAction(action));
        QVERIFY(button);
        button->click();
        // What the event loop would deliver next; the offscreen platform has no
        // window manager to hand the activation back after the progress window,
        // so the user's click on the main window does it.
        QCoreApplication::processEvents();
        if (!main->isActiveWindow()) QApplication::setActiveWindow(main.get());
    }

    editor::EditorSurface& surface() { return form->surface(); }
    ControlRef find(ControlArray array, const char* code) {
        const QString tag = QString::fromLatin1(code);
        for (int k = 0; k < surface().count(array); ++k)
            if (surface().exists({array, k}) && surface().tag({array, k}) == tag) return {array, k};
        return {array, -1};
    }
    QWidget* widget(ControlArray array, const char* code) { return form->widget(find(array, code)); }

    // Typing into a text field as a user does: focus in, replace, then the focus
    // moves on and the field's check runs.
    void type(ControlArray array, const char* code, const char* text) {
        surface().setFocus(find(array, code));
        auto* edit = qobject_cast<QLineEdit*>(widget(array, code));
        QVERIFY(edit && edit->hasFocus());
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }
    void choose(const char* code, int index) {
        surface().setFocus(find(ControlArray::Combo1, code));
        qobject_cast<QComboBox*>(widget(ControlArray::Combo1, code))->setCurrentIndex(index);
    }
    // Focus to a field that no test edits, so that the last edit is checked.
    void leave() { surface().setFocus(find(ControlArray::Text1, ":TC2")); }

    StationRecord& station() { return f.app.current(); }
    ParamRecord& param(const char* code) {
        return station().Params[static_cast<std::size_t>(FindParamByCode(station(), code))];
    }
    int32_t controllerValue(const ParamRecord& p) const { return ctl.paramValue(p); }
    void setController(const char* code, int32_t value) { ctl.setParamValue(param(code), value); }
    QStringList visibleMarks() {
        QStringList rows;
        for (int k = 0; k < surface().count(ControlArray::ChangMark); ++k)
            if (surface().exists({ControlArray::ChangMark, k}) &&
                surface().isVisible({ControlArray::ChangMark, k}))
                rows << surface().tag({ControlArray::Block1Para, k});
        return rows;
    }
    QStringList asked() const { return f.answers.texts(); }
    QString path(const QString& name) const { return QDir(f.scratch.path()).filePath(name); }

    test::Fixture f;
    sim::SimulatedLine line;
    sim::SimController& ctl = line.addStation(1);
    sim::SimulatedPort port{line, f.clock};
    ui::ProgressWindow progress{f.app};
    ui::MainWindowParts parts{f.app};
    std::unique_ptr<CommSession> engine;
    std::unique_ptr<ui::MainWindow> main;
    ui::WNK00Form1* form = nullptr;
    QString fileName;
    QList<FileNameRequest> dialogs;
};

} // namespace

class TestTransferE2e : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void wholeJob_data();
    void wholeJob();
    void parameterFileRoundTrip();
    void limitedValuesFromAFile();
    void linkSettingsAreNeverWritten_data();
    void linkSettingsAreNeverWritten();
    void uploadedWordsShowWhole();
    void closeEditor_data();
    void closeEditor();
    void everyEndOfADownload_data();
    void everyEndOfADownload();
    void statusAndTitleSayWhatHappened();
};

void TestTransferE2e::wholeJob_data() {
    QTest::addColumn<bool>("modbus");
    QTest::newRow("MODBUS") << true;
    QTest::newRow("own protocol") << false;
}

void TestTransferE2e::wholeJob() {
    QFETCH(bool, modbus);
    Session s(modbus);
    QVERIFY(s.connect());
    // The controller's set differs from the factory set in a few places.
    s.setController("PASS", 4321);
    s.setController(":::I", 123);
    s.setController(":REV", 2);
    s.setController("TM1R", 75);
    const StationRecord& st = s.station();

    // Upload.
    s.click("btnUpL");
    QCOMPARE(s.asked(), QStringList{modbus ? "M22" : "M21"});
    QCOMPARE(st.DataState, kTrue16);
    int compared = 0;
    for (int p = 0; p < st.paramLimit(); ++p) {
        const ParamRecord& r = st.Params[static_cast<std::size_t>(p)];
        if (!ImageHolds(st, r.Address, StorageBytes(r.DataType))) continue;
        QCOMPARE(r.ReadValue, s.controllerValue(r));
        QCOMPARE(r.Value, r.ReadValue);
        ++compared;
    }
    QVERIFY(compared > 300);
    for (int k = 0; k < s.surface().count(ControlArray::Text1); ++k) {
        const ControlRef c{ControlArray::Text1, k};
        if (!s.surface().exists(c)) continue;
        const int p = FindParamByCode(st, s.surface().tag(c).toLatin1().constData());
        if (!IsParamIndex(st, p)) continue;
        QCOMPARE(qobject_cast<QLineEdit*>(s.form->widget(c))->text(), FormatParamValue(s.f.app.current(), p));
    }
    QCOMPARE(s.visibleMarks(), QStringList{});
    QCOMPARE(qobject_cast<QLineEdit*>(s.widget(ControlArray::Text1, "PASS"))->text(), QStringLiteral("4321"));
    QCOMPARE(qobject_cast<QComboBox*>(s.widget(ControlArray::Combo1, ":REV"))->currentIndex(), 2);
    QCOMPARE(qobject_cast<QLineEdit*>(s.widget(ControlArray::TimeH, "TM1R"))->text(), QStringLiteral("1"));
    QCOMPARE(qobject_cast<QLineEdit*>(s.widget(ControlArray::TimeM, "TM1R"))->text(), QStringLiteral("15"));
    QCOMPARE(st.TypeCode.toQString(), QStringLiteral("WNK1234-ABCDE-12345678"));
    QVERIFY(s.main->menuBar()->isEnabled());
    s.f.answers.clear();

    // Edits on several pages, with the keyboard and the mouse.
    s.type(ControlArray::Text1, "PASS", "2468"); // page 0
    s.type(ControlArray::Text1, ":::I", "300");  // page 2
    s.choose(":REV", 4);                         // page 2
    s.surface().setFocus(s.find(ControlArray::OnButton, ":PMV"));
    QTest::mouseClick(s.widget(ControlArray::OnButton, ":PMV"), Qt::LeftButton);
    s.type(ControlArray::TimeH, "TM1R", "2"); // page 4
    s.type(ControlArray::TimeM, "TM1R", "5");
    s.choose("CONT", 1); // page 12
    s.leave();
    QVERIFY(s.asked().isEmpty());
    QCOMPARE(s.param("PASS").Value, 2468);
    QCOMPARE(s.param("TM1R").Value, 125);
    QVERIFY(s.visibleMarks().contains("PASS"));
    QVERIFY(s.visibleMarks().contains(":PMV"));

    // The link settings of page 9 from a parameter file (the fields are disabled in MODBUS mode).
    s.fileName = s.f.writeFile("link.wnk", "\"STNO\",\"7\"\r\n\":COM\",3\r\n");
    s.click("btnLoad");
    QCOMPARE(s.dialogs.size(), 1);
    QVERIFY(!s.dialogs[0].save);
    QCOMPARE(s.dialogs[0].filter, QStringLiteral("M5"));
    QCOMPARE(s.param("STNO").Value, 7);
    QVERIFY(s.asked().isEmpty());

    // Download: the controller holds the new bytes, every other byte as it was,
    // the link settings untouched in MODBUS mode; the store follows.
    const QByteArray before = s.ctl.bytes(0, 2048);
    s.click("btnDwnL");
    QCOMPARE(s.asked(), QStringList{"M45"});
    QCOMPARE(s.ctl.storeCommands, 1);
    QVERIFY(!s.f.app.editor.DownloadActive);
    QVERIFY(!s.main->isTopmost());
    QVERIFY(!s.main->isTransferDisabled());
    QVERIFY(!s.progress.window());
    struct Expect {
        const char* code;
        int32_t value;
    };
    QList<Expect> written = {{"PASS", 2468}, {":::I", 300}, {":REV", 4},
                             {":PMV", 1},    {"TM1R", 125}, {"CONT", 1}};
    if (!modbus) written += QList<Expect>{{"STNO", 7}, {":COM", 3}};
    QByteArray expected = before;
    for (const Expect& e : written) {
        const ParamRecord& p = s.param(e.code);
        QCOMPARE(s.controllerValue(p), e.value);
        const int n = StorageBytes(p.DataType);
        expected.replace(p.Address, n, s.ctl.bytes(p.Address, n));
    }
    QCOMPARE(s.ctl.bytes(0, 2048), expected);
    QCOMPARE(s.visibleMarks(), modbus ? (QStringList{"STNO", ":COM"}) : QStringList{});

    // Fix: the store again, without a question.
    s.f.answers.clear();
    s.click("btnFIX");
    QVERIFY(s.asked().isEmpty());
    QCOMPARE(s.ctl.storeCommands, 2);

    // Close the editor: it closes at once. In MODBUS mode the unsent link
    // settings still differ, but their disabled controls are never marked and
    // they are discarded.
    s.click("btnMenu");
    QCOMPARE(s.asked(), QStringList{});
    QVERIFY(!s.editorShown());
    QCOMPARE(s.param("STNO").Value, s.param("STNO").ReadValue);
}

void TestTransferE2e::parameterFileRoundTrip() {
    Session s(true);
    QVERIFY(s.connect());
    s.click("btnUpL");
    s.type(ControlArray::Text1, ":::P", "12.5");
    s.choose(":REV", 3);
    s.type(ControlArray::TimeH, "TM1S", "1");
    s.leave();
    s.f.answers.clear();
    std::vector<int32_t> edited;
    for (int p = 0; p < s.station().paramLimit(); ++p)
        edited.push_back(s.station().Params[std::size_t(p)].Value);

    s.fileName = s.path("set.wnk");
    s.click("btnSave");
    QVERIFY(s.asked().isEmpty());
    QVERIFY(s.dialogs.last().save);
    QFile file(s.fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.contains("\":::P\",\"12.5\"\r\n"));
    QVERIFY(bytes.contains("\":REV\",3\r\n"));
    QVERIFY(bytes.contains("#TRUE#") || bytes.contains("#FALSE#"));

    // Upload again (the controller still has the old set), then load the file.
    s.click("btnUpL");
    QVERIFY(s.param(":::P").Value != edited[std::size_t(FindParamByCode(s.station(), ":::P"))]);
    s.click("btnLoad");
    QCOMPARE(s.asked(), QStringList{"M22"});
    for (int p = 0; p < s.station().paramLimit(); ++p)
        QCOMPARE(s.station().Params[std::size_t(p)].Value, edited[std::size_t(p)]);
    QCOMPARE(qobject_cast<QLineEdit*>(s.widget(ControlArray::Text1, ":::P"))->text(), QStringLiteral("12.5"));
    QVERIFY(s.visibleMarks().contains(":::P"));

    // A damaged file: message 19, the editor keeps what it had.
    s.fileName = s.f.writeFile("cut.wnk", "\"TM1S\",\"3\"\r\n");
    s.f.answers.clear();
    s.click("btnLoad");
    QCOMPARE(s.asked(), QStringList{"M19"});
    QVERIFY(!s.main->isTransferDisabled());
}

void TestTransferE2e::limitedValuesFromAFile() {
    Session s(true);
    QVERIFY(s.connect());
    s.click("btnUpL");
    s.fileName = s.f.writeFile("limits.wnk", "\":::I\",\"5000\"\r\n\":TC1\",\"500\"\r\n");
    s.click("btnLoad");
    s.f.answers.clear();
    s.click("btnDwnL");
    const QStringList asked = s.asked();
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked[0], QStringLiteral("M45"));
    QVERIFY(asked[1].startsWith("M7\r\n"));
    QCOMPARE(asked[1].count(QStringLiteral(" *\"")), 2);
    QVERIFY(asked[1].endsWith("M9"));
    // Yes (the first button): the limited values are written, without another question.
    QCOMPARE(s.controllerValue(s.param(":::I")), 3600);
    QCOMPARE(s.controllerValue(s.param(":TC1")), 120);
    QCOMPARE(qobject_cast<QLineEdit*>(s.widget(ControlArray::Text1, ":::I"))->text(), QStringLiteral("3600"));
}

// MODBUS: a set whose station number is beyond its limits and whose protocol
// selector is switched leaves addresses 758 (STNO) and 760 (PCOL) as they were;
// the other change is written.
void TestTransferE2e::linkSettingsAreNeverWritten_data() {
    QTest::addColumn<QByteArray>("stationNo");
    QTest::newRow("300") << QByteArray("300");
    QTest::newRow("0") << QByteArray("0");
    QTest::newRow("empty") << QByteArray();
}

void TestTransferE2e::linkSettingsAreNeverWritten() {
    QFETCH(QByteArray, stationNo);
    Session s(true);
    QVERIFY(s.connect());
    s.click("btnUpL");
    s.fileName = s.f.writeFile("link.wnk",
                               "\"STNO\",\"" + stationNo + "\"\r\n\"PCOL\",#FALSE#\r\n\"PASS\",\"2468\"\r\n");
    s.click("btnLoad");
    QCOMPARE(qobject_cast<QLineEdit*>(s.widget(ControlArray::Text1, "STNO"))->text(), QString(stationNo));
    QVERIFY(qobject_cast<QRadioButton*>(s.widget(ControlArray::OffButton, "PCOL"))->isChecked());
    const QByteArray before = s.ctl.bytes(0, 2048);
    s.f.answers.clear();
    s.click("btnDwnL");
    QCOMPARE(s.asked(), QStringList{"M45"});
    QCOMPARE(s.ctl.storeCommands, 1);
    QCOMPARE(s.controllerValue(s.param("PASS")), 2468);
    QByteArray expected = before;
    expected.replace(s.param("PASS").Address, 2, s.ctl.bytes(s.param("PASS").Address, 2));
    QCOMPARE(s.ctl.bytes(0, 2048), expected);
    QCOMPARE(s.ctl.bytes(758, 4), before.mid(758, 4));
}

// Words beyond their parameters' limits show whole in the fields, and a saved
// set holds them so.
void TestTransferE2e::uploadedWordsShowWhole() {
    Session s(true);
    QVERIFY(s.connect());
    s.setController("PASS", -22310);
    s.setController(":::P", 17892);
    s.click("btnUpL");
    auto* pass = qobject_cast<QLineEdit*>(s.widget(ControlArray::Text1, "PASS"));
    QCOMPARE(pass->text(), QStringLiteral("-22310"));
    QCOMPARE(qobject_cast<QLineEdit*>(s.widget(ControlArray::Text1, ":::P"))->text(),
             QStringLiteral("1789.2"));
    QCOMPARE(s.surface().maxLength(s.find(ControlArray::Text1, "PASS")), 4);

    s.fileName = s.path("whole.wnk");
    s.click("btnSave");
    QFile file(s.fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.contains("\"PASS\",\"-22310\"\r\n"));
    QVERIFY(bytes.contains("\":::P\",\"1789.2\"\r\n"));
}

void TestTransferE2e::closeEditor_data() {
    QTest::addColumn<QString>("from"); // the window active at Menu: the editor, "report" or "station"
    QTest::addColumn<bool>("change");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<int>("value"); // :::I in the table afterwards
    QTest::addColumn<int>("controllerValue");
    QTest::newRow("without changes") << "" << false << QList<int>{} << true << 240 << 240;
    QTest::newRow("changes, Yes") << "" << true << QList<int>{kAnswerYes, kAnswerOk} << true << 300 << 300;
    QTest::newRow("changes, Yes, download cancelled")
        << "" << true << QList<int>{kAnswerYes, kAnswerCancel} << false << 300 << 240;
    QTest::newRow("changes, No") << "" << true << QList<int>{kAnswerNo} << true << 240 << 240;
    QTest::newRow("changes, Cancel") << "" << true << QList<int>{kAnswerCancel} << false << 300 << 240;
    // The same question from the other windows: the edits are the editor's.
    QTest::newRow("report, changes, Yes")
        << "report" << true << QList<int>{kAnswerYes, kAnswerOk} << true << 300 << 300;
    QTest::newRow("report, changes, No") << "report" << true << QList<int>{kAnswerNo} << true << 240 << 240;
    QTest::newRow("station window, changes, Cancel")
        << "station" << true << QList<int>{kAnswerCancel} << false << 300 << 240;
    QTest::newRow("station window, changes, Yes")
        << "station" << true << QList<int>{kAnswerYes, kAnswerOk} << true << 300 << 300;
}

void TestTransferE2e::closeEditor() {
    QFETCH(QString, from);
    QFETCH(bool, change);
    QFETCH(QList<int>, answers);
    QFETCH(bool, hidden);
    QFETCH(int, value);
    QFETCH(int, controllerValue);
    Session s(true);
    QVERIFY(s.connect());
    s.click("btnUpL");
    QCOMPARE(s.controllerValue(s.param(":::I")), 240);
    // Marked but equal to the controller's: no change.
    s.param("PASS").ChangeMark = kTrue16;
    if (change) s.type(ControlArray::Text1, ":::I", "300"); // the close command checks it
    if (!from.isEmpty()) s.click(from == "report" ? "btnReport" : "btnSTNO");
    QWidget* window = s.main->activeForm();
    QVERIFY(window);
    s.f.answers.clear();
    for (int a : answers) s.f.answers.queue(a);
    s.click("btnMenu");
    QCOMPARE(!window->parentWidget()->isHidden(), !hidden);
    if (change) {
        const Prompt& q = s.f.answers.asked().first();
        QCOMPARE(q.text, kOverwriteQuestion);
        QCOMPARE(q.buttons, Buttons::YesNoCancel);
        QCOMPARE(q.icon, Icon::Question);
        QCOMPARE(q.title, kAppTitle);
    } else {
        QVERIFY(s.asked().isEmpty());
    }
    QCOMPARE(s.controllerValue(s.param(":::I")), controllerValue);
    QCOMPARE(s.param(":::I").Value, value);
    // A hidden editor leaves no mark behind; a kept one keeps the edit's.
    int marks = 0;
    for (int p = 0; p < s.station().paramLimit(); ++p)
        marks += s.station().Params[std::size_t(p)].ChangeMark != 0 ? 1 : 0;
    if (hidden)
        QCOMPARE(marks, 0);
    else
        QVERIFY(s.param(":::I").ChangeMark != 0);
    QVERIFY(!s.f.app.editor.DownloadActive);
    QVERIFY(!s.main->isTransferDisabled());
}

// However a download ends, the program is left as it was before it: the main
// window enabled and not on top, no progress window, no wait cursor, no Break
// pending; a download that did not complete keeps its edits marked.
void TestTransferE2e::everyEndOfADownload_data() {
    QTest::addColumn<QString>("way"); // what happens once the controller holds the first edit
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<bool>("completed");
    QTest::newRow("completes") << "" << QList<int>{} << QStringList{"M45"} << true;
    QTest::newRow("line lost") << "lineLost" << QList<int>{} << QStringList{"M45", "M2"} << false;
    QTest::newRow("Break, OK") << "break" << QList<int>{kAnswerOk, kAnswerOk}
                               << QStringList{"M45", "M0", "M42"} << false;
    QTest::newRow("Break, Cancel") << "break" << QList<int>{kAnswerOk, kAnswerCancel}
                                   << QStringList{"M45", "M0"} << true;
    QTest::newRow("Escape, OK") << "escape" << QList<int>{kAnswerOk, kAnswerOk}
                                << QStringList{"M45", "M0", "M42"} << false;
    QTest::newRow("progress window closed, OK")
        << "close" << QList<int>{kAnswerOk, kAnswerOk} << QStringList{"M45", "M0", "M42"} << false;
}

void TestTransferE2e::everyEndOfADownload() {
    QFETCH(QString, way);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, asked);
    QFETCH(bool, completed);
    Session s(true);
    QVERIFY(s.connect());
    s.click("btnUpL");
    // PASS goes out in the first block, :::I in the second.
    s.type(ControlArray::Text1, "PASS", "1357");
    s.type(ControlArray::Text1, ":::I", "300");
    s.leave();
    s.f.answers.clear();
    for (int a : answers) s.f.answers.queue(a);
    bool acted = false;
    const auto watch = s.f.clock.createTimer([&] {
        if (acted || way.isEmpty() || s.controllerValue(s.param("PASS")) != 1357) return;
        acted = true;
        QWidget* progress = s.progress.window();
        QVERIFY(progress && progress->isVisible());
        if (way == "lineLost") s.ctl.faults.silent = true;
        if (way == "break") progress->findChild<QPushButton*>("Command3")->click();
        if (way == "escape") QTest::keyClick(progress, Qt::Key_Escape);
        if (way == "close") QVERIFY(!progress->close());
    });
    watch->setInterval(1);
    s.click("btnDwnL");
    watch->setInterval(0);

    QCOMPARE(s.asked(), asked);
    QCOMPARE(s.ctl.storeCommands, completed ? 1 : 0);
    QCOMPARE(s.controllerValue(s.param(":::I")), completed ? 300 : 240);
    if (!completed) QCOMPARE(s.f.answers.asked().last().detail, kPartlyWrittenNote);
    QCOMPARE(s.visibleMarks(), completed ? QStringList{} : (QStringList{"PASS", ":::I"}));
    QVERIFY(!s.main->isTopmost());
    QVERIFY(!s.main->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!s.main->isTransferDisabled());
    QVERIFY(s.main->menuBar()->isEnabled());
    QVERIFY(!s.progress.window());
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!s.f.app.comm.BreakRequested);
    QVERIFY(!s.f.app.comm.CommBusy);
    QVERIFY(!s.f.app.editor.DownloadActive);

    // The commands work as before: an upload asks only its own question.
    s.ctl.faults = {};
    s.f.answers.clear();
    if (!completed) {
        // The edits are still there to be asked about.
        s.f.answers.queue(kAnswerCancel);
        s.click("btnMenu");
        QCOMPARE(s.asked(), QStringList{kOverwriteQuestion});
        QVERIFY(s.editorShown());
        s.f.answers.clear();
    }
    s.click("btnUpL");
    QCOMPARE(s.asked(), QStringList{"M22"});
    QCOMPARE(s.param("PASS").Value, 1357); // the first block was written either way
}

// Success is told in the status bar; the title carries the set's file and a
// mark while the editor holds values the controller does not have.
void TestTransferE2e::statusAndTitleSayWhatHappened() {
    Session s(true);
    QVERIFY(s.connect());
    auto* status = s.main->findChild<QLabel*>("sbPanelText");
    QVERIFY(status);
    const QString program = "WNK Setkeeper Version 1.0.0";
    QCOMPARE(s.main->windowTitle(), program);

    s.click("btnUpL");
    QVERIFY(status->text().startsWith("Uploaded all parameters from station 1  ("));
    QCOMPARE(s.main->windowTitle(), program);

    s.type(ControlArray::Text1, ":::P", "12.5");
    s.leave();
    s.main->updateTitle();
    QCOMPARE(s.main->windowTitle(), program + " *");

    s.fileName = s.path("set.wnk");
    s.click("btnSave");
    QVERIFY2(status->text().startsWith("Saved " + QDir::toNativeSeparators(s.fileName)),
             qPrintable(status->text()));
    QCOMPARE(s.main->windowTitle(), program + " - set.wnk *");

    s.f.answers.clear();
    s.click("btnDwnL");
    QVERIFY2(status->text().startsWith("Downloaded to station 1"), qPrintable(status->text()));
    QCOMPARE(s.main->windowTitle(), program + " - set.wnk");

    // The Operation menu's FIX, as the toolbar's.
    s.f.answers.clear();
    s.main->findChild<QAction*>("mnuControlFix")->trigger();
    QCOMPARE(s.ctl.storeCommands, 2);
    QVERIFY2(status->text().startsWith("Station 1 stored its parameters"), qPrintable(status->text()));

    // A load that is cancelled says nothing new.
    status->clear();
    s.fileName.clear();
    s.click("btnLoad");
    QVERIFY(status->text().isEmpty());
    s.fileName = s.path("set.wnk");
    s.click("btnLoad");
    QVERIFY(status->text().startsWith("Loaded "));
    // Uploading replaces the file's set with the controller's.
    s.click("btnUpL");
    QCOMPARE(s.main->windowTitle(), program);
}

QTEST_MAIN(TestTransferE2e)
#include "tst_transfer_e2e.moc"

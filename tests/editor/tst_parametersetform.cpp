/*
 * Tests saving and loading parameter set files. SaveParameterSet writes the form's visible
 * controls as records through ParameterSetRecords and ParameterSetBytes. LoadParameterSet reads
 * the records back into the form and commits them quietly. FileFixture installs window hooks that
 * log enabling and focus, and a dialog callback that records each FileNameRequest and whether the
 * main window was disabled while it was asked. The cases cover the byte layout, round trips, which
 * names count as parameter sets, limiting on load, and damaged, missing or pipe files. They also
 * cover saves that fail partway or have no folder, checking the message shown and that the window
 * is enabled again.
 */
#include "EditorFixture.h"
#include "editor/EditorPopulation.h"
#include "editor/EditorRules.h"
#include "editor/ParameterSetForm.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace wnk;
using namespace wnk::editor;
using test::EditorFixture;

namespace {

// The window as the file commands see it.
class Hooks : public WindowHooks {
public:
    // Logs each change, so tests can check that "enabled" and then "focus" are the last steps of a
    // file command.
    void setMainWindowEnabled(bool on) override {
        enabled = on;
        log << (on ? "enabled" : "disabled");
    }
    void focusForm(const EditorSurface&) override { log << "focus"; }
    // Starts enabled, as a main window would be before any command.
    bool enabled = true;
    QStringList log;
};

// An editor filled from the shipped factory set, as after an upload.
struct FileFixture : EditorFixture {
    // Installs the hooks, fills the form, then records its values as uploaded, so later
    // differences show on the mark rows.
    FileFixture() {
        app().setWindowHooks(&hooks);
        ActivateEditor(ctx(), form);
        markUploaded();
    }
    // The pointer is cleared in the destructor body, before the hooks member is destroyed, so the
    // application is not left holding a pointer to a destroyed object.
    ~FileFixture() { app().setWindowHooks(nullptr); }

    // Every file lives in the fixture's scratch folder.
    QString path(const QString& name) const { return QDir(f.scratch.path()).filePath(name); }
    // The file dialog: records what it was asked and answers with name.
    AskFileName dialog(const QString& name) {
        // Captures this, so the callback must not outlive the fixture.
        return [this, name](const FileNameRequest& r) {
            requests << r;
            dialogWhileDisabled << !hooks.enabled;
            return name;
        };
    }
    void save(const QString& name) { SaveParameterSet(ctx(), form, dialog(name)); }
    void load(const QString& name) { LoadParameterSet(ctx(), form, dialog(name)); }
    // Snapshot of every parameter value in index order, for comparing whole tables.
    std::vector<int32_t> values() {
        std::vector<int32_t> v;
        for (int i = 0; i < station().paramLimit(); ++i) v.push_back(station().Params[std::size_t(i)].Value);
        return v;
    }
    // Distinct, valid values on several pages, committed as the user would leave them.
    void editSome() {
        form.setText(text("PASS"), "4321");
        form.setText(text(":::I"), "300");
        form.setListIndex(list(":REV"), 4);
        form.setChecked(on(":PMV"), true);
        form.setChecked(off("STBY"), true);
        form.setText(hours("TM1R"), "2");
        form.setText(minutes("TM1R"), "5");
        form.setListIndex(list("CONT"), 1);
        form.setChecked(on("CONT"), true);
        // Committed quietly, so the values are stored without marks.
        CommitEditor(ctx(), form, true);
    }

    Hooks hooks;
    QList<FileNameRequest> requests;
    QList<bool> dialogWhileDisabled;
};

// An unreadable or missing file reads as empty.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Layout arrays can have gaps, so a slot is counted only if it exists and is visible.
int VisibleCount(const EditorSurface& form, ControlArray array) {
    int n = 0;
    for (int k = 0; k < form.count(array); ++k)
        if (form.exists({array, k}) && form.isVisible({array, k})) ++n;
    return n;
}

} // namespace

class TestParameterSetForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bytesFollowTheFormat();
    void roundTrip();
    void roundTripIntoAnotherEditor();
    void names_data();
    void names();
    void loadWithoutAFileStillCommits();
    void firstVisibleAndEveryPair();
    void loadLimitsQuietly();
    void fileTextsAreKeptWhole_data();
    void fileTextsAreKeptWhole();
    void damagedFile_data();
    void damagedFile();
    void missingFile();
    void namedPipeIsRefused();
    void failedSaveKeepsThePreviousFile();
    void saveIntoAMissingFolder();
};

// Checks record count, record order and value formats of the bytes for a form with one hidden box.
void TestParameterSetForm::bytesFollowTheFormat() {
    FileFixture x;
    x.editSome();
    x.form.setVisible(x.text("PASS"), false);
    x.form.setText(x.text(":::P"), "12.5");
    const QByteArray bytes = ParameterSetBytes(ParameterSetRecords(x.form));

    // CR LF after every record, never a bare line feed.
    QVERIFY(bytes.endsWith("\r\n"));
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    // Dropping the final CR LF and splitting on LF leaves each line ending in its CR.
    const QList<QByteArray> lines = bytes.chopped(2).split('\n');
    // Each visible hour box gives two records, hours then minutes; every other visible control
    // gives one.
    const int records =
        VisibleCount(x.form, ControlArray::Text1) + 2 * VisibleCount(x.form, ControlArray::TimeH) +
        VisibleCount(x.form, ControlArray::Combo1) + VisibleCount(x.form, ControlArray::OnButton);
    QCOMPARE(lines.size(), records);

    // The four groups in order, codes quoted as the tags are, texts quoted,
    // list indexes as numbers, option pairs as #TRUE#/#FALSE#.
    const auto at = [&](const QByteArray& line) { return lines.indexOf(line + '\r'); };
    const int text = at("\":::P\",\"12.5\"");
    const int hoursLine = at("\"TM1R\",\"2\"");
    const int list = at("\":REV\",4");
    const int pair = at("\":PMV\",#TRUE#");
    QVERIFY(text >= 0);
    QVERIFY(hoursLine > text);
    // The minutes record follows the hours record directly, under the same code.
    QCOMPARE(lines.at(hoursLine + 1), QByteArray("\"TM1R\",\"5\"\r"));
    QVERIFY(list > hoursLine);
    QVERIFY(pair > list);
    QVERIFY(at("\"STBY\",#FALSE#") > list);
    // CONT is both a list and a pair: one record each.
    QVERIFY(at("\"CONT\",1") > hoursLine);
    QVERIFY(at("\"CONT\",#TRUE#") > list);
    // The first record is the first visible text box; hidden controls are not written.
    QCOMPARE(lines.first(), "\"" + x.form.tag({ControlArray::Text1, 0}).toLatin1() + "\",\"" +
                                x.form.text({ControlArray::Text1, 0}).toLatin1() + "\"\r");
    QVERIFY(!bytes.contains("\"PASS\""));
}

// Saves the edited form, reverts and refills it, loads the file and expects the edited table back.
void TestParameterSetForm::roundTrip() {
    FileFixture x;
    x.editSome();
    const auto saved = x.values();
    const QString file = x.path("set.wnk");
    x.save(file);
    QVERIFY(x.asked().isEmpty());
    QCOMPARE(x.requests.size(), 1);
    QVERIFY(x.requests[0].save);
    // The dialog is asked for a save, with the filter key M5.
    QCOMPARE(x.requests[0].filter, QStringLiteral("M5"));
    // The dialog was shown once, while the main window was disabled.
    QCOMPARE(x.dialogWhileDisabled, QList<bool>{true});
    QCOMPARE(x.hooks.log.mid(x.hooks.log.size() - 2), (QStringList{"enabled", "focus"}));

    // Change everything back, then load.
    RevertValues(x.ctx());
    // Refills the form from the reverted table, so that the load has differences to restore.
    PopulateEditor(x.ctx(), x.form);
    QVERIFY(x.values() != saved);
    x.load(file);
    QVERIFY(x.asked().isEmpty());
    QVERIFY(x.values() == saved);
    QCOMPARE(x.form.listIndex(x.list("CONT")), 1);
    QVERIFY(x.form.isChecked(x.on("CONT")));
    // Loaded values are not marked for download, but the rows show that they differ.
    for (int i = 0; i < x.station().paramLimit(); ++i)
        QCOMPARE(x.station().Params[std::size_t(i)].ChangeMark, 0);
    QVERIFY(x.form.isVisible(x.mark(":::I")));
    QVERIFY(!x.form.isVisible(x.mark(":SVH")));
}

// A second fixture has its own table and scratch folder, so loading there shows the file alone
// carries the values.
void TestParameterSetForm::roundTripIntoAnotherEditor() {
    FileFixture x;
    x.editSome();
    const QString file = x.path("SET.WNK"); // capitals count as a parameter set name
    x.save(file);
    FileFixture y;
    y.load(file);
    QVERIFY(y.values() == x.values());
    // Saving what was loaded gives the same bytes.
    const QString again = y.path("again.wnk");
    y.save(again);
    // Byte equality shows that loading then saving loses nothing.
    QCOMPARE(ReadAll(again), ReadAll(file));
}

// Only names ending in .wnk, in any case, are written; an empty name stands for a cancelled
// dialog.
void TestParameterSetForm::names_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("written");
    QTest::newRow("lower case") << "a.wnk" << true;
    QTest::newRow("mixed case") << "a.WnK" << true;
    QTest::newRow("other extension") << "a.txt" << false;
    QTest::newRow("no extension") << "awnk" << false;
    QTest::newRow("extension only in the middle") << "a.wnk.bak" << false;
    QTest::newRow("cancelled") << "" << false;
}

void TestParameterSetForm::names() {
    QFETCH(QString, name);
    QFETCH(bool, written);
    FileFixture x;
    const QString path = name.isEmpty() ? QString() : x.path(name);
    x.save(path);
    QVERIFY(x.asked().isEmpty());
    // For the cancelled row the name is empty, so no folder entry can match it.
    QCOMPARE(QDir(x.f.scratch.path()).entryList(QDir::Files).contains(name), written);
    // Whatever the name, the window ends enabled, with focus given last.
    QVERIFY(x.hooks.enabled);
    QCOMPARE(x.hooks.log.last(), QStringLiteral("focus"));
}

void TestParameterSetForm::loadWithoutAFileStillCommits() {
    // Cancel or a name that is no parameter set: the editor is committed quietly
    // and its rows refreshed all the same.
    for (const QString& name : {QString(), QStringLiteral("x.txt")}) {
        FileFixture x;
        // x.txt holds a valid record, but as its name is no parameter set it is never read.
        x.f.writeFile("x.txt", "\"PASS\",\"1\"\r\n");
        x.form.setText(x.text("PASS"), "55");
        x.load(name.isEmpty() ? name : x.path(name));
        QVERIFY(x.asked().isEmpty());
        // The typed 55 is committed quietly: stored, unmarked, and shown as differing on its mark
        // row.
        QCOMPARE(x.param("PASS").Value, 55);
        QCOMPARE(x.param("PASS").ChangeMark, 0);
        QVERIFY(x.form.isVisible(x.mark("PASS")));
        QVERIFY(!x.requests.first().save);
        QCOMPARE(x.hooks.log.mid(x.hooks.log.size() - 2), (QStringList{"enabled", "focus"}));
    }
}

// A record fills only the first visible text box with its code, but every pair with that code.
void TestParameterSetForm::firstVisibleAndEveryPair() {
    FileFixture x;
    // A second PASS text box and a second STBY pair.
    const ControlRef first = x.text("PASS");
    const ControlRef second = x.text(":::I");
    // Retags :::I's box, so two text boxes now carry PASS.
    x.form.setTag(second, "PASS");
    const ControlRef pairA = x.on("STBY");
    const ControlRef pairB = x.on(":PMV");
    // Retags both buttons of the :PMV pair, so two pairs now carry STBY.
    x.form.setTag(pairB, "STBY");
    x.form.setTag({ControlArray::OffButton, pairB.index}, "STBY");
    x.form.setVisible(first, false);
    // The file uses a lower-case code and also has a record whose code no control carries; neither
    // one brings up a message.
    const QString file = x.f.writeFile("dup.wnk", "\"pass\",\"77\"\r\n\"STBY\",#TRUE#\r\n\"NONE\",\"1\"\r\n");
    x.load(file);
    QVERIFY(x.asked().isEmpty());
    QVERIFY(x.form.text(first) != QStringLiteral("77")); // hidden: not filled
    QCOMPARE(x.form.text(second), QStringLiteral("77")); // the first visible one, code in any case
    QVERIFY(x.form.isChecked(pairA));
    QVERIFY(x.form.isChecked(pairB));
    QVERIFY(!x.form.isChecked({ControlArray::OffButton, pairB.index}));
}

// Out-of-limit file values are limited when loaded, without a report, an entry or a mark.
void TestParameterSetForm::loadLimitsQuietly() {
    FileFixture x;
    const QString file = x.f.writeFile("limits.wnk", "\":::I\",\"5000\"\r\n\":TC1\",\"500\"\r\n");
    x.load(file);
    QVERIFY(x.asked().isEmpty());
    QCOMPARE(x.param(":::I").Value, 3600);
    QCOMPARE(x.param(":TC1").Value, 120);
    QCOMPARE(x.app().editor.LimitErrorsFound, 0);
    QCOMPARE(x.app().editor.LimitErrorIndexes[0].count(), 0);
    QCOMPARE(x.param(":::I").ChangeMark, 0);
}

// A file's text goes into its field whole and is limited by the value's limits,
// never cut to the field's length; a blank is taken as typed.
void TestParameterSetForm::fileTextsAreKeptWhole_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("five digits in a four-character field") << "PASS"
                                                           << "10000" << 9999;
    QTest::newRow("a decimal beyond the length, rounded") << ":::I"
                                                          << "1799.5" << 1800;
    QTest::newRow("two decimals where one is shown") << ":::P"
                                                     << "104.95" << 1050;
    QTest::newRow("negative beyond the length") << "PASS"
                                                << "-22310" << 0;
    QTest::newRow("blank") << "PASS"
                           << "" << 0;
    QTest::newRow("blanks around a number") << "PASS"
                                            << " 12 " << 12;
    QTest::newRow("hexadecimal word") << "DP01"
                                      << "0aBc" << 0x0ABC;
}

void TestParameterSetForm::fileTextsAreKeptWhole() {
    QFETCH(QString, code);
    QFETCH(QString, text);
    QFETCH(int, value);
    FileFixture x;
    const QByteArray c = code.toLatin1();
    // Set to 77 first, so each row's result is seen to come from the file.
    x.param(c).Value = 77;
    x.load(x.f.writeFile("set.wnk", "\"" + c + "\",\"" + text.toLatin1() + "\"\r\n"));
    QVERIFY(x.asked().isEmpty());
    // The box shows the file's text exactly, however long, while the stored value is the parsed
    // and limited one.
    QCOMPARE(x.form.text(x.text(c)), text);
    QCOMPARE(x.param(c).Value, value);
}

// Each damaged file brings up the M19 message. The rows with "0" are rejected before any record
// reaches the form, even the binary file whose first record is valid; in the others, PASS shows
// the 77 applied before the bad record.
void TestParameterSetForm::damagedFile_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("passText"); // PASS is the first record of every file
    const QByteArray first = "\"PASS\",\"77\"\r\n";
    QTest::newRow("cut after an hours record") << first + "\"TM1R\",\"3\"\r\n"
                                               << "77";
    QTest::newRow("record without its value") << first + "\":::I\""
                                              << "77";
    QTest::newRow("list index the list cannot take") << first + "\":REV\",9\r\n\":::I\",\"1\"\r\n"
                                                     << "77";
    QTest::newRow("list index that is no number") << first + "\":REV\",\"four\"\r\n"
                                                  << "77";
    QTest::newRow("pair value that is no logical") << first + "\":PMV\",\"on\"\r\n"
                                                   << "77";
    QTest::newRow("no records at all") << QByteArray() << "0";
    QTest::newRow("blank lines only") << QByteArray("\r\n  \r\n\r\n") << "0";
    QTest::newRow("text that is no number") << first + "\"AL1H\",\"abc\"\r\n\":::I\",\"1\"\r\n"
                                            << "77";
    QTest::newRow("number with letters after it") << first + "\"AL1H\",\"12abc\"\r\n"
                                                  << "77";
    QTest::newRow("hexadecimal word with a wrong digit") << first + "\"DP01\",\"12G4\"\r\n"
                                                         << "77";
    QTest::newRow("hours that are no number") << first + "\"TM1R\",\"x\"\r\n\"TM1R\",\"5\"\r\n"
                                              << "77";
    QTest::newRow("minutes that are no number") << first + "\"TM1R\",\"1\"\r\n\"TM1R\",\"five\"\r\n"
                                                << "77";
    QByteArray binary = first;
    binary += QByteArray("\x00\x01\x02\xFF\"x\",", 7);
    QTest::newRow("binary") << binary << "0";
    QByteArray huge;
    while (huge.size() <= kMaxParameterSetFileSize) huge += first;
    QTest::newRow("huge") << huge << "0";
}

void TestParameterSetForm::damagedFile() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, passText);
    FileFixture x;
    // The stored value is compared later to show that a failed load commits nothing.
    const int32_t before = x.param("PASS").Value;
    x.load(x.f.writeFile("bad.wnk", bytes));
    QCOMPARE(x.asked(), QStringList{"M19"});
    // What was applied stays in the editor; nothing was committed.
    QCOMPARE(x.form.text(x.text("PASS")), passText);
    QCOMPARE(x.param("PASS").Value, before);
    QCOMPARE(x.form.text(x.text(":::I")), QStringLiteral("240"));
    QVERIFY(x.hooks.enabled);
}

void TestParameterSetForm::missingFile() {
    FileFixture x;
    x.form.setText(x.text("PASS"), "55");
    x.load(x.path("missing.wnk"));
    // A missing file brings up M20, and the typed 55 is not committed.
    QCOMPARE(x.asked(), QStringList{"M20"});
    QCOMPARE(x.param("PASS").Value, 0); // no commit after a failure
    QVERIFY(x.hooks.enabled);
}

void TestParameterSetForm::namedPipeIsRefused() {
    // Opening a pipe for reading would wait for a writer that never comes.
    FileFixture x;
    const QString pipe = x.path("pipe.wnk");
    // mkfifo makes a named pipe with a parameter set name in the scratch folder.
    QVERIFY(mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    x.form.setText(x.text("PASS"), "55");
    x.load(pipe);
    // The pipe is refused with the same message as a damaged file, without blocking.
    QCOMPARE(x.asked(), QStringList{"M19"});
    QCOMPARE(x.param("PASS").Value, 0); // no commit after a failure
    QVERIFY(x.hooks.enabled);
}

void TestParameterSetForm::failedSaveKeepsThePreviousFile() {
    FileFixture x;
    const QString file = x.f.writeFile("keep.wnk", "previous contents");
    // Files may not grow beyond 100 bytes: the write fails half-way.
    rlimit saved{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 100;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    x.save(file);
    // The limit and the handler are put back before any check, so a failing check cannot leave
    // them set.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QCOMPARE(x.asked(), QStringList{"M18"});
    QCOMPARE(ReadAll(file), QByteArray("previous contents"));
    // The failed save leaves no other file in the folder.
    QCOMPARE(QDir(x.f.scratch.path()).entryList(QDir::Files), QStringList{"keep.wnk"});
    QVERIFY(x.hooks.enabled);
    // Without the limit the same save succeeds.
    x.f.answers.clear();
    x.save(file);
    QVERIFY(x.asked().isEmpty());
    // The file then holds exactly the bytes of the current records.
    QCOMPARE(ReadAll(file), ParameterSetBytes(ParameterSetRecords(x.form)));
}

void TestParameterSetForm::saveIntoAMissingFolder() {
    FileFixture x;
    // Saving into a folder that does not exist fails with M18 and does not create the folder.
    x.save(x.path("no such folder/set.wnk"));
    QCOMPARE(x.asked(), QStringList{"M18"});
    QVERIFY(!QFile::exists(x.path("no such folder")));
    QVERIFY(x.hooks.enabled);
}

QTEST_GUILESS_MAIN(TestParameterSetForm)
#include "tst_parametersetform.moc"

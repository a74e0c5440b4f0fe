// Parameter sets outside the editor: read from files and from a controller,
// compared by code, taken into the editor and written as CSV and JSON.

#include "EditorFixture.h"
#include "TransferFixture.h"

#include "editor/EditorActions.h"
#include "editor/ParameterSetForm.h"
#include "sets/SetCompare.h"
#include "sets/SetExport.h"
#include "sets/SetSnapshot.h"
#include "transfer/Transfer.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <map>

using namespace wnk;
using namespace wnk::editor;
using test::EditorFixture;
using test::TransferFixture;

namespace {

// Definition settings that find the shipped definition file in the test data folder; ReadFile uses
// them unless a test passes another map, as mapsDifferComparedByCode does with its small map.
DefinitionSettings ShippedMap() {
    DefinitionSettings d;
    d.AppDir = test::dataDir();
    d.DefinitionFileName = kDefinitionFileName;
    return d;
}

// The records the editor saves for the factory set of the shipped map.
std::vector<ParameterSetRecord> FactoryRecords() {
    // Each call builds and activates its own editor fixture, so every caller gets a fresh vector
    // of factory records that no other test has touched.
    EditorFixture e;
    ActivateEditor(e.ctx(), e.form);
    return ParameterSetRecords(e.form);
}

// The records with some values replaced (a time's hours and minutes as "h:m")
// and some codes left out.
std::vector<ParameterSetRecord> Changed(const std::vector<ParameterSetRecord>& records,
                                        const std::map<QString, Field>& values,
                                        const QStringList& without = {}) {
    // Codes are handled in runs: a code named in without is dropped whole; a code missing from
    // values is copied unchanged; a code present in values is rebuilt from the replacement. A
    // time's two records count as one run, so dropping or replacing TM1R affects both its hours
    // and its minutes record.
    std::vector<ParameterSetRecord> out;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const QString code = records[i].code;
        // A time is its hours record and its minutes record under the same code.
        const std::size_t last = i + 1 < records.size() && records[i + 1].code == code ? i + 1 : i;
        const auto found = values.find(code);
        if (without.contains(code)) {
            // left out
        } else if (found == values.end()) {
            // Copies the whole run, one or two records, in its original order.
            out.insert(out.end(), records.begin() + std::ptrdiff_t(i),
                       records.begin() + std::ptrdiff_t(last) + 1);
        } else if (last > i) {
            const QString text = found->second.toQString();
            out.push_back(TextRecord(code, text.section(':', 0, 0)));
            out.push_back(TextRecord(code, text.section(':', 1)));
        } else {
            // A single-record code keeps the replacement Field as built by Text, Number or
            // Logical, so the helper chosen decides the record's kind.
            out.push_back({code, found->second});
        }
        // Setting i to last, together with the loop's ++i, steps past the minutes record so the
        // pair is not visited a second time.
        i = last;
    }
    return out;
}

// Text, Number and Logical keep only the value of a record built under a null code; Changed pairs
// that value with the real code.
Field Text(const char* text) {
    return TextRecord(QString(), QString::fromLatin1(text)).value;
}
Field Number(int n) {
    return NumberRecord(QString(), n).value;
}
Field Logical(bool on) {
    return LogicalRecord(QString(), on).value;
}

// "CODE|left|right|state" of each difference, in order.
QStringList Differences(const Comparison& c) {
    // Only rows whose differs() is true are listed, in the order of c.rows. A side a set lacks
    // prints as "-", so "PASS|0|-|only left" means the right set has no PASS.
    QStringList out;
    for (const CompareRow& r : c.rows)
        if (r.differs())
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(r.code, r.left.value_or("-"), r.right.value_or("-"), CompareStateText(r.state));
    return out;
}

// On a failed read this warns with the path and the error number, then returns a default
// SetSnapshot, so the test's own checks report the failure.
SetSnapshot ReadFile(const QString& path, const DefinitionSettings& map = ShippedMap()) {
    SetRead read = ReadSetFile(path, map);
    if (!read.set) qWarning("cannot read %s: %d", qPrintable(path), int(read.error));
    return read.set.value_or(SetSnapshot{});
}

} // namespace

// Qt Test runs each private slot as one test case. A slot ending in _data fills the table that the
// slot of the same name reads with QFETCH, and that slot then runs once per row.
class TestSets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void compareTwoFiles();
    void comparisonAsTextCsvAndJson();
    void setsKeepTheirOwnKeySettings();
    void mapsDifferComparedByCode();
    void readErrors_data();
    void readErrors();
    void controllerAgainstItsSavedFile_data();
    void controllerAgainstItsSavedFile();
    void controllerSetLeavesTheEditorAlone();
    void silentControllerGivesNoSet();
    void takeRightMarksAndDownloadsTheTakenValues_data();
    void takeRightMarksAndDownloadsTheTakenValues();
    void csvRecord_data();
    void csvRecord();
    void exportCsvAndJson();

private:
    test::Fixture f;
};

// Texts, a list, an option pair, a time, a hexadecimal word, and a code on one
// side only each way: exactly those differ.
void TestSets::compareTwoFiles() {
    // The left set is the factory set without :LOC. The right set has five replaced values and no
    // PASS, so PASS is only left and :LOC is only right.
    const auto factory = FactoryRecords();
    const QString left = f.writeFile("left.wnk", ParameterSetBytes(Changed(factory, {}, {":LOC"})));
    const QString right = f.writeFile("right.wnk", ParameterSetBytes(Changed(factory,
                                                                             {
                                                                                 {"FNSV", Text("123.4")},
                                                                                 {":PVT", Number(5)},
                                                                                 {"STBY", Logical(true)},
                                                                                 {"TM1R", Text("1:30")},
                                                                                 {"DP01", Text("00FF")},
                                                                             },
                                                                             {"PASS"})));
    const Comparison c = CompareSets(ReadFile(left), ReadFile(right));
    QVERIFY(c.sameMap);
    // The expected order follows the comparison's rows, not the alphabet. TM1R shows "1.30" for
    // the "1:30" written, and the list option :PVT shows as number:label.
    QCOMPARE(Differences(c), (QStringList{
                                 "FNSV|0.0|123.4|different",
                                 "PASS|0|-|only left",
                                 "STBY|OFF|ON|different",
                                 ":LOC|-|0|only right",
                                 "TM1R|0.00|1.30|different",
                                 ":PVT|3:K|5:B|different",
                                 "DP01|0000|00FF|different",
                             }));
    // differences() counts exactly the seven rows listed above.
    QCOMPARE(c.differences(), 7);
    // Every other parameter of the editor is there, the same on both sides.
    QVERIFY(c.rows.size() > 300);
    const auto fnsv =
        std::find_if(c.rows.begin(), c.rows.end(), [](const CompareRow& r) { return r.code == "FNSV"; });
    QCOMPARE(fnsv->name, QStringLiteral("SV_FRONT"));
    QCOMPARE(fnsv->page, QStringLiteral("Trend Display"));
    // Raw values are carried per side, beside the texts shown.
    QCOMPARE(fnsv->leftRaw, std::optional<int32_t>(0));
    QCOMPARE(fnsv->rightRaw, std::optional<int32_t>(3085));
}

void TestSets::comparisonAsTextCsvAndJson() {
    const auto factory = FactoryRecords();
    const QString left = f.writeFile("a.wnk", ParameterSetBytes(factory));
    // The right file changes :::P and :REV and drops PASS, which gives three differences.
    const QString right = f.writeFile(
        "b,1.wnk",
        ParameterSetBytes(Changed(factory, {{":::P", Text("12.5")}, {":REV", Number(4)}}, {"PASS"})));
    const Comparison c = CompareSets(ReadFile(left), ReadFile(right));

    // With the first flag true, only differing rows follow the two header lines that name both
    // files.
    const QStringList text = ComparisonAsText(c, true, false).split('\n');
    QCOMPARE(text.mid(0, 2), (QStringList{"left:  " + left, "right: " + right}));
    // After split('\n'): two header lines, three difference rows, the count line, and an empty
    // string after the final line end.
    QCOMPARE(text.size(), 2 + 3 + 1 + 1); // header, differences, count, the last line end
    // simplified() collapses the column padding, so these checks do not depend on column widths.
    QCOMPARE(text[2].simplified(), QStringLiteral("PASS PASSWORD 0 (only left)"));
    QCOMPARE(text[3].simplified(), QStringLiteral(":::P PID_P 3.0 12.5"));
    QCOMPARE(text[4].simplified(), QStringLiteral(":REV OUT_ACTION 0:rv-- 4:rvrv"));
    QCOMPARE(text[5], QStringLiteral("3 differences"));
    // Every row when asked, with its page.
    QCOMPARE(ComparisonAsText(c, false).count('\n'), 2 + static_cast<int>(c.rows.size()) + 1);

    // CSV records end in "\r\n", so splitting on '\n' leaves a '\r' on each line and an empty last
    // element: one header, three rows and one empty element.
    const QList<QByteArray> csv = ComparisonAsCsv(c, true).split('\n');
    QCOMPARE(csv[0], QByteArray("code,name,page,left,right,left raw,right raw,state\r"));
    // A missing side leaves both its text field and its raw field empty.
    QCOMPARE(csv[1], QByteArray("PASS,PASSWORD,Trend Display,0,,0,,only left\r"));
    QCOMPARE(csv[2], QByteArray(":::P,PID_P,PId Ch 2,3.0,12.5,30,125,different\r"));
    QCOMPARE(csv.size(), 1 + 3 + 1);

    // The whole object is compared, so each JSON row holds only code, name, page, left and right,
    // with null for the side that lacks the code.
    const QJsonArray json = QJsonDocument::fromJson(ComparisonAsJson(c, true)).array();
    QCOMPARE(json.size(), 3);
    QCOMPARE(json[0].toObject(), (QJsonObject{{"code", "PASS"},
                                              {"name", "PASSWORD"},
                                              {"page", "Trend Display"},
                                              {"left", "0"},
                                              {"right", QJsonValue::Null}}));
    QCOMPARE(json[2].toObject()["right"].toString(), QStringLiteral("4:rvrv"));
}

// A set's texts follow its own decimal point, not the editor's nor the other set's.
void TestSets::setsKeepTheirOwnKeySettings() {
    // "one" keeps the factory decimal point, so its texts carry a decimal. "none" sets :PVD to 0
    // and writes FNSV and :PVF without decimals, so each set formats values by its own :PVD.
    const auto factory = FactoryRecords();
    const QString one =
        f.writeFile("one.wnk", ParameterSetBytes(Changed(factory, {{"FNSV", Text("100.0")}})));
    const QString none = f.writeFile(
        "none.wnk", ParameterSetBytes(Changed(
                        factory, {{":PVD", Number(0)}, {":PVF", Text("400")}, {"FNSV", Text("100")}})));
    const SetSnapshot a = ReadFile(one);
    const SetSnapshot b = ReadFile(none);
    QCOMPARE(a.find("FNSV")->text, QStringLiteral("100.0"));
    QCOMPARE(b.find("FNSV")->text, QStringLiteral("100"));
    QCOMPARE(a.find(":PVF")->text, QStringLiteral("400.0"));
    QCOMPARE(b.find(":PVF")->text, QStringLiteral("400"));
    QCOMPARE(a.record->KeyDecimalPoint, 1);
    QCOMPARE(b.record->KeyDecimalPoint, 0);
    // The same engineering value in other texts: they differ, as every value shown with decimals does.
    const QStringList differences = Differences(CompareSets(a, b));
    QVERIFY(differences.contains("FNSV|100.0|100|different"));
    QVERIFY(differences.contains(":PVD|1|0|different"));
    QVERIFY(differences.filter(QRegularExpression("^PASS\\|")).isEmpty());
}

void TestSets::mapsDifferComparedByCode() {
    // The few parameters a small map keeps, with the shipped definitions.
    QByteArray shipped;
    QFile file(QDir(test::dataDir()).filePath(kDefinitionFileName));
    QVERIFY(file.open(QIODevice::ReadOnly));
    shipped = file.readAll();
    QList<QByteArray> kept;
    // Keeps each line of the shipped definitions that starts with one of the eight quoted codes,
    // trimmed, as the body of a small map.
    for (const QByteArray& line : shipped.split('\n'))
        for (const char* code :
             {"\"FNSV\"", "\"STBY\"", "\":PVD\"", "\":PVB\"", "\":PVF\"", "\":SVL\"", "\":SVH\"", "\"PASS\""})
            if (line.startsWith(code)) kept << line.trimmed();
    // Exactly one line per code must match, or the small map would not hold eight parameters.
    QCOMPARE(kept.size(), 8);
    // PASS takes less in the small map.
    for (QByteArray& line : kept)
        if (line.startsWith("\"PASS\"")) line.replace(",9999,", ",999,");
    f.writeFile("small.dat", test::SmallMap(kept));
    DefinitionSettings small;
    small.AppDir = f.scratch.path();
    small.DefinitionFileName = QStringLiteral("small.dat");

    const QString path = f.writeFile(
        "set.wnk",
        ParameterSetBytes(Changed(FactoryRecords(), {{"FNSV", Text("200.0")}, {"PASS", Text("5000")}})));
    const SetSnapshot big = ReadFile(path);
    const SetSnapshot few = ReadFile(path, small);
    QCOMPARE(few.entries.size(), std::size_t(8));
    const Comparison c = CompareSets(big, few);
    QVERIFY(!c.sameMap);
    // With different maps the header gains a third line that names both definition files.
    QCOMPARE(c.header().size(), 3);
    QVERIFY2(c.header()[2].contains("maps differ (left WNKG049.dat, right small.dat)"),
             qPrintable(c.header()[2]));
    // By code: what both maps hold is compared, the rest is the shipped map's only.
    int onlyLeft = 0;
    for (const CompareRow& r : c.rows) {
        if (r.state == CompareState::OnlyLeft) {
            ++onlyLeft;
            QVERIFY(!few.find(r.code));
        }
    }
    // Every code the small map lacks shows as only left, and none of these codes is in the small
    // set.
    QCOMPARE(onlyLeft, static_cast<int>(big.entries.size()) - 8);
    QCOMPARE(Differences(c).filter(QRegularExpression("different$")), QStringList{"PASS|5000|999|different"});
    // A set compared with itself always reports the same map.
    QVERIFY(CompareSets(few, few).sameMap);
}

void TestSets::readErrors_data() {
    // An empty file name writes nothing, so the test reads a path that does not exist.
    QTest::addColumn<QString>("file"); // written in the scratch folder unless empty
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("withMap");
    QTest::addColumn<int>("error");
    // Expected value of SetReadMessage for the error, checked as it stands.
    QTest::addColumn<int>("message");

    QTest::newRow("no such file") << "" << QByteArray() << true << int(SetReadError::FileMissing) << 20;
    QTest::newRow("a folder") << "folder.wnk" << QByteArray() << true << int(SetReadError::FileUnreadable)
                              << 19;
    QTest::newRow("a list index the list refuses")
        << "index.wnk" << QByteArray("\":PVT\",99\r\n") << true << int(SetReadError::FileDamaged) << 19;
    QTest::newRow("hours without minutes")
        << "time.wnk" << QByteArray("\"TM1R\",\"1\"\r\n") << true << int(SetReadError::FileDamaged) << 19;
    QTest::newRow("no record") << "empty.wnk" << QByteArray("\r\n") << true << int(SetReadError::FileDamaged)
                               << 19;
    QTest::newRow("binary") << "bin.wnk" << QByteArray("\"FNSV\",\x01\x02") << true
                            << int(SetReadError::FileDamaged) << 19;
    QTest::newRow("no definition file") << "good.wnk" << QByteArray("\"FNSV\",\"1.0\"\r\n") << false
                                        << int(SetReadError::DefinitionsMissing) << 39;
}

void TestSets::readErrors() {
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, withMap);
    QFETCH(int, error);
    QFETCH(int, message);
    // Never written, so this path serves the row whose file name is empty.
    QString path = QDir(f.scratch.path()).filePath("missing.wnk");
    // The folder row makes a directory under the .wnk name instead of a file.
    if (file == "folder.wnk") {
        QVERIFY(QDir(f.scratch.path()).mkpath(file));
        path = QDir(f.scratch.path()).filePath(file);
    } else if (!file.isEmpty()) {
        path = f.writeFile(file, bytes);
    }
    DefinitionSettings map = ShippedMap();
    // Points AppDir at a folder that does not exist, so the definition file cannot be found.
    if (!withMap) map.AppDir = QDir(f.scratch.path()).filePath("nowhere");
    const SetRead read = ReadSetFile(path, map);
    QVERIFY(!read.set);
    QCOMPARE(int(read.error), error);
    QCOMPARE(SetReadMessage(read.error), message);
}

void TestSets::controllerAgainstItsSavedFile_data() {
    // Each case runs once over MODBUS and once over the own protocol.
    QTest::addColumn<bool>("modbus");
    QTest::newRow("MODBUS") << true;
    QTest::newRow("own protocol") << false;
}

// The controller's set and the file saved from it compare equal, also where the
// file's text stands for another raw value.
void TestSets::controllerAgainstItsSavedFile() {
    // Values are set in the controller, uploaded into the editor and saved to a file. The
    // controller's own set must then compare equal to that file under the same settings.
    QFETCH(bool, modbus);
    TransferFixture t(modbus);
    t.setControllerValue("FNSV", 1237); // between two steps of its text
    t.setControllerValue("PASS", 4321);
    t.setControllerValue(":REV", 2);
    // 75 comes back as "1.15", one hour and fifteen minutes. In the same way, 90 is the raw value
    // of "1:30" in exportCsvAndJson.
    t.setControllerValue("TM1R", 75);
    t.setControllerValue("STBY", 1);
    t.setControllerValue("DP02", 0xBEEF);
    QVERIFY(t.connect());
    UploadAll(t.app().transferContext(), t.form);
    const QString path = QDir(t.f.scratch.path()).filePath("saved.wnk");
    // The callback answers the file-name request with the fixed scratch path.
    QCOMPARE(SaveParameterSet(t.app().editorContext(), t.form, [&](const FileNameRequest&) { return path; }),
             FileOutcome::Done);

    const SetRead controller = ReadControllerSet(t.app().transferContext());
    QVERIFY(controller.set);
    const SetSnapshot saved = ReadFile(path, t.app().settings);
    const Comparison c = CompareSets(*controller.set, saved);
    QVERIFY(c.sameMap);
    QCOMPARE(Differences(c), QStringList());
    // There is one row per controller entry, so both sides hold the same codes.
    QCOMPARE(c.rows.size(), controller.set->entries.size());
    QCOMPARE(controller.set->find("TM1R")->text, QStringLiteral("1.15"));
    QCOMPARE(controller.set->find("DP02")->text, QStringLiteral("BEEF"));
    const auto fnsv =
        std::find_if(c.rows.begin(), c.rows.end(), [](const CompareRow& r) { return r.code == "FNSV"; });
    // FNSV is Same even though its raw values differ, because the state is decided by the texts.
    QCOMPARE(fnsv->state, CompareState::Same);
    QCOMPARE(fnsv->leftRaw, std::optional<int32_t>(1237));
    QVERIFY(fnsv->rightRaw != fnsv->leftRaw); // the raw values stand beside, they do not decide
}

void TestSets::controllerSetLeavesTheEditorAlone() {
    TransferFixture t(true);
    QVERIFY(t.connect());
    UploadAll(t.app().transferContext(), t.form);
    // The editor gets a typed value that differs from the controller's, so the test can tell
    // whether the read disturbs the editor.
    t.type(t.text("PASS"), "2468");
    t.setControllerValue("PASS", 1357);
    // A copy of the station record taken before the read, used to check that the read leaves it
    // untouched.
    const StationRecord before = t.station();
    // Clearing the answers first means asked() counts only what the read itself asks.
    t.f.answers.clear();

    const SetRead read = ReadControllerSet(t.app().transferContext());
    QVERIFY(read.set);
    QCOMPARE(read.set->find("PASS")->text, QStringLiteral("1357"));
    QCOMPARE(read.set->title, QStringLiteral("controller (station 1)"));
    QVERIFY(t.f.answers.asked().isEmpty()); // a read asks nothing
    // After the read, the hooks are left enabled and the wait cursor count is back at zero.
    QVERIFY(t.hooks.enabled);
    QCOMPARE(t.hooks.waitCursor, 0);
    // The editor and its record as they were.
    QCOMPARE(t.form.text(t.text("PASS")), QStringLiteral("2468"));
    // The change mark of the typed PASS is still shown.
    QVERIFY(t.form.isVisible({ControlArray::ChangMark, t.find(ControlArray::Block1Para, "PASS").index}));
    const StationRecord& after = t.station();
    QCOMPARE(after.DataState, before.DataState);
    // Both Value and ReadValue of every parameter up to paramLimit() are unchanged by the read.
    for (int p = 0; p < after.paramLimit(); ++p) {
        QCOMPARE(after.Params[std::size_t(p)].Value, before.Params[std::size_t(p)].Value);
        QCOMPARE(after.Params[std::size_t(p)].ReadValue, before.Params[std::size_t(p)].ReadValue);
    }
    // The editor's own set has the typed value.
    QCOMPARE(SetFromEditor(t.app().editorContext(), t.app().settings).find("PASS")->text,
             QStringLiteral("2468"));
}

void TestSets::silentControllerGivesNoSet() {
    TransferFixture t(true);
    QVERIFY(t.connect());
    // The controller goes silent only after the connection is made, so it is the read that fails.
    t.ctl.faults.silent = true;
    t.f.answers.clear();
    const SetRead read = ReadControllerSet(t.app().transferContext());
    QVERIFY(!read.set);
    QCOMPARE(read.error, SetReadError::Transfer);
    QCOMPARE(t.f.answers.asked().size(), 1); // the failure, told by the dispatcher
    // The hooks are enabled again even though the read failed.
    QVERIFY(t.hooks.enabled);
}

void TestSets::takeRightMarksAndDownloadsTheTakenValues_data() {
    QTest::addColumn<bool>("modbus");
    QTest::newRow("MODBUS") << true;
    QTest::newRow("own protocol") << false;
}

// Taken values are marked as typed ones are and go to the controller; the rest
// of the controller stays as it was.
void TestSets::takeRightMarksAndDownloadsTheTakenValues() {
    QFETCH(bool, modbus);
    TransferFixture t(modbus);
    QVERIFY(t.connect());
    UploadAll(t.app().transferContext(), t.form);
    // The editor's set after the upload is the left side, and the written file is the right side.
    const SetSnapshot editorSet = SetFromEditor(t.app().editorContext(), t.app().settings);
    const QString path = t.f.writeFile(
        "right.wnk",
        ParameterSetBytes(Changed(editorSet.records, {
                                                         {"FNSV", Text("123.4")},
                                                         {"TM1R", Text("2:05")},
                                                         {"STBY", Logical(true)},
                                                         {":LOC", Number(2)},
                                                         {":SVN", Number(3)},
                                                         {":::P", Text("2000.0")}, // beyond its limit
                                                     })));
    const SetSnapshot right = ReadFile(path, t.app().settings);
    // :::P was written as 2000.0 and reads as 999.9.
    QCOMPARE(right.find(":::P")->text, QStringLiteral("999.9")); // limited as a load limits it
    // Six codes differ; five are taken below and :SVN is left out.
    QCOMPARE(CompareSets(editorSet, right).differences(), 6);

    const QStringList taken{"FNSV", "TM1R", "STBY", ":LOC", ":::P"};
    QVERIFY(TakeValues(t.app().editorContext(), t.form, right, taken));
    QStringList marked;
    // Change marks share their index with the parameter controls, so the tag of Block1Para k names
    // the code whose mark k is visible.
    for (int k = 0; k < t.form.count(ControlArray::ChangMark); ++k)
        if (t.form.isVisible({ControlArray::ChangMark, k}))
            marked << t.form.tag({ControlArray::Block1Para, k});
    marked.sort();
    QStringList expected = taken;
    expected.sort();
    QCOMPARE(marked, expected);
    // The editor now matches the right set where it took, and only there.
    QCOMPARE(Differences(CompareSets(SetFromEditor(t.app().editorContext(), t.app().settings), right)),
             QStringList{":SVN|0:Sv0|3:Sv3|different"});

    std::vector<int32_t> before;
    const StationRecord& s = t.station();
    // Controller values before the download, one per parameter up to paramLimit(), indexed like
    // s.Params.
    for (int p = 0; p < s.paramLimit(); ++p) before.push_back(t.controllerValue(s.Params[std::size_t(p)]));
    t.f.answers.clear();
    QCOMPARE(DownloadCommand(t.app().transferContext(), &t.form, t.progress), kAnswerOk);
    QVERIFY(t.app().comm.LastTransferOk);
    QStringList written;
    for (int p = 0; p < s.paramLimit(); ++p) {
        const ParamRecord& param = s.Params[std::size_t(p)];
        // Parameters whose address and size ImageHolds rejects are skipped.
        if (!ImageHolds(s, param.Address, StorageBytes(param.DataType))) continue;
        // Only parameters whose controller value changed count as written. Each must equal the
        // right set's raw value, and together they must be exactly the taken codes.
        if (t.controllerValue(param) == before[std::size_t(p)]) continue;
        written << param.Code.trimmedQString();
        QCOMPARE(t.controllerValue(param), right.find(param.Code.trimmedQString())->raw);
    }
    written.sort();
    QCOMPARE(written, expected);
}

void TestSets::csvRecord_data() {
    // A field holding a comma, a quote or a line end is wrapped in quotes, with inner quotes
    // doubled. Blanks stay unquoted, text is written as UTF-8, and every record ends in "\r\n".
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QByteArray>("record");
    QTest::newRow("plain") << QStringList{"FNSV", "SV_FRONT", "0.0"} << QByteArray("FNSV,SV_FRONT,0.0\r\n");
    QTest::newRow("empty fields") << QStringList{"", "a", ""} << QByteArray(",a,\r\n");
    QTest::newRow("a comma") << QStringList{"b,1.wnk", "x"} << QByteArray("\"b,1.wnk\",x\r\n");
    QTest::newRow("a quote") << QStringList{"say \"hi\""} << QByteArray("\"say \"\"hi\"\"\"\r\n");
    QTest::newRow("line ends") << QStringList{"a\r\nb", "c\nd"} << QByteArray("\"a\r\nb\",\"c\nd\"\r\n");
    // The literal is split after \xb0 because C is a hex digit and would otherwise continue the
    // escape.
    QTest::newRow("UTF-8") << QStringList{QString::fromUtf8("25 °C")}
                           << QByteArray("25 \xc2\xb0"
                                         "C\r\n");
    QTest::newRow("blanks stay") << QStringList{" 1 "} << QByteArray(" 1 \r\n");
}

void TestSets::csvRecord() {
    QFETCH(QStringList, fields);
    QFETCH(QByteArray, record);
    QCOMPARE(CsvRecord(fields), record);
}

void TestSets::exportCsvAndJson() {
    // Writes a time and a list value into the factory set, so the export shows how both kinds are
    // written.
    const QString path = f.writeFile(
        "set.wnk",
        ParameterSetBytes(Changed(FactoryRecords(), {{"TM1R", Text("1:30")}, {":PVT", Number(16)}})));
    const SetSnapshot set = ReadFile(path);

    const QList<QByteArray> csv = SetAsCsv(set).split('\n');
    // One header, one line per entry, and the empty element after the last "\r\n".
    QCOMPARE(csv.size(), static_cast<int>(set.entries.size()) + 2); // header, rows, the last line end
    QCOMPARE(csv[0], QByteArray("code,name,page,text,raw,low,high\r"));
    QVERIFY(csv.contains(QByteArray("FNSV,SV_FRONT,Trend Display,0.0,0,0.0,400.0\r")));
    // A list value is exported as number:label in text, low and high, with the bare number under
    // raw.
    QVERIFY(csv.contains(QByteArray(":PVT,INPUT_TYPE,SET Ch 6,16:1-5V/4-20mA,16,0:JPt100,19:0-100mV\r")));
    QVERIFY(csv.contains(QByteArray("STBY,STANDBY,oPE Ch 1,OFF,0,OFF,ON\r")));
    QVERIFY(csv.contains(QByteArray("DP01,DISP_1,Parameter mask,0000,0,0000,FFFF\r")));
    QCOMPARE(csv.last(), QByteArray());

    const QJsonArray json = QJsonDocument::fromJson(SetAsJson(set)).array();
    QCOMPARE(json.size(), static_cast<int>(set.entries.size()));
    QJsonObject time;
    for (const QJsonValue& v : json)
        if (v.toObject()["code"] == "TM1R") time = v.toObject();
    // The whole object is compared: raw is a JSON number, while text, low and high are strings in
    // the set's own format.
    QCOMPARE(time, (QJsonObject{{"code", "TM1R"},
                                {"name", "PRG_RAMP1"},
                                {"page", "PrG Ch 4"},
                                {"text", "1.30"},
                                {"raw", 90},
                                {"low", "0.00"},
                                {"high", "99.59"}}));
}

// Builds main with a QCoreApplication and no widgets, then runs every test slot. The moc include
// that follows is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestSets)
#include "tst_sets.moc"

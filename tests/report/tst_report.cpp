/*
 * Tests report generation. In a template, a quoted four-character code or the keyword DATE or TIME
 * is a field; FillReportLine replaces each field with the current station's value or the stamp's
 * text. BuildReport fills every line of the normal or the adjustment template and ends each with
 * CR LF, and SaveReportText writes a report only under a name ending in lower-case .txt. Each test
 * loads kDefinitions through ReportFixture and uses the fixed kStamp, so output can be compared
 * exactly; failures surface as single OK boxes recorded by the fixture.
 */
#include "TestSupport.h"
#include "app/Definitions.h"
#include "report/Report.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace wnk;

namespace {

// A value shown as "12.3", one shown as seven characters, an input type shown
// through its list ("K") and a hexadecimal word.
const QByteArray kDefinitions = "3,0\r\n"
                                "100,120,0\r\n"
                                "\"Report map\"\r\n"
                                "\"PV12\",\"P VALUE\",2,1,0,0,0,0,9999,100,0,123\r\n"
                                "\"LONG\",\"LONG VALUE\",2,0,0,0,0,0,9999999,102,0,1234567\r\n"
                                "\":PVT\",\"INPUT_TYPE\",3,14,0,0,0,0,19,104,0,3\r\n"
                                "\"HEXW\",\"HEX WORD\",8,0,0,0,0,0,65535,106,0,2748\r\n";

// Fixed date and time text, so DATE and TIME fill the same way on every run.
const ReportStamp kStamp{QStringLiteral("06/05/2024"), QStringLiteral("14:03:07")};

// The map is loaded in the constructor, where QVERIFY cannot be used, so the result is kept in
// loaded for each test to check.
struct ReportFixture : test::Fixture {
    ReportFixture() {
        writeFile("map.dat", kDefinitions);
        loaded = LoadDefinitions(app, "map.dat");
    }
    // The current station's report from the normal or the adjustment template in AppDir.
    QString build(bool adjustMode) {
        return BuildReport(app.current(), ReportTemplatePath(app.settings.AppDir, adjustMode), app.messages,
                           kStamp);
    }
    bool loaded = false;
};

// Returns a marker instead of an empty array when the file cannot be opened, so an unreadable file
// never matches expected content.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

} // namespace

class TestReport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fillLine_data();
    void fillLine();
    void longLineWithManyFields();
    void parameterCodeBeforeKeyword();
    void wholeTemplate();
    void lineEnds_data();
    void lineEnds();
    void eightBitTemplate();
    void adjustModeChoosesTemplate();
    void templateErrors_data();
    void templateErrors();
    void reportFileName_data();
    void reportFileName();
    void saveWritesWholeText();
    void failedSaveKeepsPreviousFile();
    void saveIntoMissingFolder();
    void timeFormatWithoutZone_data();
    void timeFormatWithoutZone();
};

void TestReport::fillLine_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("filled");

    QTest::newRow("value shifts the rest one column left") << "X\"PV12\"Y"
                                                           << "X12.3 Y";
    QTest::newRow("date alone") << "\"DATE\""
                                << "06/05/2024";
    QTest::newRow("time after a label") << "Time: \"TIME\""
                                        << "Time: 14:03:07";
    // A code missing from the loaded map, including one that differs only in case, is still a
    // field and becomes five blanks.
    QTest::newRow("unknown code is one blank") << "A\"ZZZZ\"B"
                                               << "A     B";
    QTest::newRow("codes are case-sensitive") << "<\"pv12\">"
                                              << "<     >";
    // Only a closing quote exactly five columns after the opening one makes a field, so quoted
    // words of other lengths and a quote with no partner stay as written.
    QTest::newRow("five-character quoted word") << "say \"hello\" now"
                                                << "say \"hello\" now";
    QTest::newRow("three-character quoted word") << "a \"abc\" b"
                                                 << "a \"abc\" b";
    QTest::newRow("quote too near the end") << "ab\"PV12"
                                            << "ab\"PV12";
    // The first quote has no partner five columns on, so scanning moves to the next quote, which
    // has one.
    QTest::newRow("stray quote before a field") << "a\"b \"PV12\" c"
                                                << "a\"b 12.3  c";
    // A field that starts right where the previous placeholder ends is left as text, while one
    // column of gap is enough for both to be filled.
    QTest::newRow("adjacent fields: only the first") << "\"PV12\"\"PV12\""
                                                     << "12.3 \"PV12\"";
    QTest::newRow("fields one column apart") << "\"PV12\",\"PV12\""
                                             << "12.3 ,12.3 ";
    // A value longer than five columns takes one column more than its own length: the 7-character
    // 1234567 uses its 6-column placeholder plus two more, so ab disappears. At a line end only
    // what exists is used up.
    QTest::newRow("long value covers following text") << "\"LONG\"abcdefgh|"
                                                      << "1234567cdefgh|";
    QTest::newRow("long value at the line end") << "N=\"LONG\""
                                                << "N=1234567";
    QTest::newRow("long value just before the end") << "N=\"LONG\"xy"
                                                    << "N=1234567";
    // The input type value 3 is shown through its list text, K, and the hex word 2748 as 0ABC,
    // each padded to five columns.
    QTest::newRow("list text") << "Input \""
                                  ":PVT\" end"
                               << "Input K     end";
    QTest::newRow("hexadecimal word") << "[\"HEXW\"]"
                                      << "[0ABC ]";
    QTest::newRow("several fields in columns") << " P \"PV12\"   T \":PVT\"   H \"HEXW\""
                                               << " P 12.3    T K       H 0ABC ";
    // The extra columns can swallow the opening quote and first letter of a following field, which
    // then stays as text (V12"); with two columns of gap the next field is intact.
    QTest::newRow("long value, then a field at once") << "\"LONG\"\"PV12\"|"
                                                      << "1234567V12\"|";
    QTest::newRow("long value up to the next field") << "\"LONG\"xy\"PV12\"z"
                                                     << "123456712.3 z";
    QTest::newRow("empty line") << ""
                                << "";
}

void TestReport::fillLine() {
    QFETCH(QString, line);
    QFETCH(QString, filled);
    ReportFixture f;
    QVERIFY(f.loaded);
    QCOMPARE(FillReportLine(f.app.current(), line, kStamp), filled);
    QVERIFY(f.answers.asked().isEmpty());
}

void TestReport::longLineWithManyFields() {
    // Each field takes one column less than its placeholder: every field of the
    // line is filled, wherever it stands.
    ReportFixture f;
    QVERIFY(f.loaded);
    QString line, filled;
    // 5000 repetitions give a 70,000-character line with 10,000 fields; each 14-character group
    // shrinks to 12 characters.
    for (int k = 0; k < 5000; ++k) {
        line += QStringLiteral("|\"PV12\" \"HEXW\"");
        filled += QStringLiteral("|12.3  0ABC ");
    }
    QCOMPARE(FillReportLine(f.app.current(), line, kStamp), filled);
}

void TestReport::parameterCodeBeforeKeyword() {
    // A parameter that happens to be coded DATE is shown as the parameter.
    test::Fixture f;
    f.writeFile("map.dat",
                "0,0\r\n100,120,0\r\n\"m\"\r\n\"DATE\",\"DATE CODE\",2,0,0,0,0,0,9999,100,0,42\r\n");
    QVERIFY(LoadDefinitions(f.app, "map.dat"));
    // DATE resolves to the parameter value 42, padded to five columns, while TIME still gives the
    // stamp.
    QCOMPARE(FillReportLine(f.app.current(), "\"DATE\" \"TIME\"", kStamp), QStringLiteral("42    14:03:07"));
}

void TestReport::wholeTemplate() {
    ReportFixture f;
    QVERIFY(f.loaded);
    f.app.current().Params[0].Value = 875; // the table's current value, not the default
    f.app.current().Params[2].Value = 4;   // input type R
    f.writeFile(kReportTemplateName, "====================\r\n"
                                     " Date : \"DATE\"\r\n"
                                     " Time : \"TIME\"\r\n"
                                     "\r\n"
                                     "[Values]\r\n"
                                     " PV12  \"PV12\"   InT  \":PVT\"\r\n"
                                     " LONG  \"LONG\"   HEX  \"HEXW\"\r\n"
                                     " Note  \"NOTE\"   (no such code)\r\n"
                                     "====================");
    // Every output line ends in CR LF, including the last template line that had none, and the
    // unknown NOTE becomes five blanks.
    const QString report = f.build(false);
    QVERIFY(f.answers.asked().isEmpty());
    QCOMPARE(report, QStringLiteral("====================\r\n"
                                    " Date : 06/05/2024\r\n"
                                    " Time : 14:03:07\r\n"
                                    "\r\n"
                                    "[Values]\r\n"
                                    " PV12  87.5    InT  R    \r\n"
                                    " LONG  1234567 HEX  0ABC \r\n"
                                    " Note          (no such code)\r\n"
                                    "====================\r\n"));
}

// CR LF, a bare LF and a bare CR each end a line and are written back as CR LF. Blank lines are
// kept, and an empty file gives an empty report rather than one blank line.
void TestReport::lineEnds_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("report");

    QTest::newRow("empty file") << QByteArray() << QString();
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << "a\r\nb\r\n";
    QTest::newRow("LF only") << QByteArray("a\nb\n") << "a\r\nb\r\n";
    QTest::newRow("CR only") << QByteArray("a\rb") << "a\r\nb\r\n";
    QTest::newRow("empty lines kept") << QByteArray("\r\n\r\nc\r\n\r\n") << "\r\n\r\nc\r\n\r\n";
    // A last line without a line end is still filled and gets CR LF.
    QTest::newRow("last line without end") << QByteArray("a\r\n\"PV12\"") << "a\r\n12.3 \r\n";
}

void TestReport::lineEnds() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, report);
    ReportFixture f;
    QVERIFY(f.loaded);
    f.writeFile(kReportTemplateName, bytes);
    QCOMPARE(f.build(false), report);
    QVERIFY(f.answers.asked().isEmpty());
}

void TestReport::eightBitTemplate() {
    // A template saved with 8-bit characters keeps its columns: one byte, one character.
    ReportFixture f;
    QVERIFY(f.loaded);
    // The lone byte B0 and its two-byte UTF-8 form both become the single character U+00B0, so the
    // columns after it are the same in both reports.
    f.writeFile(kReportTemplateName, "\xB0"
                                     "C \"PV12\"|\r\n");
    QCOMPARE(f.build(false), QStringLiteral(u"\u00B0C 12.3 |\r\n"));
    f.writeFile(kReportTemplateName, "\xC2\xB0"
                                     "C \"PV12\"|\r\n"); // the same in UTF-8
    QCOMPARE(f.build(false), QStringLiteral(u"\u00B0C 12.3 |\r\n"));
}

// The adjust flag alone chooses between kReportTemplateName and kAdjustTemplateName in AppDir.
void TestReport::adjustModeChoosesTemplate() {
    ReportFixture f;
    QVERIFY(f.loaded);
    f.writeFile(kReportTemplateName, "normal \"PV12\"\r\n");
    f.writeFile(kAdjustTemplateName, "adjust \"HEXW\"\r\n");
    QCOMPARE(f.build(false), QStringLiteral("normal 12.3 \r\n"));
    QCOMPARE(f.build(true), QStringLiteral("adjust 0ABC \r\n"));
    QVERIFY(f.answers.asked().isEmpty());
}

void TestReport::templateErrors_data() {
    QTest::addColumn<bool>("adjustMode");
    QTest::addColumn<bool>("folderInItsPlace");
    QTest::addColumn<QString>("message");

    // A missing template gives M20 in either mode; a folder under the template's name gives M2,
    // the same text a failed save shows.
    QTest::newRow("normal template missing") << false << false << "M20";
    QTest::newRow("adjustment template missing") << true << false << "M20";
    QTest::newRow("template is a folder") << false << true << "M2";
}

void TestReport::templateErrors() {
    QFETCH(bool, adjustMode);
    QFETCH(bool, folderInItsPlace);
    QFETCH(QString, message);
    ReportFixture f;
    QVERIFY(f.loaded);
    // The other template is there: the mode must pick the missing one.
    f.writeFile(adjustMode ? kReportTemplateName : kAdjustTemplateName, "other\r\n");
    if (folderInItsPlace) QVERIFY(QDir(f.scratch.path()).mkdir(kReportTemplateName));
    // On a template error BuildReport returns an empty string and shows one OK box titled
    // kAppTitle.
    QCOMPARE(f.build(adjustMode), QString());
    QCOMPARE(f.answers.texts(), QStringList{message});
    QCOMPARE(f.answers.asked()[0].buttons, Buttons::Ok);
    QCOMPARE(f.answers.asked()[0].title, kAppTitle);
}

// Only names ending in exactly lower-case .txt are written, even the bare name .txt; upper or
// mixed case, other extensions and .txt before another extension are refused.
void TestReport::reportFileName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("written");

    QTest::newRow("lower case .txt") << "report.txt" << true;
    QTest::newRow("only the extension") << ".txt" << true;
    QTest::newRow("upper case .TXT") << "report.TXT" << false;
    QTest::newRow("mixed case .Txt") << "report.Txt" << false;
    QTest::newRow("other extension") << "report.wnk" << false;
    QTest::newRow(".txt not at the end") << "report.txt.bak" << false;
    QTest::newRow("no extension") << "report" << false;
}

void TestReport::reportFileName() {
    QFETCH(QString, name);
    QFETCH(bool, written);
    test::Fixture f;
    const QString path = QDir(f.scratch.path()).filePath(name);
    // A refused name returns NotAReportName and shows no message; the folder listing, hidden files
    // included, shows that nothing was created. An empty path is refused the same way.
    QCOMPARE(SaveReportText(f.app.messages, path, "line\r\n"),
             written ? ReportSaveResult::Written : ReportSaveResult::NotAReportName);
    QCOMPARE(QFile::exists(path), written);
    QCOMPARE(QDir(f.scratch.path()).entryList(QDir::Files | QDir::Hidden).size(), written ? 1 : 0);
    QVERIFY(f.answers.asked().isEmpty());
    QCOMPARE(SaveReportText(f.app.messages, QString(), "line\r\n"), ReportSaveResult::NotAReportName);
    QVERIFY(f.answers.asked().isEmpty());
}

// The new text replaces the whole of the longer old file and is stored as UTF-8, so the degree
// sign takes two bytes.
void TestReport::saveWritesWholeText() {
    test::Fixture f;
    const QString path = f.writeFile("old.txt", "an older and much longer report that must go entirely\r\n");
    const QString text = QStringLiteral(u"A 12.3 \u00B0C\r\nB\r\n");
    QCOMPARE(SaveReportText(f.app.messages, path, text), ReportSaveResult::Written);
    QCOMPARE(readAll(path), text.toUtf8());
    QVERIFY(f.answers.asked().isEmpty());
}

void TestReport::failedSaveKeepsPreviousFile() {
    // The file system refuses more than 64 bytes per file: the new report cannot
    // be written completely, and the old one must survive.
    test::Fixture f;
    const QByteArray old = "old report\r\n";
    const QString path = f.writeFile("report.txt", old);
    // RLIMIT_FSIZE caps the size of files this process writes; SIGXFSZ is ignored so that passing
    // the cap makes the write fail instead of ending the process.
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 64;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const ReportSaveResult result = SaveReportText(f.app.messages, path, QString(4096, u'x'));
    // Limit and handler are restored right after the call, before any QCOMPARE could return early
    // and leave them in place.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QCOMPARE(result, ReportSaveResult::Failed);
    QCOMPARE(f.answers.texts(), QStringList{"M2"});
    QCOMPARE(readAll(path), old);
    // Only report.txt remains in the folder and it still holds the old bytes, so no partial or
    // temporary file is left behind.
    QCOMPARE(QDir(f.scratch.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"report.txt"});
}

void TestReport::saveIntoMissingFolder() {
    test::Fixture f;
    const QString path = QDir(f.scratch.path()).filePath("no/such/folder/report.txt");
    // A path inside folders that do not exist fails with M2, and the folders are not created.
    QCOMPARE(SaveReportText(f.app.messages, path, "x\r\n"), ReportSaveResult::Failed);
    QCOMPARE(f.answers.texts(), QStringList{"M2"});
    QVERIFY(!QFile::exists(path));
}

// WithoutTimeZone removes Qt's t and tt zone tokens, together with the blank that separates them,
// wherever they stand. A t inside single-quoted text is left alone.
void TestReport::timeFormatWithoutZone_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("stripped");

    QTest::newRow("24 hours") << "HH:mm:ss t"
                              << "HH:mm:ss";
    QTest::newRow("12 hours") << "h:mm:ss AP t"
                              << "h:mm:ss AP";
    QTest::newRow("zone first") << "t HH:mm:ss"
                                << "HH:mm:ss";
    QTest::newRow("quoted t kept") << "HH 'to' mm tt"
                                   << "HH 'to' mm";
    QTest::newRow("no zone") << "HH.mm.ss"
                             << "HH.mm.ss";
}

void TestReport::timeFormatWithoutZone() {
    QFETCH(QString, format);
    QFETCH(QString, stripped);
    QCOMPARE(WithoutTimeZone(format), stripped);
}

QTEST_GUILESS_MAIN(TestReport)
#include "tst_report.moc"

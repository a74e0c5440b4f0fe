// Times the comparison of two full parameter sets of the shipped map: the factory
// set against the same set with another input type, decimal point and range (so
// that many texts differ), each read from a .wnk file as the compare command
// reads it. Prints the time of one comparison, of reading one set, and of the
// whole job (two reads and the comparison), and what the comparison found.
//
//   bench_compare [data-dir] [rounds]

#include "app/AppContext.h"
#include "app/Definitions.h"
#include "comm/Clock.h"
#include "editor/EditorActions.h"
#include "editor/HeadlessSurface.h"
#include "editor/ParameterSetForm.h"
#include "sets/SetCompare.h"
#include "sets/SetSnapshot.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using namespace wnk;

namespace {

void report(const char* label, int rounds, const std::function<void()>& work) {
    work(); // warm up
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i) work();
    const double ms = double(timer.nsecsElapsed()) / 1e6 / rounds;
    std::printf("%-40s %5d rounds  %9.3f ms each\n", label, rounds, ms);
}

std::vector<ParameterSetRecord> Replaced(const std::vector<ParameterSetRecord>& records,
                                         const QHash<QString, Field>& values) {
    std::vector<ParameterSetRecord> out = records;
    for (ParameterSetRecord& r : out)
        if (values.contains(r.code)) r.value = values.value(r.code);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication qapp(argc, argv);
    const QStringList args = qapp.arguments();
    const QString dataDir = args.size() > 1 ? args.at(1) : QStringLiteral(SETKEEPER_SOURCE_DATA_DIR);
    const int rounds = args.size() > 2 ? args.at(2).toInt() : 200;

    // The factory set as the editor saves it: every control of the editor.
    ScriptedAnswers answers;
    VirtualClock clock;
    AppContext app(answers, clock);
    app.settings.AppDir = dataDir;
    app.settings.DefinitionFileName = kDefinitionFileName;
    if (!LoadDefinitions(app, kDefinitionFileName)) {
        std::printf("%s could not be read from %s\n", qPrintable(kDefinitionFileName), qPrintable(dataDir));
        return 1;
    }
    editor::HeadlessSurface form;
    editor::LoadEditorForm(app.editorContext(), form);
    editor::ActivateEditor(app.editorContext(), form);
    const std::vector<ParameterSetRecord> factory = editor::ParameterSetRecords(form);

    QTemporaryDir dir;
    const QString leftPath = dir.filePath(QStringLiteral("factory.wnk"));
    const QString rightPath = dir.filePath(QStringLiteral("other.wnk"));
    // A 4-20 mA input shown with two decimals over 0.00..99.99, and a few plain changes.
    const QHash<QString, Field> other{
        {QStringLiteral(":PVT"), NumberRecord({}, 16).value},
        {QStringLiteral(":PVD"), NumberRecord({}, 2).value},
        {QStringLiteral(":PVF"), TextRecord({}, "99.99").value},
        {QStringLiteral("PASS"), TextRecord({}, "42").value},
        {QStringLiteral("STBY"), LogicalRecord({}, true).value},
        {QStringLiteral(":REV"), NumberRecord({}, 3).value},
        {QStringLiteral("DP01"), TextRecord({}, "0F0F").value},
    };
    if (!WriteParameterSetFile(leftPath, factory) ||
        !WriteParameterSetFile(rightPath, Replaced(factory, other))) {
        std::printf("cannot write the sets to %s\n", qPrintable(dir.path()));
        return 1;
    }

    const SetRead left = ReadSetFile(leftPath, app.settings);
    const SetRead right = ReadSetFile(rightPath, app.settings);
    if (!left.set || !right.set) {
        std::printf("the sets could not be read back\n");
        return 1;
    }
    const Comparison found = CompareSets(*left.set, *right.set);
    std::printf("sets: %zu and %zu parameters; comparison: %zu rows, %d differences\n",
                left.set->entries.size(), right.set->entries.size(), found.rows.size(), found.differences());

    report("compare two full sets", rounds, [&] { (void)CompareSets(*left.set, *right.set).differences(); });
    report("read one full set from a .wnk file", std::max(1, rounds / 10),
           [&] { (void)ReadSetFile(rightPath, app.settings).set->entries.size(); });
    report("read both and compare", std::max(1, rounds / 10), [&] {
        const SetRead a = ReadSetFile(leftPath, app.settings);
        const SetRead b = ReadSetFile(rightPath, app.settings);
        (void)CompareSets(*a.set, *b.set).differences();
    });
    return 0;
}

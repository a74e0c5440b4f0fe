// Times the parameter editor's work on a headless form with the shipped
// definitions: one activation (populate and refresh of the whole form), and one
// text-field check with its follow-up refresh, for a plain value and for the top
// of the input range (which re-reads every range-dependent value).
//
//   bench_editor [data-dir] [rounds]

#include "app/AppContext.h"
#include "app/Definitions.h"
#include "comm/Clock.h"
#include "editor/EditorActions.h"
#include "editor/EditorPopulation.h"
#include "editor/HeadlessSurface.h"
#include "files/DefinitionFile.h"
#include "values/Lookup.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>

using namespace wnk;
using namespace wnk::editor;

namespace {

// Scans the Text1 controls in order and returns the first existing one with the tag; when none
// matches it returns index -1.
ControlRef firstText(const EditorSurface& form, const QString& tag) {
    for (int k = 0; k < form.count(ControlArray::Text1); ++k)
        if (form.exists({ControlArray::Text1, k}) && form.tag({ControlArray::Text1, k}) == tag)
            return {ControlArray::Text1, k};
    return {ControlArray::Text1, -1};
}

// One untimed warm-up call with round 0, then the mean time per round in microseconds.
void report(const char* label, int rounds, const std::function<void(int)>& work) {
    work(0); // warm up
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i) work(i);
    const double us = double(timer.nsecsElapsed()) / 1000.0 / rounds;
    std::printf("%-44s %6d rounds  %10.1f us each\n", label, rounds, us);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication qapp(argc, argv);
    const QStringList args = qapp.arguments();
    const QString dataDir = args.size() > 1 ? args.at(1) : QStringLiteral(SETKEEPER_SOURCE_DATA_DIR);
    const int rounds = args.size() > 2 ? args.at(2).toInt() : 200;

    ScriptedAnswers answers;
    VirtualClock clock;
    AppContext app(answers, clock);
    app.settings.AppDir = dataDir;
    app.messages.title = kAppTitle;
    if (!LoadDefinitions(app, kDefinitionFileName)) {
        std::printf("%s could not be read from %s\n", qPrintable(kDefinitionFileName), qPrintable(dataDir));
        return 1;
    }
    // The station is marked as holding data before the form is loaded, as the editor setup does
    // for values read from a controller.
    app.current().DataState = kTrue16;

    HeadlessSurface form;
    LoadEditorForm(app.editorContext(), form);
    std::printf("form: %d text fields, %d lists, %d labels; table: %d parameters\n",
                form.count(ControlArray::Text1), form.count(ControlArray::Combo1),
                form.count(ControlArray::Block1Para), app.current().LastIndex + 1);

    report("activation (populate + refresh rows)", rounds,
           [&](int) { ActivateEditor(app.editorContext(), form); });

    const ControlRef pass = firstText(form, QStringLiteral("PASS"));
    report("text check of PASS with its refresh", rounds, [&](int i) {
        // Alternating 1234 and 0 gives the check a different value in every round.
        form.setText(pass, QString::number(i % 2 ? 1234 : 0));
        CheckTextEdit(app.editorContext(), form, pass);
    });

    const ControlRef top = firstText(form, QStringLiteral(":PVF"));
    report("text check of :PVF (range re-read)", rounds, [&](int i) {
        // The top of the range alternates between 400.0 and 800.0, so every round moves it and the
        // range-dependent values are read again.
        form.setText(top, i % 2 ? QStringLiteral("800.0") : QStringLiteral("400.0"));
        CheckTextEdit(app.editorContext(), form, top);
    });
    return 0;
}

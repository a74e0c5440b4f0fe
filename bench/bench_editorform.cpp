// Times the parameter editor form on the shipped definitions: building it, one
// activation (populate every control and refresh every row), and one checked
// edit of a text field with its follow-up refresh (a plain value, and an SV
// limit that makes the editor parse its range-dependent values again).
//
//   bench_editorform [rounds]

#include "EditorFormSetup.h"

#include "editor/EditorLayout.h"
#include "ui/EditorForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace wnk;

namespace {

struct Figures {
    double min = 0, median = 0;
};

Figures measure(int rounds, const std::function<void(int)>& run) {
    std::vector<double> ms;
    QElapsedTimer t;
    for (int i = 0; i < rounds; ++i) {
        t.start();
        run(i);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2]};
}

void print(const char* what, const Figures& f) {
    std::printf("%-46s min %7.2f ms   median %7.2f ms\n", what, f.min, f.median);
}

QLineEdit* fieldOf(ui::WNK00Form1& form, const char* code) {
    const editor::EditorLayout& layout = editor::TheEditorLayout();
    const editor::ControlLayout* c = layout.valueControl(*layout.findRow(QString::fromLatin1(code)));
    return qobject_cast<QLineEdit*>(form.widget(c->array, c->index));
}

} // namespace

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    bench::EditorSetup setup;
    if (!setup.load()) {
        std::fprintf(stderr, "cannot load the shipped definitions\n");
        return 1;
    }
    setup.showSample();
    setup.app.settings.ModbusMode = false;

    std::printf("editor form, shipped definitions, %d rounds\n", rounds);
    print("build the form (load step included)",
          measure(std::min(rounds, 5), [&](int) { ui::WNK00Form1 form(setup.app); }));

    ui::WNK00Form1 form(setup.app);
    form.show();
    QApplication::setActiveWindow(&form);
    QElapsedTimer wait;
    wait.start();
    while (!form.isActiveWindow() && wait.elapsed() < 5000) QApplication::processEvents();
    if (!form.isActiveWindow()) {
        std::fprintf(stderr, "the form did not become the active window\n");
        return 1;
    }
    form.activateEditor();
    QApplication::processEvents();

    print("activation (populate and refresh rows)", measure(rounds, [&](int) { form.activateEditor(); }));
    print("activation and painting the window", measure(rounds, [&](int) {
              form.activateEditor();
              form.repaint();
          }));

    // A checked edit as the main window's commands commit it: the focused field's check.
    const auto checkedEdit = [&](const char* code, const QStringList& texts) {
        QLineEdit* field = fieldOf(form, code);
        field->setFocus(Qt::OtherFocusReason);
        return measure(rounds, [&](int i) {
            field->setText(texts[i % texts.size()]);
            form.commitActiveEdit();
        });
    };
    print("text check, P (populate follows)", checkedEdit(":::P", {"12.5", "13.5"}));
    print("text check, SV high limit (range parsed again)", checkedEdit(":SVH", {"350.0", "380.0"}));
    if (!setup.answers.asked().isEmpty()) {
        std::fprintf(stderr, "unexpected message: %s\n", qPrintable(setup.answers.asked().front().text));
        return 1;
    }
    return 0;
}

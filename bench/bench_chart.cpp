// Times the program chart on the shipped definitions with a program of sixteen
// steps: reading it from the station, painting it at the size the editor gives
// it, and the redraw after an edit on the real form (the edit's check and store,
// then the chart painted again), beside the files it is exported to.
//
//   QT_QPA_PLATFORM=offscreen bench_chart [rounds]

#include "EditorFormSetup.h"

#include "chart/ChartExport.h"
#include "chart/ChartPainter.h"
#include "chart/ProgramChart.h"
#include "editor/EditorLayout.h"
#include "ui/EditorForm.h"
#include "ui/ProgramChartView.h"
#include "values/Lookup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTabWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace wnk;

namespace {

// Spread of per-round times in milliseconds, taken from the sorted samples that measure collects.
struct Figures {
    double min = 0, median = 0, max = 0;
};

// Times each call of run on its own and passes it the round number, so runs can alternate their
// inputs. The median is the upper middle sample: with 4 rounds it is ms[2]. rounds must be at
// least 1 for front and back to exist, and main keeps it there.
Figures measure(int rounds, const std::function<void(int)>& run) {
    std::vector<double> ms;
    QElapsedTimer t;
    for (int i = 0; i < rounds; ++i) {
        t.start();
        run(i);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2], ms.back()};
}

void print(const char* what, const Figures& f) {
    std::printf("%-52s min %7.3f ms   median %7.3f ms   max %7.3f ms\n", what, f.min, f.median, f.max);
}

// A code the definitions lack is ignored, so that step keeps the value it was loaded with.
void set(StationRecord& s, const QString& code, int32_t value) {
    const int p = FindParamByCode(s, code.toStdString());
    if (IsParamIndex(s, p)) s.Params[static_cast<std::size_t>(p)].Value = value;
}

// Sixteen steps up and down the factory range, each with a ramp and a soak.
void sixteenSteps(StationRecord& s) {
    // Odd steps sit low and even ones high: step 1 gets set value 2150, ramp 21 and soak 42, and
    // step 2 gets 6300, 22 and 44.
    for (int n = 1; n <= chart::kProgramSteps; ++n) {
        set(s, chart::StepSetValueCode(n), (n % 2 ? 2000 : 6000) + 150 * n);
        set(s, chart::StepRampCode(n), 20 + n);
        set(s, chart::StepSoakCode(n), 40 + 2 * n);
    }
    set(s, QStringLiteral("GSOK"), 1);
}

} // namespace

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    // A zero, negative or non-numeric count becomes 1, since atoi gives 0 for text; with no
    // argument 200 rounds run.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    bench::EditorSetup setup;
    if (!setup.load()) {
        std::fprintf(stderr, "cannot load the shipped definitions\n");
        return 1;
    }
    setup.app.settings.ModbusMode = false;
    sixteenSteps(setup.app.current());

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
    const editor::EditorLayout& layout = editor::TheEditorLayout();
    const editor::RowLayout* sv2 = layout.findRow(chart::StepSetValueCode(2));
    // Selecting the page of step 2's set value brings the chart onto the screen, and processEvents
    // lets the tab change take effect before the visibility check.
    form.tabs()->setCurrentIndex(sv2->page);
    QApplication::processEvents();
    ui::ProgramChartView* view = form.programChart();
    if (!view || !view->isVisible()) {
        std::fprintf(stderr, "the program chart is not shown\n");
        return 1;
    }
    // The program read before any edit stays the reference for painting, exporting and the final
    // check that the edits landed.
    const chart::ProgramChart program = chart::ReadProgramChart(setup.app.current());
    std::printf("program chart, shipped definitions, %zu steps, chart %d x %d px, %d rounds\n",
                program.steps.size(), view->width(), view->height(), rounds);

    print("read the program from the station",
          measure(rounds, [&](int) { (void)chart::ReadProgramChart(setup.app.current()); }));
    // The image is allocated once at the view's size and painted over in each round, so only the
    // painting is timed.
    QImage image(view->size(), QImage::Format_RGB32);
    print("paint it into an image of the chart's size", measure(rounds, [&](int) {
              QPainter painter(&image);
              painter.setFont(view->font());
              chart::PaintProgramChart(painter, image.rect(), program);
          }));
    print("redraw on the form (read and paint)", measure(rounds, [&](int) {
              // repaint paints at once rather than scheduling an update, so the re-read and the
              // paint both fall inside the timed round.
              view->valuesChanged();
              view->repaint();
          }));

    // An edit as the user makes it: SV of step 2 typed and stored (its check,
    // the editor's follow-up), then the chart painted again.
    auto* field = qobject_cast<QLineEdit*>(
        form.widget(layout.valueControl(*sv2)->array, layout.valueControl(*sv2)->index));
    field->setFocus(Qt::OtherFocusReason);
    // The field alternates between two values, so most rounds store a change.
    const QStringList texts{QStringLiteral("120.0"), QStringLiteral("180.0")};
    print("an edit stored, without the chart's redraw", measure(rounds, [&](int i) {
              field->setText(texts[i % texts.size()]);
              form.commitActiveEdit();
          }));
    print("an edit stored, then the chart redrawn", measure(rounds, [&](int i) {
              field->setText(texts[(i + 1) % texts.size()]);
              form.commitActiveEdit();
              view->repaint();
          }));
    // Step 2 is steps[1]. If its level still equals the reference, the typed texts never reached
    // the station and the run fails.
    if (chart::ReadProgramChart(setup.app.current()).steps[1].level == program.steps[1].level) {
        std::fprintf(stderr, "the edit did not reach the station\n");
        return 1;
    }

    for (const auto& [name, format] : {std::pair{"export: PNG file bytes", chart::ChartFormat::Png},
                                       std::pair{"export: SVG file bytes", chart::ChartFormat::Svg},
                                       std::pair{"export: PDF file bytes", chart::ChartFormat::Pdf}})
        print(name,
              measure(std::min(rounds, 20), [&](int) { (void)chart::ChartFileBytes(program, format); }));
    // ScriptedAnswers keeps every message the code asked to show; any entry means an edit raised a
    // message, and the run fails with that message's text.
    if (!setup.answers.asked().isEmpty()) {
        std::fprintf(stderr, "unexpected message: %s\n", qPrintable(setup.answers.asked().front().text));
        return 1;
    }
    return 0;
}

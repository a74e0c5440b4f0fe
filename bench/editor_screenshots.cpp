// Saves a picture of every page of the parameter editor, filled with the shipped
// definitions and their factory values: editor-page-00.png .. editor-page-13.png.
// Usage: editor_screenshots [OUTPUT_DIR]

#include "EditorFormSetup.h"

#include "editor/EditorLayout.h"
#include "ui/EditorForm.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    // The default output directory is relative to the working directory.
    const QString outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/screenshots");
    // mkpath also succeeds when the directory already exists.
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(outDir));
        return 1;
    }
    wnk::bench::EditorSetup setup;
    if (!setup.load()) {
        std::fprintf(stderr, "cannot load the shipped definitions\n");
        return 1;
    }
    setup.showSample();

    wnk::ui::WNK00Form1 form(setup.app);
    form.show();
    // Activating once before the loop fills every page with the sample values.
    form.activateEditor();

    QTabWidget* tabs = form.tabs();
    for (int page = 0; page < wnk::editor::kPageCount; ++page) {
        // Control and then Alt, with Control still held, are sent to the first text field before
        // the switch, so the hidden page exists when its index is selected.
        if (page == wnk::editor::kAdjustPage) {
            // The hidden page comes up with Ctrl+Alt, pressed in any control.
            QWidget* target = form.widget(wnk::editor::ControlArray::Text1, 0);
            QKeyEvent ctrl(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
            QKeyEvent alt(QEvent::KeyPress, Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier);
            QApplication::sendEvent(target, &ctrl);
            QApplication::sendEvent(target, &alt);
        }
        tabs->setCurrentIndex(page);
        QApplication::processEvents();
        const QString file =
            QDir(outDir).filePath(QStringLiteral("editor-page-%1.png").arg(page, 2, 10, QLatin1Char('0')));
        // grab renders the whole form, not just the current tab, and the .png suffix chooses the
        // image format.
        if (!form.grab().save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        QTextStream(stdout) << file << '\n';
    }
    return 0;
}

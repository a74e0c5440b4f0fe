// The editor form in the main window, with the main window's own parts: shown
// after the connection, committed and asked about by the window's commands.

#include "UiFixture.h"

#include "editor/EditorLayout.h"
#include "ui/EditorForm.h"
#include "values/Codec.h"
#include "values/Lookup.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace wnk;
using namespace wnk::test;

namespace {

// Checks, on an offscreen screen of 1280 by 800 that main sets up, that the editor form appears in
// the main window once the connection dialog is accepted, and that it fits both its child window
// and the window area. It also checks that a window command commits a value still being typed
// before it asks whether to overwrite. Frame builds the main window over a fixture, a fake port,
// parts and a progress window. Its identify callback answers the type read request. Each test
// builds its own Frame and calls connect before it reads fields through the shared editor layout
// or parameters of the current station.
const QString kOverwrite =
    QStringLiteral("Overwrite the data of temperature controller? Yes=Overwrite, No=No change");

// Members are built in declaration order, so the fixture, port, parts and progress window all
// exist before the constructor body creates the main window over them.
struct Frame {
    Frame() : f(dataDir()) {
        // The protocol and version text are set before the main window exists, so it is built with
        // them.
        f.app.settings.ModbusMode = false;
        f.app.settings.VersionText = QStringLiteral("Version 1.0.0");
        // The last callback captures this and runs identify, so the main window must not outlive
        // this Frame.
        main = std::make_unique<ui::MainWindow>(
            f.app, port, parts, progress, [] {}, [this] { identify(); });
    }
    // Releases the main window explicitly, before any of the members it was built over are
    // destroyed.
    ~Frame() { main.reset(); }

    // The controller answers the identification with the shipped map.
    void identify() {
        // Acts only while a type read request is pending, then clears it, so later calls change
        // nothing until a new request is made.
        if (!f.app.comm.TypeReadRequest) return;
        f.app.current().MapVersion.assign(std::string("R049"));
        f.app.comm.TypeReadRequest = false;
    }
    // start shows the window and the connection dialog, and the OK click connects. This returns
    // false if the editor form is absent or not a WNK00Form1, or if the main window never becomes
    // active.
    bool connect() {
        main->start();
        main->connectionDialog()->okButton()->click();
        f.answers.clear();
        editor = qobject_cast<ui::WNK00Form1*>(main->editorForm());
        return editor && QTest::qWaitForWindowActive(main.get());
    }
    QLineEdit* field(const char* code) const {
        const editor::EditorLayout& l = editor::TheEditorLayout();
        // Finds the row with this code in the shared layout and takes its value control; the row
        // must exist, since findRow's result is dereferenced.
        const editor::ControlLayout* c = l.valueControl(*l.findRow(QString::fromLatin1(code)));
        // Null if the widget at that array and index is not a QLineEdit.
        return qobject_cast<QLineEdit*>(editor->widget(c->array, c->index));
    }
    ParamRecord& param(const char* code) {
        // Returns a reference into the current station's table, so callers read the live value
        // after a command.
        return f.app.current().Params[static_cast<std::size_t>(FindParamByCode(f.app.current(), code))];
    }

    Fixture f;
    FakePort port;
    ui::MainWindowParts parts{f.app};
    ui::ProgressWindow progress{f.app};
    std::unique_ptr<ui::MainWindow> main;
    ui::WNK00Form1* editor = nullptr;
};

} // namespace

class TestEditorFormFrame : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shownAndFilledAfterTheConnection();
    void wholeOnAScreenOf1280By800();
    void menuCommandSeesTheEdit_data();
    void menuCommandSeesTheEdit();
};

void TestEditorFormFrame::shownAndFilledAfterTheConnection() {
    Frame w;
    QVERIFY(w.connect());
    QCOMPARE(w.main->activeForm(), w.editor);
    QCOMPARE(w.editor->parentWidget()->windowTitle(), QStringLiteral("Parameter setting"));
    // The field must show exactly the text FormatParamValue makes from the station's stored value.
    QCOMPARE(w.field(":::P")->text(),
             FormatParamValue(w.f.app.current(), FindParamByCode(w.f.app.current(), ":::P")));
    QVERIFY(w.editor->isEnabled());
    // The child window holds the whole form.
    QVERIFY(w.editor->size().width() >= w.editor->sizeHint().width());
    QVERIFY(w.editor->size().height() >= w.editor->sizeHint().height());
}

void TestEditorFormFrame::wholeOnAScreenOf1280By800() {
    // Guards the premise that main's screen config took effect; the checks below rely on this
    // size.
    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().size(), QSize(1280, 800));
    Frame w;
    QVERIFY(w.connect());
    // The frame grows to hold the editor's child window, which opens whole.
    auto* child = qobject_cast<QMdiSubWindow*>(w.editor->parentWidget());
    QVERIFY(child);
    QVERIFY(w.main->width() <= 1280);
    const QRect area = w.main->mdiArea()->viewport()->rect();
    // On failure, prints the child's position and size beside the viewport's size.
    QVERIFY2(area.contains(child->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                                                              .arg(child->x())
                                                              .arg(child->y())
                                                              .arg(child->width())
                                                              .arg(child->height())
                                                              .arg(area.width())
                                                              .arg(area.height())));
    QVERIFY(child->contentsRect().size().width() >= w.editor->sizeHint().width());
    // The editor's left edge must not lie left of the main window's origin.
    QCOMPARE(w.editor->mapTo(w.main.get(), QPoint(0, 0)).x() >= 0, true);
}

void TestEditorFormFrame::menuCommandSeesTheEdit_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("value");
    // The typed 7.5 is committed as 75. Cancel keeps the editor open with that value and the text
    // still typed, while No reverts to the uploaded 30 and hides the editor.
    QTest::newRow("Cancel keeps the edit") << kAnswerCancel << true << 75;
    QTest::newRow("No discards it") << kAnswerNo << false << 30;
}

void TestEditorFormFrame::menuCommandSeesTheEdit() {
    QFETCH(int, answer);
    QFETCH(bool, shown);
    QFETCH(int, value);
    Frame w;
    QVERIFY(w.connect());
    StationRecord& s = w.f.app.current();
    // Marks the data as uploaded and records every value as read, so the typed value is the only
    // change.
    s.DataState = kTrue16; // as uploaded
    for (int p = 0; p < s.paramLimit(); ++p)
        s.Params[static_cast<std::size_t>(p)].ReadValue = s.Params[static_cast<std::size_t>(p)].Value;
    QCOMPARE(w.param(":::P").Value, 30);

    // Typed, still in the field, when the command comes: the command commits it first.
    QLineEdit* p = w.field(":::P");
    // The field keeps the focus, so the edit is not yet committed when the command arrives.
    p->setFocus(Qt::OtherFocusReason);
    p->setText(QStringLiteral("7.5"));
    w.f.answers.queue(answer);
    w.main->commandCloseEditor();
    // Exactly one question is asked, and it is the overwrite question.
    QCOMPARE(w.f.answers.texts(), QStringList{kOverwrite});
    QCOMPARE(w.param(":::P").Value, value);
    QCOMPARE(w.main->editorForm()->parentWidget()->isHidden(), !shown);
    if (shown) QCOMPARE(p->text(), QStringLiteral("7.5"));
}

// A screen of 1280 x 800, the smallest the program is laid out for.
int main(int argc, char** argv) {
    // The temporary directory lives until qExec returns, so the config file stays readable while
    // the tests run.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) return 1;
    file.write(R"({"screens":[{"name":"s","x":0,"y":0,"width":1280,"height":800,"logicalDpi":96,)"
               R"("logicalBaseDpi":96,"dpr":1}]})");
    file.close();
    // Set before QApplication is constructed, because the platform plugin and its config file are
    // chosen when the application is built.
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.toLocal8Bit());
    QApplication app(argc, argv);
    TestEditorFormFrame test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_editorform_frame.moc"

#include "ui/frmDocument.h"

#include "app/AppContext.h"
#include "ui/ReportPrint.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QStandardPaths>

#include <algorithm>

namespace wnk {

namespace {

QString AskSaveName(QWidget* parent, const QString& filter, const QString& folder) {
    QFileDialog dialog(parent, QString(), folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A name typed without an extension becomes a report name before the dialog
    // checks whether that file exists.
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

// The window shows lines; the report keeps its CR LF line ends for saving.
QString ShownText(const QString& report) {
    QString shown = report;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (shown.endsWith(u'\n')) shown.chop(1);
    return shown;
}

} // namespace

frmDocument::frmDocument(AppContext& app, QWidget* parent)
    : QWidget(parent), app_(app), fileName_(AskSaveName),
      dialogFolder_(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)),
      stamp_(CurrentReportStamp) {
    setObjectName(QStringLiteral("frmDocument"));
    setWindowTitle(QStringLiteral("Setting Data"));
    txtText = new QPlainTextEdit(this);
    txtText->setObjectName(QStringLiteral("txtText"));
    txtText->setReadOnly(true);
    txtText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    txtText->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtText->setFont(ReportFont());
    txtText->setTabStopDistance(QFontMetricsF(txtText->font()).horizontalAdvance(u' ') * 8);
    // The program's end closes every window, this one included.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { programEnding_ = true; });
    followSubWindow();
}

QSize frmDocument::sizeHint() const {
    const QFontMetrics fm(txtText->font());
    return {fm.horizontalAdvance(QString(72, u'M')) + 2 * kDocumentMargin + 40,
            fm.lineSpacing() * 30 + 2 * kDocumentMargin};
}

// Disabling the window drops the keyboard focus; it comes back with the input.
void frmDocument::setTakesInput(bool on) {
    if (!on) {
        const QWidget* focus = QApplication::focusWidget();
        hadFocus_ = focus && (focus == this || isAncestorOf(focus));
    }
    setEnabled(on);
    if (on && hadFocus_) txtText->setFocus();
}

void frmDocument::rebuildReport() {
    if (building_) return; // a message box of the build may re-activate the window
    building_ = true;
    setTakesInput(false);
    txtText->clear();
    reportText_ =
        BuildReport(app_.current(), ReportTemplatePath(app_.settings.AppDir, app_.editor.AdjustMode),
                    app_.messages, stamp_());
    txtText->setPlainText(ShownText(reportText_));
    setTakesInput(true);
    building_ = false;
}

void frmDocument::Save_Docu() {
    setTakesInput(false);
    QString name = fileName_(this, app_.message(msg::ReportFileFilter), dialogFolder_);
    // A report is saved under the name chosen with ".txt" added when it does not
    // end so, as a parameter file gets ".wnk": it is never dropped for its name.
    if (!name.isEmpty() && !IsReportFileName(name)) name += QStringLiteral(".txt");
    SaveReportText(app_.messages, name, reportText_);
    setTakesInput(true);
}

bool frmDocument::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange) followSubWindow();
    return QWidget::event(event);
}

// Activation is the MDI frame's: each time the surrounding sub-window becomes
// the active one, the report is made again from the table as it is now.
void frmDocument::followSubWindow() {
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (sub == subWindow_) return;
    if (subWindow_) disconnect(subWindow_, nullptr, this, nullptr);
    subWindow_ = sub;
    if (!sub) return;
    connect(sub, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates before, Qt::WindowStates now) {
                if (now.testFlag(Qt::WindowActive) && !before.testFlag(Qt::WindowActive)) rebuildReport();
            });
}

void frmDocument::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A window smaller than its margins (minimised) leaves the box empty.
    txtText->setGeometry(kDocumentMargin, kDocumentMargin, std::max(0, width() - 2 * kDocumentMargin),
                         std::max(0, height() - 2 * kDocumentMargin));
}

void frmDocument::closeEvent(QCloseEvent* event) {
    if (programEnding_) {
        event->accept();
        return;
    }
    // The close box does not close the report: the editor takes its place.
    event->ignore();
    if (showEditor_) showEditor_();
}

} // namespace wnk

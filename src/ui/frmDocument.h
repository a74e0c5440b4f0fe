#pragma once

#include "report/Report.h"

#include <QWidget>

#include <functional>

class QPlainTextEdit;
class QMdiSubWindow;

namespace wnk {

class AppContext;

// Margin between the window's inner edge and its text box on every side, in
// pixels (about 100 twips at the usual 15 twips per pixel).
constexpr int kDocumentMargin = 7;

// The report window, an MDI child of the main window: the report text of the
// current station, rebuilt from its template each time the window becomes active.
class frmDocument : public QWidget {
    Q_OBJECT
public:
    // Asks for the name to save under (filter, starting folder); empty when cancelled.
    using FileNameProvider =
        std::function<QString(QWidget* parent, const QString& filter, const QString& folder)>;

    explicit frmDocument(AppContext& app, QWidget* parent = nullptr);

    // Called instead of closing when the user closes the window (Allpara_display).
    void setShowEditor(std::function<void()> showEditor) { showEditor_ = std::move(showEditor); }
    void setFileNameProvider(FileNameProvider provider) { fileName_ = std::move(provider); }
    // Where the save dialog starts: the main window's folder of its file dialogs.
    void setDialogFolder(const QString& folder) { dialogFolder_ = folder; }
    void setStampSource(std::function<ReportStamp()> source) { stamp_ = std::move(source); }
    // Once the program ends, a close request closes the window for real.
    void setProgramEnding(bool ending) { programEnding_ = ending; }

    // The report as built: lines ended by CR LF.
    const QString& reportText() const { return reportText_; }

    QSize sizeHint() const override;

    QPlainTextEdit* txtText = nullptr;

public Q_SLOTS:
    // Fills txtText from the template and the current station's values.
    void rebuildReport();
    // Saves the report text under the name chosen, ".txt" added when it does not end so.
    void Save_Docu();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void followSubWindow();
    void setTakesInput(bool on);

    AppContext& app_;
    QString reportText_;
    std::function<void()> showEditor_;
    FileNameProvider fileName_;
    QString dialogFolder_;
    std::function<ReportStamp()> stamp_;
    QMdiSubWindow* subWindow_ = nullptr;
    bool programEnding_ = false;
    bool building_ = false;
    bool hadFocus_ = false;
};

} // namespace wnk

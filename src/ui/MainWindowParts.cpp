#include "ui/MainWindowParts.h"

#include "startup/AppContext.h"
#include "ui/MainWindow.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QVBoxLayout>

namespace wnk::ui {

namespace {

// Shows what the table holds for the current station, refreshed at every showing.
class StandInEditor : public QWidget {
public:
    explicit StandInEditor(AppContext& app) : app_(app) {
        setObjectName(QStringLiteral("WNK00Form1"));
        setProperty("Tag", QStringLiteral("Form1"));
        summary_ = new QLabel(this);
        summary_->setObjectName(QStringLiteral("summary"));
        summary_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        summary_->setMargin(12);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(summary_);
        resize(560, 360);
    }

protected:
    void showEvent(QShowEvent* event) override {
        const StationRecord& s = app_.current();
        const int count = app_.settings.DefinitionsLoaded ? s.paramLimit() : 0;
        QString rows;
        for (int p = 0; p < std::min(count, 12); ++p) {
            const auto& r = s.Params[static_cast<std::size_t>(p)];
            rows += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td><td align=right>%3</td></tr>")
                        .arg(r.Code.trimmedQString().toHtmlEscaped(), r.Name.trimmedQString().toHtmlEscaped())
                        .arg(r.Value);
        }
        summary_->setText(QStringLiteral("<p>Station No. %1 &nbsp; map %2 &nbsp; %3 parameters defined</p>"
                                         "<table cellspacing=6>%4</table>")
                              .arg(app_.settings.CurrentStation + 1)
                              .arg(s.MapVersion.trimmedQString().toHtmlEscaped())
                              .arg(count)
                              .arg(rows));
        QWidget::showEvent(event);
    }

private:
    AppContext& app_;
    QLabel* summary_;
};

} // namespace

QWidget* MainWindowParts::createEditor(MainWindow&) {
    return new StandInEditor(app_);
}

QWidget* MainWindowParts::createReport(MainWindow&) {
    auto* report = new QPlainTextEdit;
    report->setObjectName(QStringLiteral("frmDocument"));
    report->setWindowTitle(QStringLiteral("Report"));
    report->setReadOnly(true);
    report->resize(560, 420);
    return report;
}

void MainWindowParts::commitActiveEdit(QWidget*) {}
void MainWindowParts::loadParameterFile(QWidget*) {}
void MainWindowParts::saveParameterFile(QWidget*) {}
void MainWindowParts::saveReport(QWidget*) {}
void MainWindowParts::printReport(QWidget*, QPrinter&) {}
void MainWindowParts::upload(QWidget*) {}
int MainWindowParts::download(QWidget*) {
    return 2;
}
void MainWindowParts::fix(QWidget*) {}
void MainWindowParts::clearLimitErrorIndexes() {}

bool MainWindowParts::hasChangedValues(QWidget*) {
    const StationRecord& s = app_.current();
    for (int p = 0; p < s.paramLimit(); ++p) {
        const auto& r = s.Params[static_cast<std::size_t>(p)];
        if (r.ChangeMark == kTrue16 && r.Value != r.ReadValue) return true;
    }
    return false;
}

void MainWindowParts::revertValues(QWidget*) {
    StationRecord& s = app_.current();
    for (int p = 0; p < s.paramLimit(); ++p) {
        auto& r = s.Params[static_cast<std::size_t>(p)];
        r.Value = r.ReadValue;
        r.ChangeMark = 0;
    }
}

void MainWindowParts::runMultiStation(MainWindow&) {}

} // namespace wnk::ui

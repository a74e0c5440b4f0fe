#include "ui/MainWindowParts.h"

#include "startup/AppContext.h"
#include "ui/MainWindow.h"
#include "ui/MultiDownloadForm.h"

#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace wnk::ui {

namespace {

// Lists what the table holds for the current station, refreshed at every showing.
class StandInEditor : public QWidget {
public:
    explicit StandInEditor(AppContext& app) : app_(app) {
        setObjectName(QStringLiteral("WNK00Form1"));
        setProperty("Tag", QStringLiteral("Form1"));
        heading_ = new QLabel(this);
        heading_->setObjectName(QStringLiteral("heading"));
        table_ = new QTableWidget(0, 4, this);
        table_->setObjectName(QStringLiteral("parameters"));
        table_->setHorizontalHeaderLabels({QStringLiteral("Code"), QStringLiteral("Name"),
                                           QStringLiteral("Value"), QStringLiteral("Read value")});
        table_->verticalHeader()->hide();
        table_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
        table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table_->setSelectionBehavior(QAbstractItemView::SelectRows);
        table_->setAlternatingRowColors(true);
        table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(heading_);
        layout->addWidget(table_);
        resize(720, 520);
    }

protected:
    void showEvent(QShowEvent* event) override {
        const StationRecord& s = app_.current();
        const int count = app_.settings.DefinitionsLoaded ? s.paramLimit() : 0;
        heading_->setText(QStringLiteral("Station No. %1    map %2    %3 parameters    type %4    serial %5")
                              .arg(app_.settings.CurrentStation + 1)
                              .arg(s.MapVersion.trimmedQString(), QString::number(count),
                                   s.TypeCode.trimmedQString(), s.SerialNo.trimmedQString()));
        table_->setRowCount(count);
        for (int p = 0; p < count; ++p) {
            const auto& r = s.Params[static_cast<std::size_t>(p)];
            const QStringList cells = {r.Code.trimmedQString(), r.Name.trimmedQString(),
                                       QString::number(r.Value), QString::number(r.ReadValue)};
            for (int c = 0; c < cells.size(); ++c) {
                auto* item = new QTableWidgetItem(cells[c]);
                if (c >= 2) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                table_->setItem(p, c, item);
            }
        }
        QWidget::showEvent(event);
    }

private:
    AppContext& app_;
    QLabel* heading_;
    QTableWidget* table_;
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

void MainWindowParts::runMultiStation(MainWindow& main) {
    ShowMultiDownload(app_, &main, editorSurface(main.activeForm()));
}

// The stand-in editor has no control arrays.
editor::EditorSurface* MainWindowParts::editorSurface(QWidget*) {
    return nullptr;
}

} // namespace wnk::ui

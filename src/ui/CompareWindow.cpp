/*
 * Compares two parameter sets, and with one side picks a set to export. SetChoiceDialog asks, for
 * each side, whether a set comes from the editor, a file or the controller, and it allows OK only
 * once every file side names a file. CompareWindow compares the two snapshots and fills a table
 * whose code cells keep the index of their comparison row, so sorting never loses the link. From
 * the table the user filters rows, jumps to a code and copies one side's values into the editor;
 * the user can also save the comparison as text or CSV, or print it. Jumping, taking and
 * refreshing the editor side go through function members that may be empty.
 */
#include "ui/CompareWindow.h"

#include "files/AtomicFile.h"
#include "sets/SetExport.h"
#include "ui/ReportPrint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>

namespace wnk::ui {

namespace {

// kColumns is the count of columns and sizes the table.
enum Column { kCode, kName, kPage, kLeft, kRight, kColumns };

// Differing rows are tinted; a side without the parameter shows grey italic text.
const QColor kDifferentColour(255, 222, 222);
const QColor kMissingColour(110, 110, 110);

} // namespace

// ---------------------------------------------------------------- the choice

SetChoiceDialog::SetChoiceDialog(int sides, const QString& folder, QWidget* parent)
    : QDialog(parent), sides_(sides == 1 ? 1 : 2), folder_(folder) {
    // Any sides value other than 1 is taken as 2, so one or two rows are built.
    setObjectName(QStringLiteral("frmSetChoice"));
    setWindowTitle(sides_ == 1 ? QStringLiteral("Export") : QStringLiteral("Compare"));
    auto* form = new QFormLayout;
    for (int side = 0; side < sides_; ++side) {
        auto* origin = new QComboBox(this);
        // The origin is kept as item data, so choice and setChoice go by value, not by position.
        origin->addItem(QStringLiteral("Editor"), int(SetOrigin::Editor));
        origin->addItem(QStringLiteral("File"), int(SetOrigin::File));
        origin->addItem(QStringLiteral("Controller"), int(SetOrigin::Controller));
        auto* path = new QLineEdit(this);
        path->setPlaceholderText(QStringLiteral("FILE.wnk"));
        path->setMinimumWidth(320);
        auto* browse = new QPushButton(QStringLiteral("Browse..."), this);
        connect(origin, &QComboBox::currentIndexChanged, this, &SetChoiceDialog::update);
        connect(path, &QLineEdit::textChanged, this, &SetChoiceDialog::update);
        // Opens in the dialog's folder and leaves the path untouched when cancelled.
        connect(browse, &QPushButton::clicked, this, [this, path] {
            const QString name = QFileDialog::getOpenFileName(this, QStringLiteral("Parameter set"), folder_,
                                                              QStringLiteral("Parameter sets (*.wnk)"));
            if (!name.isEmpty()) path->setText(name);
        });
        auto* row = new QHBoxLayout;
        row->addWidget(origin);
        row->addWidget(path, 1);
        row->addWidget(browse);
        const QString caption = sides_ == 1 ? QStringLiteral("Set:")
                                : side == 0 ? QStringLiteral("Left:")
                                            : QStringLiteral("Right:");
        form->addRow(caption, row);
        origins_[static_cast<std::size_t>(side)] = origin;
        paths_[static_cast<std::size_t>(side)] = path;
        browse_[static_cast<std::size_t>(side)] = browse;
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // The usual question: what the editor holds against a file.
    if (sides_ == 2) setChoice(1, SetChoice{SetOrigin::File, QString()});
    // Run once so the controls start in step with the defaults: left on Editor, right on File with
    // no path, so OK stays off until a file is named.
    update();
}

SetChoice SetChoiceDialog::choice(int side) const {
    const auto s = static_cast<std::size_t>(side);
    // The path is trimmed, so a path of spaces counts as empty.
    return SetChoice{static_cast<SetOrigin>(origins_[s]->currentData().toInt()), paths_[s]->text().trimmed()};
}

void SetChoiceDialog::setChoice(int side, const SetChoice& choice) {
    const auto s = static_cast<std::size_t>(side);
    origins_[s]->setCurrentIndex(origins_[s]->findData(int(choice.origin)));
    paths_[s]->setText(choice.path);
}

void SetChoiceDialog::update() {
    // OK needs a path on every file side; editor and controller sides need none, and their path
    // and Browse are disabled.
    bool complete = true;
    for (int side = 0; side < sides_; ++side) {
        const auto s = static_cast<std::size_t>(side);
        const bool file = choice(side).origin == SetOrigin::File;
        paths_[s]->setEnabled(file);
        browse_[s]->setEnabled(file);
        complete = complete && (!file || !choice(side).path.isEmpty());
    }
    ok_->setEnabled(complete);
}

// ---------------------------------------------------------------- the window

CompareWindow::CompareWindow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmCompare"));
    setWindowTitle(QStringLiteral("Compare"));

    header = new QLabel(this);
    header->setObjectName(QStringLiteral("lblHeader"));
    header->setTextInteractionFlags(Qt::TextSelectableByMouse);
    differencesOnly = new QCheckBox(QStringLiteral("&Differences only"), this);
    differencesOnly->setChecked(true);
    search = new QLineEdit(this);
    search->setPlaceholderText(QStringLiteral("Search code, name, page or value"));
    search->setClearButtonEnabled(true);
    count = new QLabel(this);
    count->setObjectName(QStringLiteral("lblCount"));

    table = new QTableWidget(0, kColumns, this);
    table->setHorizontalHeaderLabels({QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Page"),
                                      QStringLiteral("Left"), QStringLiteral("Right")});
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->horizontalHeader()->setStretchLastSection(true);
    // The editor's reading order until a column's header is clicked.
    table->horizontalHeader()->setSectionsClickable(true);
    table->horizontalHeader()->setSortIndicatorShown(true);
    // Section -1 means no column, leaving rows in comparison order; the handler sorts only for a
    // real column.
    table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    connect(table->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            [this](int column, Qt::SortOrder order) {
                if (column >= 0) table->sortItems(column, order);
            });

    takeLeft = new QPushButton(QStringLiteral("Take &left"), this);
    takeRight = new QPushButton(QStringLiteral("Take &right"), this);
    takeLeft->setToolTip(QStringLiteral("Copy the left values of the selected rows into the editor"));
    takeRight->setToolTip(QStringLiteral("Copy the right values of the selected rows into the editor"));
    taken = new QLabel(this);
    taken->setObjectName(QStringLiteral("lblTaken"));
    save = new QPushButton(QStringLiteral("&Save..."), this);
    print = new QPushButton(QStringLiteral("&Print..."), this);

    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(differencesOnly);
    filterRow->addWidget(search, 1);
    filterRow->addWidget(count);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(takeLeft);
    buttonRow->addWidget(takeRight);
    buttonRow->addWidget(taken, 1);
    buttonRow->addWidget(save);
    buttonRow->addWidget(print);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addLayout(filterRow);
    layout->addWidget(table, 1);
    layout->addLayout(buttonRow);

    connect(differencesOnly, &QCheckBox::toggled, this, &CompareWindow::applyFilter);
    connect(search, &QLineEdit::textChanged, this, &CompareWindow::applyFilter);
    connect(table, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        // The code of the double-clicked row goes to goTo_, when one is set.
        if (goTo_) goTo_(table->item(row, kCode)->text());
    });
    connect(takeLeft, &QPushButton::clicked, this, [this] { takeSide(true); });
    connect(takeRight, &QPushButton::clicked, this, [this] { takeSide(false); });
    connect(save, &QPushButton::clicked, this, &CompareWindow::saveClicked);
    connect(print, &QPushButton::clicked, this, &CompareWindow::printClicked);

    // Asking for a file name and showing the print dialog go through these members, so both can be
    // replaced; by default they open the standard dialogs.
    saveName_ = [this](const QString& filter) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Save the comparison"), QString(), filter);
    };
    printDialog_ = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, this);
        return dialog.exec() == QDialog::Accepted;
    };
}

QSize CompareWindow::sizeHint() const {
    return {820, 540};
}

void CompareWindow::setSets(SetSnapshot left, SetSnapshot right) {
    // An earlier taken note described the previous sets, so it is cleared.
    taken->clear();
    left_ = std::move(left);
    right_ = std::move(right);
    comparison_ = CompareSets(left_, right_);
    fill();
}

void CompareWindow::fill() {
    // Escaped because the label shows the lines as HTML joined by line breaks.
    QStringList lines = comparison_.header();
    for (QString& line : lines) line = line.toHtmlEscaped();
    // The note that the maps differ stands out.
    if (!comparison_.sameMap) lines.last() = QStringLiteral("<b>%1</b>").arg(lines.last());
    header->setText(lines.join(QStringLiteral("<br>")));
    // A side with no records has nothing to take.
    takeLeft->setEnabled(!left_.records.empty());
    takeRight->setEnabled(!right_.records.empty());

    table->clearContents();
    table->setRowCount(static_cast<int>(comparison_.rows.size()));
    for (int r = 0; r < static_cast<int>(comparison_.rows.size()); ++r) {
        const CompareRow& row = comparison_.rows[static_cast<std::size_t>(r)];
        const auto cell = [&](int column, const QString& text) {
            auto* item = new QTableWidgetItem(text);
            table->setItem(r, column, item);
            return item;
        };
        // The code cell stores the comparison row's index. Once the table is sorted, table rows
        // and comparison rows no longer line up, and applyFilter and takeSide read this index to
        // find the row.
        cell(kCode, row.code)->setData(Qt::UserRole, r);
        cell(kName, row.name);
        cell(kPage, row.page);
        for (const auto& [column, side] : {std::pair{kLeft, &row.left}, std::pair{kRight, &row.right}}) {
            // A side without the value shows the row's state in brackets instead.
            QTableWidgetItem* item =
                cell(column, side->value_or(QStringLiteral("(%1)").arg(CompareStateText(row.state))));
            if (!*side) {
                QFont italic = item->font();
                italic.setItalic(true);
                item->setFont(italic);
                item->setForeground(kMissingColour);
            }
            if (row.differs()) item->setBackground(kDifferentColour);
            // The side's raw value, when present, becomes the cell's tooltip.
            const auto raw = column == kLeft ? row.leftRaw : row.rightRaw;
            if (raw) item->setToolTip(QStringLiteral("raw %1").arg(*raw));
        }
    }
    // Re-sorts by the column last chosen, so refilling keeps the user's order; with no column
    // chosen the comparison order stays.
    const int sortColumn = table->horizontalHeader()->sortIndicatorSection();
    if (sortColumn >= 0 && sortColumn < kColumns)
        table->sortItems(sortColumn, table->horizontalHeader()->sortIndicatorOrder());
    table->resizeColumnsToContents();
    // Runs last because it hides rows of the new table.
    applyFilter();
}

void CompareWindow::applyFilter() {
    // The trimmed search is matched, case ignored, against the shown text of all five cells; a row
    // already hidden by differences only is not searched.
    const QString wanted = search->text().trimmed();
    int shown = 0;
    for (int r = 0; r < table->rowCount(); ++r) {
        const int index = table->item(r, kCode)->data(Qt::UserRole).toInt();
        const CompareRow& row = comparison_.rows[static_cast<std::size_t>(index)];
        bool hide = differencesOnly->isChecked() && !row.differs();
        if (!hide && !wanted.isEmpty()) {
            bool found = false;
            for (int column = 0; column < kColumns && !found; ++column)
                found = table->item(r, column)->text().contains(wanted, Qt::CaseInsensitive);
            hide = !found;
        }
        table->setRowHidden(r, hide);
        if (!hide) ++shown;
    }
    // For example, 120 parameters with 3 differing, differences only and no search show the
    // difference text, 120 parameters and 3 shown.
    count->setText(QStringLiteral("%1 in %2 parameters; %3 shown")
                       .arg(DifferenceCountText(comparison_.differences()))
                       .arg(comparison_.rows.size())
                       .arg(shown));
}

QStringList CompareWindow::shownCodes() const {
    // Codes of the visible rows, in the table's current order.
    QStringList codes;
    for (int r = 0; r < table->rowCount(); ++r)
        if (!table->isRowHidden(r)) codes << table->item(r, kCode)->text();
    return codes;
}

// With no visible row selected, every visible differing row is taken; otherwise only the selected
// visible rows are. Hidden selected rows never count.
void CompareWindow::takeSide(bool left) {
    if (!take_) return;
    QSet<int> selected;
    for (const QModelIndex& index : table->selectionModel()->selectedRows())
        if (!table->isRowHidden(index.row())) selected.insert(index.row());
    QStringList codes;
    for (int r = 0; r < table->rowCount(); ++r) {
        if (table->isRowHidden(r)) continue;
        const CompareRow& row =
            comparison_.rows[static_cast<std::size_t>(table->item(r, kCode)->data(Qt::UserRole).toInt())];
        const bool wanted = selected.isEmpty() ? row.differs() : selected.contains(r);
        // A side without the code has no value to give.
        if (wanted && (left ? row.left : row.right)) codes << row.code;
    }
    // When no code qualifies or take_ declines, nothing changes and no note is shown.
    if (codes.isEmpty() || !take_(left ? left_ : right_, codes)) return;
    // The editor's side shows what it holds now.
    const bool leftIsEditor = left_.origin == SetOrigin::Editor;
    // When either side is the editor, its snapshot is refreshed from editorSet_ and the comparison
    // rebuilt; if both sides are the editor, only the left is replaced.
    if ((leftIsEditor || right_.origin == SetOrigin::Editor) && editorSet_) {
        if (auto now = editorSet_()) {
            (leftIsEditor ? left_ : right_) = std::move(*now);
            setSets(left_, right_);
        }
    }
    // setSets clears the note, so the note is written after it.
    taken->setText(
        QStringLiteral("Taken into the editor from the %1: %2")
            .arg(left ? QStringLiteral("left") : QStringLiteral("right"), codes.join(QStringLiteral(", "))));
}

QString CompareWindow::listText() const {
    return ComparisonAsText(comparison_, differencesOnly->isChecked());
}

bool CompareWindow::saveTo(const QString& path) const {
    // A name ending in .csv, in any case, saves CSV; any other name saves the text list with CRLF
    // line ends. Both follow differences only; the search does not apply.
    const QByteArray bytes = path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)
                                 ? ComparisonAsCsv(comparison_, differencesOnly->isChecked())
                                 : listText().toUtf8().replace("\n", "\r\n");
    return WriteFileAtomically(path, bytes);
}

void CompareWindow::saveClicked() {
    const QString path = saveName_(QStringLiteral("Text files (*.txt);;CSV files (*.csv)"));
    // An empty name is a cancel; saveFailed_ runs only when writing fails and it is set.
    if (!path.isEmpty() && !saveTo(path) && saveFailed_) saveFailed_();
}

void CompareWindow::printClicked() {
    QPrinter printer(QPrinter::HighResolution);
    // Prints the same list as the text save, and only when the dialog is accepted.
    if (printDialog_(printer)) PrintReportText(printer, listText());
}

} // namespace wnk::ui

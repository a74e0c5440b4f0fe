/*
 * Builds the Multi Down Load dialog and acts as the view of its MultiDownload model. The
 * constructor lays out a tab bar that switches a stack of pages, each page a grid of slot rows
 * (address box, tick box, colour mark), then lets the model load its state. User events go one
 * way: tick clicks, address key presses and focus loss, Down Load and Cancel are passed to the
 * model. The model answers through the view setters at the end of the file. Slot widgets are
 * reached by index through three arrays, and from a widget through the slot number stored on it as
 * a property.
 */
#include "ui/MultiDownloadForm.h"

#include "app/AppContext.h"

#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace wnk::ui {

namespace {
// Slot k of a page goes to row k % 10 of group k / 10, so k = 23 sits in row 3 of the third group.
constexpr int kRowsPerColumn = 10;
constexpr int kColumnsPerTab = 3;
// Columns of one slot group in the page grids and the heading grid: address,
// tick box, mark, gap. Equal widths keep the headings over their columns.
constexpr int kAddressColumnWidth = 76;
constexpr int kCheckColumnWidth = 70;
constexpr int kMarkColumnWidth = 22;
constexpr int kGapColumnWidth = 18;
constexpr int kAddressBoxWidth = 48;
constexpr int kMarkSize = 16;

// Name of the dynamic property that tags each address box and tick box with its slot number;
// slotOf reads it back.
const char* const kSlotProperty = "Slot";

// Group g uses grid columns 4g to 4g+3 (g = 1: address 4, tick 5, mark 6, gap 7). The heading grid
// and every page grid get the same setup, so the headings line up with the slot columns. The last
// group has no gap column.
void setUpGroupColumns(QGridLayout* grid) {
    grid->setHorizontalSpacing(0);
    for (int g = 0; g < kColumnsPerTab; ++g) {
        grid->setColumnMinimumWidth(4 * g, kAddressColumnWidth);
        grid->setColumnMinimumWidth(4 * g + 1, kCheckColumnWidth);
        grid->setColumnMinimumWidth(4 * g + 2, kMarkColumnWidth);
        // Only the gaps grow, so the slot columns keep their widths.
        if (g + 1 < kColumnsPerTab) {
            grid->setColumnMinimumWidth(4 * g + 3, kGapColumnWidth);
            grid->setColumnStretch(4 * g + 3, 1);
        }
    }
}

// Tab t covers slots t * kMultiSlotsPerTab + 1 up to (t + 1) * kMultiSlotsPerTab, counted from
// one; the upper end is clipped to kMultiSlotCount, so the last tab can show a shorter range.
QString tabCaption(int tab) {
    const int first = tab * kMultiSlotsPerTab + 1;
    const int last = std::min((tab + 1) * kMultiSlotsPerTab, kMultiSlotCount);
    return QStringLiteral("%1-%2").arg(first).arg(last);
}

// The mark's fill is the slot's result colour, inside a fixed grey border.
QString markStyle(editor::Rgb c) {
    return QStringLiteral("QFrame { background-color: rgb(%1, %2, %3); border: 1px solid rgb(96, 96, 96); }")
        .arg(c.r)
        .arg(c.g)
        .arg(c.b);
}
} // namespace

// The view setters dereference the widget arrays, which stay null until build fills them, so build
// runs before model_.Load.
frmMultiDwn2::frmMultiDwn2(AppContext& app, editor::EditorSurface* editor, QWidget* parent)
    : QDialog(parent), app_(app), editor_(editor), model_(app.transferContext(), *this) {
    setObjectName(QStringLiteral("frmMultiDwn2"));
    setWindowTitle(QStringLiteral("Multi Down Load"));
    setModal(true);
    // Matches the style buildPage gives every mark, so markColour reports what is shown before
    // anything sets a colour.
    colours_.fill(kMultiUntouchedColour);
    build();
    model_.Load();
    // Sizes the dialog to its layout first, so the centring below uses the real frame size.
    adjustSize();
    // Centred on the screen when loaded.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

frmMultiDwn2::~frmMultiDwn2() = default;

// Picture 1 draws a green tick inside the box; any other value gives the empty box.
QPixmap frmMultiDwn2::TabPicture(int picture) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(80, 80, 80), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2.5, 2.5, 11, 11));
    if (picture == 1) {
        p.setPen(QPen(QColor(0, 128, 0), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF tick[] = {{4.5, 8.0}, {7.0, 11.0}, {12.5, 4.0}};
        p.drawPolyline(tick, 3);
    }
    return pixmap;
}

void frmMultiDwn2::build() {
    auto* root = new QVBoxLayout(this);

    // SSTab1: the tab strip, the column headings shared by every tab, the slots.
    auto* tabFrame = new QFrame(this);
    tabFrame->setFrameShape(QFrame::StyledPanel);
    auto* tabLayout = new QVBoxLayout(tabFrame);
    tabLayout->setContentsMargins(6, 0, 6, 6);
    tabBar_ = new QTabBar(tabFrame);
    tabBar_->setObjectName(QStringLiteral("SSTab1"));
    tabBar_->setExpanding(false);
    tabBar_->setIconSize(QSize(16, 16));
    // All nine tabs in view: the form is as wide as the strip needs.
    tabBar_->setUsesScrollButtons(false);
    tabBar_->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 3px 6px; }"));
    // Every tab starts with picture 0, which matches the zeroed tabPictures_, so setTabTicked only
    // redraws a tab when its state changes.
    for (int t = 0; t < kMultiTabCount; ++t) tabBar_->addTab(TabPicture(0), tabCaption(t));
    tabLayout->addWidget(tabBar_);

    auto* headings = new QGridLayout;
    setUpGroupColumns(headings);
    for (int g = 0; g < kColumnsPerTab; ++g) {
        auto* station = new QLabel(QStringLiteral("Station No."), tabFrame);
        station->setObjectName(QStringLiteral("Label2_%1").arg(g));
        auto* com = new QLabel(QStringLiteral("Com."), tabFrame);
        // Station headings take label2_ indices 0 to 2 and Com. headings take 4 to 6, so index 3
        // stays null and Label2(3) returns null.
        com->setObjectName(QStringLiteral("Label2_%1").arg(g + 4));
        label2_[static_cast<std::size_t>(g)] = station;
        label2_[static_cast<std::size_t>(g + 4)] = com;
        headings->addWidget(station, 0, 4 * g);
        headings->addWidget(com, 0, 4 * g + 1);
    }
    tabLayout->addLayout(headings);

    pages_ = new QStackedWidget(tabFrame);
    for (int t = 0; t < kMultiTabCount; ++t) pages_->addWidget(buildPage(t));
    tabLayout->addWidget(pages_);
    // The tab bar drives the page stack, so showTab only needs to set the bar's index.
    connect(tabBar_, &QTabBar::currentChanged, pages_, &QStackedWidget::setCurrentIndex);
    root->addWidget(tabFrame);

    // Count or station in service, the state text, the bar and the two buttons.
    auto* selection = new QHBoxLayout;
    label5_ = new QLabel(this);
    label5_->setObjectName(QStringLiteral("Label5"));
    labelDL_ = new QLabel(this);
    labelDL_->setObjectName(QStringLiteral("LabelDL"));
    labelDL_->setMinimumWidth(40);
    selection->addWidget(label5_);
    selection->addWidget(labelDL_);
    selection->addSpacing(16);
    label1_ = new QLabel(this);
    label1_->setObjectName(QStringLiteral("Label1"));
    selection->addWidget(label1_, 1);
    root->addLayout(selection);

    auto* bottom = new QHBoxLayout;
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ProgressBar1"));
    progress_->setRange(0, kMultiProgressMaximum);
    progress_->setValue(0);
    progress_->setTextVisible(false);
    bottom->addWidget(progress_, 1);
    command1_ = new QPushButton(QStringLiteral("Down Load"), this);
    command1_->setObjectName(QStringLiteral("Command1"));
    // With auto-default off, Enter pressed in an address box does not trigger Down Load or Cancel.
    command1_->setAutoDefault(false);
    command3_ = new QPushButton(QStringLiteral("Cancel"), this);
    command3_->setObjectName(QStringLiteral("Command3"));
    command3_->setAutoDefault(false);
    bottom->addWidget(command1_);
    bottom->addWidget(command3_);
    root->addLayout(bottom);

    // editor_ may be null; the model gets it on every click.
    connect(command1_, &QPushButton::clicked, this, [this] { model_.StartClicked(editor_); });
    // Cancel takes the same path as the close box and Escape, so a stop request during a run
    // behaves the same whichever way it comes.
    connect(command3_, &QPushButton::clicked, this, &frmMultiDwn2::reject);
}

QWidget* frmMultiDwn2::buildPage(int tab) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("SSTab1_page_%1").arg(tab));
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(3);
    setUpGroupColumns(grid);
    for (int k = 0; k < kMultiSlotsPerTab; ++k) {
        // Slot numbers run on from tab to tab, so tab 1's first slot is kMultiSlotsPerTab.
        const int slot = tab * kMultiSlotsPerTab + k;
        const int row = k % kRowsPerColumn;
        const int group = k / kRowsPerColumn;
        if (slot >= kMultiSlotCount) {
            // Rows without a slot keep the last tab's rows at their height.
            grid->setRowMinimumHeight(row, 0);
            continue;
        }
        auto* text = new QLineEdit(page);
        text->setObjectName(QStringLiteral("Text1_%1").arg(slot));
        text->setFixedWidth(kAddressBoxWidth);
        text->setProperty(kSlotProperty, slot);
        // The address boxes' keys and focus loss go through eventFilter, which finds the slot from
        // the property set above.
        text->installEventFilter(this);
        auto* check = new QCheckBox(QStringLiteral("Check"), page);
        check->setObjectName(QStringLiteral("Check1_%1").arg(slot));
        check->setProperty(kSlotProperty, slot);
        auto* shape = new QFrame(page);
        shape->setObjectName(QStringLiteral("Shape1_%1").arg(slot));
        shape->setFixedSize(kMarkSize, kMarkSize);
        shape->setStyleSheet(markStyle(kMultiUntouchedColour));
        grid->addWidget(text, row, 4 * group);
        grid->addWidget(check, row, 4 * group + 1);
        grid->addWidget(shape, row, 4 * group + 2);
        // clicked fires only for user action, not for setChecked, so setTicked from the model does
        // not loop back into CheckClicked.
        connect(check, &QCheckBox::clicked, this, [this, slot] { model_.CheckClicked(slot); });
        checks_[static_cast<std::size_t>(slot)] = check;
        texts_[static_cast<std::size_t>(slot)] = text;
        shapes_[static_cast<std::size_t>(slot)] = shape;
    }
    // The stretch row under the last slot row keeps the rows packed at the top of the page.
    grid->setRowStretch(kRowsPerColumn, 1);
    return page;
}

QLabel* frmMultiDwn2::Label2(int index) const {
    return (index >= 0 && index < static_cast<int>(label2_.size())) ? label2_[static_cast<std::size_t>(index)]
                                                                    : nullptr;
}

// Returns -1 for a null widget or one without a slot tag.
int frmMultiDwn2::slotOf(const QObject* widget) const {
    const QVariant v = widget ? widget->property(kSlotProperty) : QVariant();
    return v.isValid() ? v.toInt() : -1;
}

// The dialog is raised and activated before exec blocks, so it opens in front of the disabled main
// window; exec returns once the dialog has closed.
void frmMultiDwn2::showModal() {
    show();
    raise();
    activateWindow();
    exec();
}

void frmMultiDwn2::reject() {
    // When the model refuses the cancel, the dialog stays open.
    if (!model_.CancelClicked()) return; // a run is going on: it stops at its next check
    QDialog::reject();
    // After the dialog closes, the main window is enabled again and brought back to the front.
    app_.window().setMainWindowEnabled(true);
    if (QWidget* main = parentWidget() ? parentWidget()->window() : nullptr) {
        main->raise();
        main->activateWindow();
    }
}

bool frmMultiDwn2::eventFilter(QObject* watched, QEvent* event) {
    const int slot = slotOf(watched);
    // Only tagged address boxes are filtered; everything else gets the default handling.
    if (slot < 0 || !qobject_cast<QLineEdit*>(watched)) return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        QChar typed;
        if (key->key() == Qt::Key_Backspace) {
            // Backspace reaches the model as character 8, so deletion goes through the same check
            // as typed characters.
            typed = QChar(8);
        } else if (!key->text().isEmpty() && !(key->modifiers() & Qt::ControlModifier)) {
            typed = key->text().front();
        } else {
            return false; // not a typed character: moving and editing keys are the box's own
        }
        // Returning true swallows the key, so a character the model rejects never reaches the box.
        return !model_.AddressKeyPasses(typed);
    }
    if (event->type() == QEvent::FocusOut) {
        // Another window taking over (a message box, a switch of applications) is
        // no leaving of the box.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            model_.AddressLeft(slot, texts_[static_cast<std::size_t>(slot)]->text());
    }
    return false;
}

void ShowMultiDownload(AppContext& app, QWidget* mainWindow, editor::EditorSurface* editor) {
    // When MultiDownloadAvailable reports false, no form is created.
    if (!MultiDownloadAvailable(app.transferContext())) return;
    // The form lives on the stack and is destroyed once showModal returns.
    frmMultiDwn2 form(app, editor, mainWindow);
    form.showModal();
}

// ---------------------------------------------------------------- MultiDownloadView

bool frmMultiDwn2::isTicked(int slot) const {
    // Slots outside the range count as unticked.
    return slot >= 0 && slot < kMultiSlotCount && checks_[static_cast<std::size_t>(slot)]->isChecked();
}

void frmMultiDwn2::setTicked(int slot, bool ticked) {
    if (slot >= 0 && slot < kMultiSlotCount) checks_[static_cast<std::size_t>(slot)]->setChecked(ticked);
}

void frmMultiDwn2::setTicksEnabled(bool enabled) {
    for (QCheckBox* c : checks_) c->setEnabled(enabled);
    // During a run the address boxes take no key either; nothing may be pasted in.
    for (QLineEdit* t : texts_) t->setReadOnly(!enabled);
}

void frmMultiDwn2::setAddressText(int slot, const QString& text) {
    if (slot >= 0 && slot < kMultiSlotCount) texts_[static_cast<std::size_t>(slot)]->setText(text);
}

// Returns the colour kept in colours_, or the untouched colour for a slot outside the range.
editor::Rgb frmMultiDwn2::markColour(int slot) const {
    return (slot >= 0 && slot < kMultiSlotCount) ? colours_[static_cast<std::size_t>(slot)]
                                                 : kMultiUntouchedColour;
}

void frmMultiDwn2::setMarkColour(int slot, editor::Rgb colour) {
    if (slot < 0 || slot >= kMultiSlotCount) return;
    colours_[static_cast<std::size_t>(slot)] = colour;
    shapes_[static_cast<std::size_t>(slot)]->setStyleSheet(markStyle(colour));
}

void frmMultiDwn2::setTabTicked(int tab, bool anyTicked) {
    if (tab < 0 || tab >= kMultiTabCount) return;
    const int picture = anyTicked ? 1 : 0;
    // Skips the redraw when the picture has not changed.
    if (tabPictures_[static_cast<std::size_t>(tab)] == picture) return;
    tabPictures_[static_cast<std::size_t>(tab)] = picture;
    tabBar_->setTabIcon(tab, TabPicture(picture));
}

void frmMultiDwn2::showTab(int tab) {
    if (tab >= 0 && tab < kMultiTabCount) tabBar_->setCurrentIndex(tab);
}

void frmMultiDwn2::setSelectionLabels(const QString& caption, const QString& value) {
    label5_->setText(caption);
    labelDL_->setText(value);
}

void frmMultiDwn2::setStatusText(const QString& text) {
    label1_->setText(text);
}

void frmMultiDwn2::setStartEnabled(bool enabled) {
    command1_->setEnabled(enabled);
}

void frmMultiDwn2::setProgress(int value) {
    progress_->setValue(value);
}

} // namespace wnk::ui

#include "ui/EditorForm.h"

#include "app/AppContext.h"
#include "chart/ProgramChart.h"
#include "editor/EditorActions.h"
#include "editor/EditorPopulation.h"
#include "ui/EditorFormSurface.h"
#include "ui/ProgramChartView.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace wnk::ui {

using editor::ControlArray;
using editor::ControlLayout;
using editor::ControlRef;
using editor::RowKind;
using editor::RowLayout;

namespace {

// Sizes in pixels. Rows are compact; columns take the width of their widest row.
constexpr int kMargin = 8;
constexpr int kPitch = 24; // from one row to the next
constexpr int kRowHeight = 21;
constexpr int kLabelWidth = 39;
constexpr int kGap = 2;
constexpr int kMinFieldWidth = 30;
constexpr int kUnitWidth = 11;
constexpr int kTimeWidth = 26;
constexpr int kTimeUnitWidth = 13;
constexpr int kColumnGap = 5;
constexpr int kFrameLeft = 7, kFrameTop = 20; // a frame's rows start here inside it
constexpr int kChartHeight = 200;             // the program chart below the steps

QFont formFont() {
    QFont f;
    f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
                   QStringLiteral("DejaVu Sans")});
    f.setPixelSize(12);
    return f;
}

QString ControlName(ControlArray array, int index) {
    return editor::ControlArrayName(array) + QLatin1Char('_') + QString::number(index);
}

// Tabs with less padding, so that all fourteen fit above the widest page.
class CompactTabStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_TabBarTabHSpace) return 12;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// Widths of the form's texts, in its font.
class TextWidths {
public:
    explicit TextWidths(const QFont& font) : plain_(font), bold_(bolded(font)) {}

    // A code label: its bold caption with a little room.
    int caption(const RowLayout& r) const { return bold_.horizontalAdvance(r.caption) + 6; }
    // A text field: its widest text with the frame and text margins.
    int field(const RowLayout& r) const {
        return std::max(kMinFieldWidth, plain_.horizontalAdvance(QLatin1Char('0')) * r.maxLength + 8);
    }
    // A list: its widest item with room for the arrow.
    int list(const RowLayout& r) const {
        int widest = 0;
        for (const QString& item : r.items + r.itemsAppendedAtLoad)
            widest = std::max(widest, plain_.horizontalAdvance(item));
        return std::max(kMinFieldWidth, widest + 26);
    }

private:
    static QFont bolded(QFont f) {
        f.setBold(true);
        return f;
    }
    QFontMetrics plain_;
    QFontMetrics bold_;
};

struct GridColumn {
    int label = kLabelWidth; // the code labels
    int field = 0;           // the text fields
    int value = 0;           // the widest value control, its unit included
    int x = 0;               // left edge
};

// The rows of one container, a page or a frame: columns as wide as their widest
// row, lines kPitch apart.
struct RowGrid {
    bool framed = false;
    std::vector<GridColumn> columns;
    int lines = 0;

    GridColumn& column(int c) {
        if (static_cast<int>(columns.size()) <= c) columns.resize(static_cast<std::size_t>(c) + 1);
        return columns[static_cast<std::size_t>(c)];
    }
    int edge() const { return framed ? kFrameLeft : kMargin; }
    int y(int line) const { return (framed ? kFrameTop : kMargin) + line * kPitch; }
    void setOrigins() {
        int x = edge();
        for (GridColumn& col : columns) {
            col.x = x;
            x += col.label + (col.value > 0 ? kGap + col.value : 0) + kColumnGap;
        }
    }
    QSize size() const {
        const GridColumn& last = columns.back();
        const int right = last.x + last.label + (last.value > 0 ? kGap + last.value : 0);
        return QSize(right + edge(), y(lines - 1) + kRowHeight + edge());
    }
};
using RowGrids = std::map<QWidget*, RowGrid>;

QWidget* rowContainer(const WNK00Form1& form, const RowLayout& r) {
    if (r.frame != editor::kNoFrame) return form.widget(ControlArray::Frame2, r.frame);
    return form.tabs()->widget(r.page);
}

// The width a row's value control takes in its column.
int valueWidth(const WNK00Form1& form, const TextWidths& widths, const RowLayout& r, const GridColumn& col) {
    switch (r.kind) {
    case RowKind::LabelOnly:
    case RowKind::Pilc: // its field lies below the tab strip
        return 0;
    case RowKind::Number:
    case RowKind::Hex:
        return col.field + (r.unit.isEmpty() ? 0 : 1 + kUnitWidth);
    case RowKind::List:
        return widths.list(r);
    case RowKind::Option:
        return form.widget(ControlArray::OnButton, r.valueIndex)->sizeHint().width() +
               form.widget(ControlArray::OffButton, r.valueIndex)->sizeHint().width() + 6;
    case RowKind::Time:
        return 2 * (kTimeWidth + 1 + kTimeUnitWidth) + kGap;
    }
    return 0;
}

// Every container's columns, measured from the rows they hold.
RowGrids measureRows(const WNK00Form1& form, const TextWidths& widths) {
    const editor::EditorLayout& layout = editor::TheEditorLayout();
    RowGrids grids;
    for (const RowLayout& r : layout.rows) {
        QWidget* box = rowContainer(form, r);
        RowGrid& grid = grids[box];
        grid.framed = qobject_cast<QGroupBox*>(box) != nullptr;
        grid.lines = std::max(grid.lines, r.line + 1);
        GridColumn& col = grid.column(r.column);
        col.label = std::max(col.label, widths.caption(r));
        if (r.kind == RowKind::Number || r.kind == RowKind::Hex)
            col.field = std::max(col.field, widths.field(r));
    }
    // A number's value width takes its column's field width: a second pass.
    for (const RowLayout& r : layout.rows) {
        GridColumn& col = grids[rowContainer(form, r)].column(r.column);
        col.value = std::max(col.value, valueWidth(form, widths, r, col));
    }
    return grids;
}

void place(QWidget* w, int x, int y, int width) {
    if (w) w->setGeometry(x, y, width, kRowHeight);
}

// The row's code label with its change mark over it, then its value control.
void placeRow(const WNK00Form1& form, const TextWidths& widths, const RowLayout& r, RowGrid& grid) {
    const GridColumn& col = grid.column(r.column);
    const int y = grid.y(r.line);
    place(form.widget(ControlArray::Block1Para, r.row), col.x, y, col.label);
    if (QWidget* mark = form.widget(ControlArray::ChangMark, r.row)) {
        place(mark, col.x, y, col.label);
        mark->raise();
    }
    const int x = col.x + col.label + kGap;
    switch (r.kind) {
    case RowKind::LabelOnly:
    case RowKind::Pilc:
        break;
    case RowKind::Number:
    case RowKind::Hex:
        place(form.widget(ControlArray::Text1, r.valueIndex), x, y, col.field);
        // Its unit label (Label1 or LaDlyUnit) belongs to the same row.
        for (const ControlLayout& c : editor::TheEditorLayout().controls)
            if (c.row == r.row && (c.array == ControlArray::Label1 || c.array == ControlArray::LaDlyUnit))
                place(form.widget(c.array, c.index), x + col.field + 1, y, kUnitWidth);
        break;
    case RowKind::List:
        place(form.widget(ControlArray::Combo1, r.valueIndex), x, y, widths.list(r));
        break;
    case RowKind::Option: {
        QWidget* on = form.widget(ControlArray::OnButton, r.valueIndex);
        QWidget* off = form.widget(ControlArray::OffButton, r.valueIndex);
        const int onWidth = on->sizeHint().width();
        place(form.widget(ControlArray::Frame1, r.valueIndex), x, y, valueWidth(form, widths, r, col));
        on->setGeometry(1, 0, onWidth, kRowHeight);
        off->setGeometry(1 + onWidth + 4, 0, off->sizeHint().width(), kRowHeight);
        break;
    }
    case RowKind::Time: {
        place(form.widget(ControlArray::TimeH, r.valueIndex), x, y, kTimeWidth);
        place(form.widget(ControlArray::LaRampUnitH, r.valueIndex), x + kTimeWidth + 1, y, kTimeUnitWidth);
        const int mx = x + kTimeWidth + 1 + kTimeUnitWidth + kGap;
        place(form.widget(ControlArray::TimeM, r.valueIndex), mx, y, kTimeWidth);
        place(form.widget(ControlArray::LaRampUnitL, r.valueIndex), mx + kTimeWidth + 1, y, kTimeUnitWidth);
        break;
    }
    }
}

bool isFocusControl(ControlArray a) {
    switch (a) {
    case ControlArray::Text1:
    case ControlArray::Combo1:
    case ControlArray::TimeH:
    case ControlArray::TimeM:
    case ControlArray::OnButton:
    case ControlArray::OffButton:
    case ControlArray::Pilc:
        return true;
    default:
        return false;
    }
}

} // namespace

WNK00Form1::WNK00Form1(AppContext& app, QWidget* parent)
    : QWidget(parent), app_(app), layout_(editor::TheEditorLayout()) {
    setObjectName(QStringLiteral("WNK00Form1"));
    setProperty("Tag", editor::kEditorFormTag);
    setFont(formFont());
    build();
    surface_ = std::make_unique<Surface>(*this);
    for (const ControlLayout& c : layout_.controls)
        if (c.background != editor::Rgb{} && widget(c.array, c.index))
            surface_->paintBackground(ControlRef{c.array, c.index}, c.background);
    installFilters();
    editor::LoadEditorForm(app_.editorContext(), *surface_);
}

WNK00Form1::~WNK00Form1() = default;

bool WNK00Form1::IsEditorForm(const QWidget* widget) {
    return widget && widget->property("Tag").toString() == editor::kEditorFormTag;
}

editor::EditorSurface& WNK00Form1::surface() {
    return *surface_;
}
const editor::EditorSurface& WNK00Form1::surface() const {
    return *surface_;
}

QWidget* WNK00Form1::widget(ControlArray array, int index) const {
    const auto& list = widgets_[static_cast<std::size_t>(array)];
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)]
                                                               : nullptr;
}

std::optional<ControlRef> WNK00Form1::controlOf(const QObject* widget) const {
    const auto it = refs_.constFind(widget);
    if (it == refs_.constEnd()) return std::nullopt;
    return *it;
}

QSize WNK00Form1::sizeHint() const {
    return size_;
}

// ---------------------------------------------------------------- building

void WNK00Form1::build() {
    for (std::size_t a = 0; a < widgets_.size(); ++a)
        widgets_[a].assign(static_cast<std::size_t>(layout_.count(static_cast<ControlArray>(a))), nullptr);

    tabs_ = new QTabWidget(this);
    tabs_->setUsesScrollButtons(false);
    tabs_->setElideMode(Qt::ElideNone);
    auto* tabStyle = new CompactTabStyle;
    tabStyle->setParent(tabs_);
    tabs_->tabBar()->setStyle(tabStyle);
    for (const editor::PageLayout& p : layout_.pages) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("page_%1").arg(p.index));
        pages_.push_back(page);
        tabs_->addTab(page, p.caption);
    }
    // Containers first (the tab strip and the two frames), then every control in table order.
    for (const ControlLayout& c : layout_.controls)
        if (c.array == ControlArray::SSTab1 || c.array == ControlArray::Frame2) createControl(c);
    for (const ControlLayout& c : layout_.controls)
        if (c.array != ControlArray::SSTab1 && c.array != ControlArray::Frame2) createControl(c);
    placeRows();
    placeChart();
    placeFixed(); // with every tab shown, so that the strip has room for the hidden one
    for (const editor::PageLayout& p : layout_.pages)
        if (p.hiddenAtStart) tabs_->setTabVisible(p.index, false);
    chainTabOrder();
}

QWidget* WNK00Form1::containerOf(const ControlLayout& c) const {
    if (c.array == ControlArray::OnButton || c.array == ControlArray::OffButton)
        return widget(ControlArray::Frame1, c.index);
    if (c.frame != editor::kNoFrame) return widget(ControlArray::Frame2, c.frame);
    if (c.page >= 0) return pages_[static_cast<std::size_t>(c.page)];
    return const_cast<WNK00Form1*>(this);
}

void WNK00Form1::createControl(const ControlLayout& c) {
    QWidget* w = nullptr;
    QWidget* parent = c.array == ControlArray::SSTab1 ? this : containerOf(c);
    switch (c.array) {
    case ControlArray::SSTab1:
        w = tabs_;
        break;
    case ControlArray::Frame2: {
        auto* g = new QGroupBox(c.text, parent);
        w = g;
        break;
    }
    case ControlArray::Frame1: {
        auto* f = new QFrame(parent);
        f->setFrameShape(QFrame::NoFrame);
        w = f;
        break;
    }
    case ControlArray::Block1Para: {
        auto* l = new QLabel(c.text, parent);
        QFont bold = l->font();
        bold.setBold(true);
        l->setFont(bold);
        l->setAlignment(Qt::AlignCenter);
        l->setCursor(Qt::PointingHandCursor);
        w = l;
        break;
    }
    case ControlArray::ChangMark: {
        auto* label = qobject_cast<QLabel*>(widget(ControlArray::Block1Para, c.index));
        w = new ChangeMarkShape(parent, label);
        break;
    }
    case ControlArray::Text1:
    case ControlArray::TimeH:
    case ControlArray::TimeM:
    case ControlArray::Pilc: {
        auto* e = new QLineEdit(c.text, parent);
        if (c.maxLength > 0) e->setMaxLength(c.maxLength);
        e->setAlignment(c.array == ControlArray::Pilc ? Qt::AlignLeft : Qt::AlignRight);
        w = e;
        break;
    }
    case ControlArray::Combo1: {
        auto* box = new QComboBox(parent);
        box->addItems(c.items);
        box->setMaxVisibleItems(20);
        box->setFocusPolicy(Qt::StrongFocus);
        w = box;
        break;
    }
    case ControlArray::OnButton:
    case ControlArray::OffButton:
        w = new QRadioButton(c.text, parent);
        break;
    case ControlArray::LaRampUnitH:
    case ControlArray::LaRampUnitL:
    case ControlArray::LaDlyUnit:
    case ControlArray::Label1:
    case ControlArray::PilcT:
        w = new QLabel(c.text, parent);
        break;
    }
    w->setObjectName(ControlName(c.array, c.index));
    if (!c.tag.isEmpty()) w->setProperty("Tag", c.tag);
    if (!c.toolTip.isEmpty()) w->setToolTip(c.toolTip);
    if (!c.visibleAtStart) w->setHidden(true);
    widgets_[static_cast<std::size_t>(c.array)][static_cast<std::size_t>(c.index)] = w;
    refs_.insert(w, ControlRef{c.array, c.index});
}

void WNK00Form1::placeRows() {
    const TextWidths widths(font());
    RowGrids grids = measureRows(*this, widths);
    for (auto& [box, grid] : grids) grid.setOrigins();
    for (const RowLayout& r : layout_.rows) placeRow(*this, widths, r, grids[rowContainer(*this, r)]);
    for (auto& [box, grid] : grids) {
        if (grid.framed) {
            box->resize(grid.size());
        } else {
            box->setMinimumSize(grid.size());
        }
    }
}

void WNK00Form1::placeChart() {
    // Below the rows of the page that holds the program's steps, across the page.
    const RowLayout* firstStep = layout_.findRow(chart::StepSetValueCode(1));
    if (!firstStep || firstStep->page < 0) return;
    QWidget* page = pages_[static_cast<std::size_t>(firstStep->page)];
    const QSize rows = page->minimumSize();
    page->setMinimumSize(rows.width(), rows.height() + kChartHeight);
    chart_ = new ProgramChartView(app_, page);
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(kMargin, rows.height(), kMargin, kMargin);
    box->addWidget(chart_);
}

void WNK00Form1::placeFixed() {
    // The communication frame sits on its page like a row block of its own.
    if (QWidget* comm = widget(ControlArray::Frame2, editor::kCommFrame)) {
        comm->move(kMargin, kMargin);
        QWidget* page = pages_[9];
        page->setMinimumSize(
            page->minimumSize().expandedTo(QSize(comm->width() + 2 * kMargin, comm->height() + 2 * kMargin)));
    }
    QSize pageSize;
    for (QWidget* page : pages_) pageSize = pageSize.expandedTo(page->minimumSize());
    const int barHeight = tabs_->tabBar()->sizeHint().height();
    const int width = std::max(pageSize.width() + 4, tabs_->tabBar()->sizeHint().width() + 8);
    tabs_->setGeometry(6, 6, width, barHeight + pageSize.height() + 6);

    int right = tabs_->geometry().right();
    int bottom = tabs_->geometry().bottom();
    if (QWidget* mask = widget(ControlArray::Frame2, editor::kMaskFrame)) {
        mask->move(right + 6, tabs_->y());
        right = mask->geometry().right();
        bottom = std::max(bottom, mask->geometry().bottom());
    }

    // The type code and the serial number below the tab strip.
    const int y = tabs_->geometry().bottom() + 6;
    int x = 10;
    const auto caption = [&](int index) {
        if (QWidget* t = widget(ControlArray::PilcT, index)) {
            const int w = QFontMetrics(t->font()).horizontalAdvance(static_cast<QLabel*>(t)->text()) + 8;
            t->setGeometry(x, y, w, kRowHeight);
            x += w + kGap;
        }
    };
    const auto field = [&](int index, int width) {
        if (QWidget* f = widget(ControlArray::Pilc, index)) {
            f->setGeometry(x, y, width, kRowHeight);
            x += width + 24;
        }
    };
    caption(0);
    field(0, 190);
    caption(1);
    field(1, 100);
    size_ = QSize(std::max(right, x) + 6, std::max(bottom, y + kRowHeight) + 6);
    setMinimumSize(size_);
    resize(size_);
}

void WNK00Form1::chainTabOrder() {
    // The platform's Tab key walks the controls by their tab positions.
    std::vector<std::pair<int, QWidget*>> order;
    for (const ControlLayout& c : layout_.controls) {
        QWidget* w = c.array == ControlArray::SSTab1 ? tabs_->tabBar() : widget(c.array, c.index);
        if (w && c.tabPosition >= 0 && (isFocusControl(c.array) || c.array == ControlArray::SSTab1))
            order.emplace_back(c.tabPosition, w);
    }
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1].second, order[i].second);
}

void WNK00Form1::installFilters() {
    for (std::size_t a = 0; a < widgets_.size(); ++a) {
        const auto array = static_cast<ControlArray>(a);
        if (!isFocusControl(array) && array != ControlArray::Block1Para) continue;
        for (int i = 0; i < static_cast<int>(widgets_[a].size()); ++i) {
            QWidget* w = widgets_[a][static_cast<std::size_t>(i)];
            if (!w) continue;
            w->installEventFilter(this);
            if (array == ControlArray::OnButton || array == ControlArray::OffButton)
                connect(static_cast<QRadioButton*>(w), &QRadioButton::clicked, this,
                        [this, ref = ControlRef{array, i}] { optionClicked(ref); });
        }
    }
    // Keys reach the form first wherever the focus is, the tab strip included.
    tabs_->tabBar()->installEventFilter(this);
}

// ---------------------------------------------------------------- activation and closing

bool WNK00Form1::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::ParentChange:
        watchSubWindow();
        break;
    case QEvent::Show:
        // A child window shown again may still be the frame's active one, and then
        // the frame announces no activation: the form becomes active by showing.
        watchArea();
        if (area_ && area_->activeSubWindow() == subWindow_) subWindowActivated();
        break;
    case QEvent::Hide:
        active_ = false;
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

void WNK00Form1::watchSubWindow() {
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (sub == subWindow_) return;
    if (subWindow_) disconnect(subWindow_, nullptr, this, nullptr);
    subWindow_ = sub;
    active_ = false;
    // The child window announces each activation (first showing, a return from
    // another child); the application coming back to the front is none.
    if (sub) connect(sub, &QMdiSubWindow::aboutToActivate, this, &WNK00Form1::subWindowActivated);
}

void WNK00Form1::watchArea() {
    QMdiArea* area = subWindow_ ? subWindow_->mdiArea() : nullptr;
    if (area == area_) return;
    if (area_) disconnect(area_, nullptr, this, nullptr);
    area_ = area;
    // Another child taking over ends the form's activation.
    if (area)
        connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
            if (w && w != subWindow_) active_ = false;
        });
}

void WNK00Form1::subWindowActivated() {
    watchArea();
    if (active_) return;
    active_ = true;
    activateEditor();
}

void WNK00Form1::closeEvent(QCloseEvent* e) {
    if (QCoreApplication::closingDown()) {
        e->accept();
        return;
    }
    // The editor is never closed by its close box: the main window decides.
    if (!editor::HandleEditorCloseRequest([this] {
            if (queryUnload_) queryUnload_(this);
        }))
        e->ignore();
}

void WNK00Form1::valuesShown() {
    if (chart_) chart_->valuesChanged();
}

void WNK00Form1::activateEditor() {
    ++busy_;
    editor::ActivateEditor(app_.editorContext(), *surface_);
    --busy_;
}

void WNK00Form1::commitActiveEdit() {
    ++busy_;
    editor::CommitActiveEdit(app_.editorContext(), *surface_);
    --busy_;
}

void WNK00Form1::runCommand(const std::function<void(editor::EditorSurface&)>& command) {
    ++busy_;
    command(*surface_);
    --busy_;
}

// ---------------------------------------------------------------- events

bool WNK00Form1::eventFilter(QObject* watched, QEvent* e) {
    switch (e->type()) {
    case QEvent::KeyPress:
        return handleKeyPress(watched, static_cast<QKeyEvent*>(e));
    case QEvent::FocusOut:
        if (const auto c = controlOf(watched)) focusLost(*c, static_cast<QFocusEvent*>(e)->reason());
        break;
    case QEvent::FocusIn:
        if (const auto c = controlOf(watched)) focusGained(*c, static_cast<QFocusEvent*>(e)->reason());
        break;
    case QEvent::MouseButtonRelease: {
        const auto c = controlOf(watched);
        auto* m = static_cast<QMouseEvent*>(e);
        if (c && c->array == ControlArray::Block1Para && m->button() == Qt::LeftButton &&
            static_cast<QWidget*>(watched)->rect().contains(m->position().toPoint()))
            labelClicked(c->index);
        break;
    }
    case QEvent::Wheel: {
        // A list changes only with the focus, so that its check sees the change.
        const auto c = controlOf(watched);
        if (c && c->array == ControlArray::Combo1 && !static_cast<QWidget*>(watched)->hasFocus()) return true;
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, e);
}

bool WNK00Form1::handleKeyPress(QObject* watched, QKeyEvent* key) {
    if (replacingKey_ || !acceptsEvents()) return false;
    // The window sees every key before its controls: Enter moves on, and the
    // modifier combinations show or hide the adjustment page.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // The field that has the focus then has its text selected, as Tab leaves
        // it: typing replaces the value instead of adding to it.
        if (editor::MoveFocusOnEnter(*surface_))
            if (auto* field = qobject_cast<QLineEdit*>(focusWidget())) field->selectAll();
        return true;
    }
    Qt::KeyboardModifiers held = key->modifiers();
    // The modifier being pressed counts as held; platforms differ in reporting it.
    if (key->key() == Qt::Key_Shift) held |= Qt::ShiftModifier;
    if (key->key() == Qt::Key_Control) held |= Qt::ControlModifier;
    if (key->key() == Qt::Key_Alt) held |= Qt::AltModifier;
    editor::ApplyModifierKeys(app_.editorContext(), *surface_, held.testFlag(Qt::ShiftModifier),
                              held.testFlag(Qt::ControlModifier), held.testFlag(Qt::AltModifier));

    // Characters typed into a text field pass the key filter.
    const auto c = controlOf(watched);
    if (!c || (c->array != ControlArray::Text1 && c->array != ControlArray::TimeH &&
               c->array != ControlArray::TimeM))
        return false;
    const QString text = key->text();
    if (text.size() != 1 || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) return false;
    const QChar typed = text.front();
    if (!typed.isPrint() && typed.unicode() >= 0x20) return false; // Delete and the like are no characters
    const std::optional<QChar> passed = editor::FilterEditorKey(app_.editorContext(), *surface_, *c, typed);
    if (!passed) return true;
    if (*passed == typed) return false;
    QKeyEvent replaced(QEvent::KeyPress, key->key(), key->modifiers(), QString(*passed), key->isAutoRepeat());
    replacingKey_ = true;
    QCoreApplication::sendEvent(watched, &replaced);
    replacingKey_ = false;
    return true;
}

// Focus moves that are no edit of the user's: the window losing or regaining the
// front (a message box included) and a list opening its drop-down.
static bool IsWindowFocusMove(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

void WNK00Form1::focusLost(ControlRef c, Qt::FocusReason reason) {
    if (c.array == ControlArray::OnButton || c.array == ControlArray::OffButton) optionChecked_.reset();
    if (!acceptsEvents() || IsWindowFocusMove(reason)) return;
    ++busy_;
    switch (c.array) {
    case ControlArray::Text1:
        editor::CheckTextEdit(app_.editorContext(), *surface_, c);
        break;
    case ControlArray::TimeH:
    case ControlArray::TimeM:
        editor::CheckTimeEdit(app_.editorContext(), *surface_, c, c.index);
        break;
    case ControlArray::Combo1:
        editor::CheckListEdit(app_.editorContext(), *surface_, c);
        break;
    default:
        break;
    }
    --busy_;
}

void WNK00Form1::focusGained(ControlRef c, Qt::FocusReason reason) {
    if (c.array != ControlArray::OnButton && c.array != ControlArray::OffButton) return;
    if (!acceptsEvents() || IsWindowFocusMove(reason)) return;
    // A button takes a value when it is clicked or reached while selected (Enter
    // and Tab go to the selected one). Qt may also hand the focus to the other
    // button of a pair when a page turns: that is no choice of the user's.
    if (reason != Qt::MouseFocusReason && !surface_->isChecked(c)) return;
    ++busy_;
    optionChecked_ = c;
    editor::CheckOptionEdit(app_.editorContext(), *surface_, c);
    --busy_;
}

void WNK00Form1::optionClicked(ControlRef c) {
    // A click whose press gave the button the focus has been checked then; a
    // selection by the keyboard (arrows, space) is checked here.
    if (optionChecked_ == c) {
        optionChecked_.reset();
        return;
    }
    if (!acceptsEvents()) return;
    ++busy_;
    editor::CheckOptionEdit(app_.editorContext(), *surface_, c);
    --busy_;
}

void WNK00Form1::labelClicked(int row) {
    if (!acceptsEvents()) return;
    ++busy_;
    editor::ToggleMask(app_.editorContext(), *surface_, row);
    --busy_;
}

} // namespace wnk::ui

/*
 * Builds the two start-up choice dialogs, one for the controller family (WNK or Others) and one
 * for the communication protocol (MODBUS or the second protocol). A button press writes its answer
 * into app_.settings and clears the matching wait flag; the dialog never closes itself and leaves
 * it to the start-up sequence to read the flags and hide it. The close box and Escape ask whether
 * to terminate, and on any answer but No they set StartupAborted and clear the same wait flag.
 * SplashDialogs owns at most one dialog of each kind, builds a new one on each show call and only
 * hides it on close.
 */
#include "ui/SplashDialog.h"

#include "app/AppContext.h"
#include "model/Version.h"
#include "ui/ToolIcons.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace wnk::ui {

namespace {

// Asked by askTerminate; the answer decides whether the start-up is aborted.
const QString kTerminateQuestion = QStringLiteral("May we terminate?");

// picLogo: the logo drawn at the widget's own size and pixel ratio.
class Logo : public QWidget {
public:
    explicit Logo(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("picLogo"));
        // A fixed size keeps the layout from stretching the logo, which paintEvent scales to fill
        // whatever rectangle it has.
        setFixedSize(112, 112);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        LogoIcon().paint(&p, rect());
    }
};

} // namespace

// CustomizeWindowHint with only the title and close hints shows a title bar and close box but no
// minimise or maximise buttons; the null parent makes it a top-level window.
SplashDialog::SplashDialog(AppContext& app, Kind kind, const QString& installDir)
    : QDialog(nullptr,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      app_(app), kind_(kind), installDir_(installDir) {
    // The kind picks the object name, the prompt and both button texts; everything else is shared.
    const bool family = kind == Kind::Family;
    setObjectName(family ? QStringLiteral("frmSplash0") : QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("WNK Setkeeper"));
    // Both dialogs build the version text: the first comes before the start-up does.
    app_.settings.VersionText = BuildVersionText();

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("fraMainFrame"));
    frame->setFrameShape(QFrame::StyledPanel);
    auto* logo = new Logo(frame);

    auto* product = new QLabel(QStringLiteral("WNK"), frame);
    product->setObjectName(QStringLiteral("lblProductName"));
    QFont big = product->font();
    // The base label font grows 2.6 times, so a 9-point font becomes 23.4 points.
    big.setPointSizeF(big.pointSizeF() * 2.6);
    big.setBold(true);
    product->setFont(big);
    auto* company = new QLabel(QStringLiteral("Tunewright"), frame);
    company->setObjectName(QStringLiteral("lblCompanyProduct"));
    QFont mid = company->font();
    mid.setPointSizeF(mid.pointSizeF() * 1.3);
    company->setFont(mid);
    auto* version = new QLabel(app_.settings.VersionText, frame);
    version->setObjectName(QStringLiteral("lblVersion"));
    auto* prompt = new QLabel(family ? QStringLiteral("Select type of controller.")
                                     : QStringLiteral("Select the communication protocol."),
                              frame);
    prompt->setObjectName(QStringLiteral("Label1"));

    first_ = new QPushButton(family ? QStringLiteral("WNK") : QStringLiteral("MODBUS"), frame);
    second_ = new QPushButton(family ? QStringLiteral("Others") : QStringLiteral("Norvak own"), frame);
    first_->setObjectName(QStringLiteral("Command1_0"));
    second_->setObjectName(QStringLiteral("Command1_1"));
    for (QPushButton* b : {first_, second_}) b->setMinimumSize(120, 34);
    // Enter presses the first button, WNK or MODBUS depending on the kind.
    first_->setDefault(true);
    connect(first_, &QPushButton::clicked, this, [this] { choose(0); });
    connect(second_, &QPushButton::clicked, this, [this] { choose(1); });

    auto* texts = new QVBoxLayout;
    texts->addWidget(product);
    texts->addWidget(company);
    texts->addWidget(version);
    texts->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(logo, 0, Qt::AlignTop);
    top->addSpacing(16);
    top->addLayout(texts, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(first_);
    buttons->addWidget(second_);
    auto* inner = new QVBoxLayout(frame);
    inner->setContentsMargins(20, 20, 20, 16);
    inner->addLayout(top);
    inner->addSpacing(14);
    inner->addWidget(prompt);
    inner->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    setMinimumWidth(440);
}

// For the protocol dialog, index 0 means MODBUS and index 1 clears ModbusMode, and both clear
// WaitProtocolChoice. For the family dialog, only index 0 clears WaitModelChoice; index 1 hides
// the dialog and hands over to the older loader, leaving the wait flag set.
void SplashDialog::choose(int index) {
    if (kind_ == Kind::Protocol) {
        app_.settings.ModbusMode = index == 0;
        app_.settings.WaitProtocolChoice = false;
        return;
    }
    if (index == 0) {
        app_.settings.WaitModelChoice = false;
        return;
    }
    hide();
    // An empty installDir falls back to the executable's folder. The protocol dialog is built
    // without one, but only the family branch reaches this line.
    RunOlderLoader(app_, installDir_.isEmpty() ? QCoreApplication::applicationDirPath() : installDir_);
}

void SplashDialog::askTerminate() {
    // Only an explicit No keeps the start-up going; every other answer aborts.
    if (app_.showText(kTerminateQuestion, Buttons::YesNo) == kAnswerNo) return;
    app_.settings.StartupAborted = true;
    if (kind_ == Kind::Family) {
        app_.settings.WaitModelChoice = false;
    } else {
        app_.settings.WaitProtocolChoice = false;
    }
}

void SplashDialog::closeEvent(QCloseEvent* event) {
    // The start-up closes the dialog itself once the choice is made.
    event->ignore();
    askTerminate();
}

void SplashDialog::reject() {
    // Escape does not call QDialog::reject, so the dialog stays open and the terminate question is
    // asked instead.
    askTerminate();
}

SplashDialogs::SplashDialogs(AppContext& app, const QString& installDir)
    : app_(app), installDir_(installDir) {}

SplashDialogs::~SplashDialogs() = default;

void SplashDialogs::showFamilyDialog() {
    // Replacing family_ destroys any earlier family dialog.
    family_ = std::make_unique<SplashDialog>(app_, SplashDialog::Kind::Family, installDir_);
    family_->show();
}

void SplashDialogs::closeFamilyDialog() {
    if (family_) family_->hide();
}

void SplashDialogs::showProtocolDialog() {
    protocol_ = std::make_unique<SplashDialog>(app_, SplashDialog::Kind::Protocol);
    protocol_->show();
}

void SplashDialogs::closeProtocolDialog() {
    // Hiding rather than destroying keeps protocol() valid after the dialog is closed.
    if (protocol_) protocol_->hide();
}

} // namespace wnk::ui

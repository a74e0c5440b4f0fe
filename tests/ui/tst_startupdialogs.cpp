/*
 * Qt Test cases for the start-up splash dialogs and the connection dialog. They check the dialogs'
 * labels and buttons, what a button, the close box or Escape does to the settings, and the whole
 * sequence RunStartup drives. ClickedDialogs wraps ui::SplashDialogs. Each time a dialog is shown
 * it records the dialog's object name and arms a Clicker, which presses a chosen button on a later
 * tick of the fixture's clock, so RunStartup's wait ends without a user. Splash tests read
 * settings flags and the questions the fixture's scripted answers recorded; the connection tests
 * drive a UiFixture main window through start().
 */
#include "UiFixture.h"
#include "ui/SplashDialog.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QTest>

using namespace wnk;
using wnk::test::UiFixture;

namespace {

// Clicks a button on the clock's next tick, as the user would while the start-up waits.
class Clicker {
public:
    Clicker(Clock& clock, std::function<void()> click) {
        // The callback captures this, so the timer is owned here and lives exactly as long as the
        // Clicker. It sets the interval to 0 before invoking the click.
        timer_ = clock.createTimer([this, click] {
            timer_->setInterval(0);
            click();
        });
        // The click comes 50 clock units after construction, which is after the dialog's show()
        // has returned and RunStartup has begun waiting.
        timer_->setInterval(50);
    }

private:
    std::unique_ptr<Timer> timer_;
};

// Start-up dialogs on screen whose buttons a script presses once each is shown.
class ClickedDialogs : public StartupDialogs {
public:
    // real_ does the actual showing and closing. family_ and protocol_ are the button indices to
    // press: 0 or 1, matching button(0) and button(1) in splashLayout.
    ClickedDialogs(AppContext& app, const QString& installDir, int familyButton, int protocolButton)
        : real_(app, installDir), app_(app), family_(familyButton), protocol_(protocolButton) {}
    void showFamilyDialog() override {
        real_.showFamilyDialog();
        // Names are appended in show order; startupFlow expects {"frmSplash0", "frmSplash"}, and
        // othersRunsOlderLoader expects only the first.
        shown << real_.family()->objectName();
        // Assigning a new Clicker destroys the previous one, so at most one pending click exists.
        // The protocol dialog's Clicker replaces the family dialog's.
        click_ =
            std::make_unique<Clicker>(app_.clock(), [this] { real_.family()->button(family_)->click(); });
    }
    void closeFamilyDialog() override { real_.closeFamilyDialog(); }
    void showProtocolDialog() override {
        real_.showProtocolDialog();
        shown << real_.protocol()->objectName();
        click_ =
            std::make_unique<Clicker>(app_.clock(), [this] { real_.protocol()->button(protocol_)->click(); });
    }
    void closeProtocolDialog() override { real_.closeProtocolDialog(); }
    // Public so tests can compare the sequence of dialogs RunStartup showed.
    QStringList shown;
    // Public so tests can check that both dialogs end hidden after the start-up.
    ui::SplashDialogs real_;

private:
    AppContext& app_;
    int family_;
    int protocol_;
    std::unique_ptr<Clicker> click_;
};

// Looks the label up by object name and dereferences the result directly, so the named QLabel must
// exist under w.
QString labelText(const QWidget* w, const char* name) {
    return w->findChild<QLabel*>(name)->text();
}

} // namespace

class TestStartupDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void splashLayout_data();
    void splashLayout();
    void splashChoice_data();
    void splashChoice();
    void splashCloseBox_data();
    void splashCloseBox();
    void startupFlow_data();
    void startupFlow();
    void othersRunsOlderLoader();
    void connectionLayout_data();
    void connectionLayout();
    void connectionOk_data();
    void connectionOk();
    void connectionRetry();
    void connectionEnd_data();
    void connectionEnd();
};

void TestStartupDialogs::splashLayout_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("family") << int(ui::SplashDialog::Kind::Family) << "frmSplash0"
                            << "Select type of controller."
                            << "WNK"
                            << "Others";
    QTest::newRow("protocol") << int(ui::SplashDialog::Kind::Protocol) << "frmSplash"
                              << "Select the communication protocol."
                              << "MODBUS"
                              << "Norvak own";
}

void TestStartupDialogs::splashLayout() {
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(QString, prompt);
    QFETCH(QString, first);
    QFETCH(QString, second);
    test::Fixture f;
    // Cleared first, so the check that follows proves the dialog constructor itself wrote the
    // "Version " text.
    f.app.settings.VersionText.clear();
    ui::SplashDialog dialog(f.app, ui::SplashDialog::Kind(kind));
    QCOMPARE(dialog.objectName(), name);
    // The dialog builds the version text itself: the family dialog comes before the start-up does.
    QVERIFY(f.app.settings.VersionText.startsWith("Version "));
    QCOMPARE(labelText(&dialog, "lblVersion"), f.app.settings.VersionText);
    QCOMPARE(labelText(&dialog, "lblProductName"), QString("WNK"));
    QCOMPARE(labelText(&dialog, "lblCompanyProduct"), QString("Tunewright"));
    QCOMPARE(labelText(&dialog, "Label1"), prompt);
    QCOMPARE(dialog.button(0)->text(), first);
    QCOMPARE(dialog.button(1)->text(), second);
    QVERIFY(dialog.findChild<QWidget*>("picLogo"));
    // The logo is drawn, not blank.
    const QImage logo = dialog.findChild<QWidget*>("picLogo")->grab().toImage();
    // Compares a pixel at the centre column, a quarter down, with one near the corner. For a
    // 100×80 logo that is (50,20) against (2,2); a blank logo would give the same colour at both.
    QVERIFY(logo.pixelColor(logo.width() / 2, logo.height() / 4) != logo.pixelColor(2, 2));
}

void TestStartupDialogs::splashChoice_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("modbus");
    QTest::newRow("WNK") << int(ui::SplashDialog::Kind::Family) << 0 << true;
    QTest::newRow("MODBUS") << int(ui::SplashDialog::Kind::Protocol) << 0 << true;
    QTest::newRow("Norvak own") << int(ui::SplashDialog::Kind::Protocol) << 1 << false;
}

void TestStartupDialogs::splashChoice() {
    QFETCH(int, kind);
    QFETCH(int, button);
    QFETCH(bool, modbus);
    test::Fixture f;
    // Starts ModbusMode opposite to what the click should leave. "MODBUS" starts false and must
    // become true; "Norvak own" starts true and must become false. The family row starts true.
    f.app.settings.ModbusMode = !modbus || kind == int(ui::SplashDialog::Kind::Family);
    // Both wait flags start set, so each row can see that the click clears only the flag for its
    // own dialog kind.
    f.app.settings.WaitModelChoice = f.app.settings.WaitProtocolChoice = true;
    ui::SplashDialog dialog(f.app, ui::SplashDialog::Kind(kind));
    dialog.show();
    dialog.button(button)->click();
    QVERIFY(!f.app.settings.StartupAborted);
    if (kind == int(ui::SplashDialog::Kind::Family)) {
        QVERIFY(!f.app.settings.WaitModelChoice);
        QVERIFY(f.app.settings.WaitProtocolChoice);
    } else {
        QVERIFY(!f.app.settings.WaitProtocolChoice);
        QVERIFY(f.app.settings.WaitModelChoice);
        QCOMPARE(f.app.settings.ModbusMode, modbus);
    }
    // A button click completes the choice without any question.
    QVERIFY(f.answers.asked().isEmpty());
}

void TestStartupDialogs::splashCloseBox_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("answer");
    // The family dialog comes before the message file: its title is still empty.
    QTest::newRow("family, No") << int(ui::SplashDialog::Kind::Family) << "" << kAnswerNo;
    QTest::newRow("family, Yes") << int(ui::SplashDialog::Kind::Family) << "" << kAnswerYes;
    QTest::newRow("protocol, No") << int(ui::SplashDialog::Kind::Protocol) << "WN Loader" << kAnswerNo;
    QTest::newRow("protocol, Yes") << int(ui::SplashDialog::Kind::Protocol) << "WN Loader" << kAnswerYes;
}

void TestStartupDialogs::splashCloseBox() {
    QFETCH(int, kind);
    QFETCH(QString, title);
    QFETCH(int, answer);
    test::Fixture f;
    f.app.messages.title = title;
    // A reference to the wait flag of the kind under test, so the same assertions serve both
    // dialogs.
    bool& waiting = kind == int(ui::SplashDialog::Kind::Family) ? f.app.settings.WaitModelChoice
                                                                : f.app.settings.WaitProtocolChoice;
    waiting = true;
    ui::SplashDialog dialog(f.app, ui::SplashDialog::Kind(kind));
    dialog.show();
    // The answer is queued before close(), so the "May we terminate?" question consumes it.
    f.answers.queue(answer);
    dialog.close();
    QCOMPARE(f.answers.texts(), QStringList{"May we terminate?"});
    QCOMPARE(f.answers.asked().first().buttons, Buttons::YesNo);
    QCOMPARE(f.answers.asked().first().title, title);
    const bool yes = answer == kAnswerYes;
    // Yes sets StartupAborted and clears the wait flag; No leaves the start-up waiting on the same
    // dialog.
    QCOMPARE(f.app.settings.StartupAborted, yes);
    QCOMPARE(waiting, !yes);
    QVERIFY(dialog.isVisible()); // the start-up sequence closes it, not the close box
    // Escape is the close box too: a dialog never disappears without an answer.
    f.answers.queue(kAnswerNo);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    // The second question is counted in asked(), so Escape went through the same close-box path.
    QCOMPARE(f.answers.asked().size(), 2);
    QVERIFY(dialog.isVisible());
}

void TestStartupDialogs::startupFlow_data() {
    QTest::addColumn<int>("protocolButton");
    QTest::addColumn<bool>("modbus");
    QTest::newRow("WNK, MODBUS") << 0 << true;
    QTest::newRow("WNK, Norvak own") << 1 << false;
}

void TestStartupDialogs::startupFlow() {
    QFETCH(int, protocolButton);
    QFETCH(bool, modbus);
    test::Fixture f;
    // Emptied so the final check proves the start-up set the title after the dialogs were
    // answered.
    f.app.messages.title.clear();
    // Family button 0 is "WNK"; the protocol button comes from the data row, with 0 meaning MODBUS
    // and 1 "Norvak own".
    ClickedDialogs dialogs(f.app, f.scratch.path(), 0, protocolButton);
    QVERIFY(RunStartup(f.app, dialogs, test::dataDir()));
    QCOMPARE(dialogs.shown, (QStringList{"frmSplash0", "frmSplash"}));
    QVERIFY(!dialogs.real_.family()->isVisible());
    QVERIFY(!dialogs.real_.protocol()->isVisible());
    QCOMPARE(f.app.settings.ModbusMode, modbus);
    QCOMPARE(f.app.messages.title, QString("WN Loader"));
}

void TestStartupDialogs::othersRunsOlderLoader() {
    test::Fixture f;
    const QDir install(f.scratch.path());
    // Builds Old_Loader/Setkeeper.exe in the scratch install directory as an executable shell
    // script whose only effect is to create the file "ran".
    QVERIFY(install.mkpath("Old_Loader"));
    QFile script(install.filePath("Old_Loader/Setkeeper.exe"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(install.filePath("ran")).toUtf8());
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);

    // Family button 1 is "Others", so the protocol button index is never used.
    ClickedDialogs dialogs(f.app, install.path(), 1, 0);
    // RunStartup returns false when the older program is chosen instead of continuing.
    QVERIFY(!RunStartup(f.app, dialogs, test::dataDir()));
    // The marker file exists only if the script was executed.
    QVERIFY(QFile::exists(install.filePath("ran")));
    QCOMPARE(dialogs.shown, QStringList{"frmSplash0"});
    // The program ends without reading its message file.
    QCOMPARE(f.app.messages.table[0], QString("M0"));
    QVERIFY(f.answers.asked().isEmpty());
}

void TestStartupDialogs::connectionLayout_data() {
    QTest::addColumn<bool>("modbus");
    QTest::addColumn<QString>("label");
    QTest::newRow("MODBUS") << true << "Confirm communication conditions";
    QTest::newRow("own") << false << "M36";
}

void TestStartupDialogs::connectionLayout() {
    QFETCH(bool, modbus);
    QFETCH(QString, label);
    // The fixture's protocol decides the label: MODBUS shows a fixed sentence, the own protocol
    // the "M36" entry.
    UiFixture u(modbus);
    u.main->start();
    ui::ConnectionDialog* d = u.main->connectionDialog();
    QCOMPARE(d->objectName(), QString("frmVerSel"));
    QCOMPARE(d->windowTitle(), QString("Setkeeper"));
    QCOMPARE(d->label()->text(), label);
    QCOMPARE(d->okButton()->text(), QString("OK"));
    QCOMPARE(d->endButton()->text(), QString("END"));
    QVERIFY(!d->isModal());
    // Centred across, its top at three tenths of the height left over.
    const QRect screen = d->screen()->geometry();
    const QRect frame = d->frameGeometry();
    // Allows one pixel either way, since an odd difference between screen and frame widths cannot
    // be centred exactly.
    QVERIFY(qAbs(frame.center().x() - screen.center().x()) <= 1);
    // Integer arithmetic. For example, a 1080-high screen and a 300-high frame give (1080 − 300) ×
    // 3 / 10 = 234.
    QCOMPARE(frame.y() - screen.y(), (screen.height() - frame.height()) * 3 / 10);
}

void TestStartupDialogs::connectionOk_data() {
    QTest::addColumn<QString>("reported");
    QTest::addColumn<bool>("holdF12");
    QTest::addColumn<bool>("releaseFirst");
    QTest::addColumn<QString>("mapVersion");
    QTest::addColumn<bool>("editor");
    // A silent controller reports four spaces. Holding F12 while OK is clicked loads anyway, with
    // map version "::::". Releasing F12 before the click does not.
    QTest::newRow("R049") << "R049" << false << false << "R049" << true;
    QTest::newRow("silent") << "    " << false << false << "    " << false;
    QTest::newRow("silent, F12 held") << "    " << true << false << "::::" << true;
    QTest::newRow("silent, F12 released first") << "    " << true << true << "    " << false;
}

void TestStartupDialogs::connectionOk() {
    QFETCH(QString, reported);
    QFETCH(bool, holdF12);
    QFETCH(bool, releaseFirst);
    QFETCH(QString, mapVersion);
    QFETCH(bool, editor);
    UiFixture u;
    u.reported = reported;
    u.main->start();
    ui::ConnectionDialog* d = u.main->connectionDialog();
    if (holdF12) {
        // Pressing F12 on the OK button sets ForceLoad while it is held.
        QTest::keyPress(d->okButton(), Qt::Key_F12);
        QVERIFY(u.f.app.settings.ForceLoad);
    }
    if (releaseFirst) QTest::keyRelease(d->okButton(), Qt::Key_F12);
    d->okButton()->click();
    if (holdF12 && !releaseFirst) QTest::keyRelease(d->okButton(), Qt::Key_F12);
    // In every row, ForceLoad is clear once the key is up.
    QVERIFY(!u.f.app.settings.ForceLoad);

    QCOMPARE(u.f.app.current().MapVersion.toQString(), mapVersion);
    QCOMPARE(u.f.app.settings.DefinitionsLoaded, editor);
    QCOMPARE(d->isVisible(), !editor);
    QCOMPARE(u.activeName(), editor ? QString("Form1") : QString("none"));
    QCOMPARE(u.main->toolBar()->isHidden(), !editor);
    QCOMPARE(u.action("mnuFile")->isEnabled(), editor);
    QCOMPARE(u.action("WinRepote")->isEnabled(), editor);
    // Without an identified controller, OK leaves the dialog up and asks "M34" under the default
    // title.
    QCOMPARE(u.f.answers.texts(), editor ? QStringList{} : QStringList{"M34"});
    if (!editor) QCOMPARE(u.f.answers.asked().first().title, QString()); // the default title
    QVERIFY(!u.main->isTransferDisabled());
    QVERIFY(d->isEnabled());
}

void TestStartupDialogs::connectionRetry() {
    // A controller that stays silent, then answers: the second OK connects.
    UiFixture u;
    u.reported = "    ";
    u.main->start();
    u.main->connectionDialog()->okButton()->click();
    QCOMPARE(u.f.answers.texts(), QStringList{"M34"});
    u.reported = "R049";
    u.main->connectionDialog()->okButton()->click();
    QVERIFY(!u.main->connectionDialog()->isVisible());
    QCOMPARE(u.activeName(), QString("Form1"));
    // Only the silent attempt asked anything; the successful one added no question.
    QCOMPARE(u.f.answers.asked().size(), 1);
}

void TestStartupDialogs::connectionEnd_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("No") << kAnswerNo;
    QTest::newRow("Yes") << kAnswerYes;
}

void TestStartupDialogs::connectionEnd() {
    QFETCH(int, answer);
    UiFixture u;
    u.main->start();
    u.f.answers.queue(answer);
    u.main->connectionDialog()->endButton()->click();
    // One question only: END asks, the unload that follows does not.
    QCOMPARE(u.f.answers.texts(), QStringList{"M33"});
    QCOMPARE(u.f.answers.asked().first().title, QString("WN Loader"));
    const bool ends = answer == kAnswerYes;
    QCOMPARE(u.main->isVisible(), !ends);
    // Ending leaves the MODBUS timer at interval 0; answering No keeps it at 100.
    QCOMPARE(u.main->modbusTimer().interval(), ends ? 0 : 100);
}

QTEST_MAIN(TestStartupDialogs)
#include "tst_startupdialogs.moc"

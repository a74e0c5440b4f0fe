/*
 * Tests ui::MessageBoxAnswers, which shows a Prompt as a modal QMessageBox and returns an answer
 * code. Every test first queues a zero-delay single-shot timer and then calls ask(). Because ask()
 * blocks in the box's modal loop, the timer fires inside that loop. It finds the box as the active
 * modal widget, records what the box shows, and then clicks a button or presses Escape so ask()
 * can return. The captured values are compared only after ask() has returned.
 */
#include "ui/MessageBoxAnswers.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace wnk;

class TestMessageBoxAnswers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void answers_data();
    void answers();
    void detail();
    void inFrontOfItsOwner_data();
    void inFrontOfItsOwner();
};

void TestMessageBoxAnswers::answers_data() {
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("press"); // a QMessageBox::StandardButton, or 0 for Escape
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("shownTitle");
    QTest::addColumn<int>("boxIcon");
    QTest::addColumn<int>("answer");
    // An empty title shows as "WNK Setkeeper", and Icon::Exclamation becomes QMessageBox::Warning.
    QTest::newRow("OK") << int(Buttons::Ok) << int(Icon::Exclamation) << "" << int(QMessageBox::Ok)
                        << QStringList{"OK"} << "WNK Setkeeper" << int(QMessageBox::Warning) << kAnswerOk;
    // A press of 0 sends Escape; with only OK offered, Escape still gives kAnswerOk.
    QTest::newRow("OK, Escape") << int(Buttons::Ok) << int(Icon::None) << "WN Loader" << 0
                                << QStringList{"OK"} << "WN Loader" << int(QMessageBox::NoIcon) << kAnswerOk;
    QTest::newRow("OK Cancel, Cancel")
        << int(Buttons::OkCancel) << int(Icon::None) << "WN Loader" << int(QMessageBox::Cancel)
        << QStringList{"OK", "Cancel"} << "WN Loader" << int(QMessageBox::NoIcon) << kAnswerCancel;
    QTest::newRow("Yes No, Yes") << int(Buttons::YesNo) << int(Icon::Question) << "WN Loader"
                                 << int(QMessageBox::Yes) << QStringList{"Yes", "No"} << "WN Loader"
                                 << int(QMessageBox::Question) << kAnswerYes;
    // With Yes and No, Escape gives kAnswerNo.
    QTest::newRow("Yes No, Escape") << int(Buttons::YesNo) << int(Icon::None) << "" << 0
                                    << QStringList{"Yes", "No"} << "WNK Setkeeper" << int(QMessageBox::NoIcon)
                                    << kAnswerNo;
    QTest::newRow("Yes No Cancel, No")
        << int(Buttons::YesNoCancel) << int(Icon::Critical) << "WN Loader" << int(QMessageBox::No)
        << QStringList{"Yes", "No", "Cancel"} << "WN Loader" << int(QMessageBox::Critical) << kAnswerNo;
    // When Cancel is offered, Escape gives kAnswerCancel.
    QTest::newRow("Yes No Cancel, Escape") << int(Buttons::YesNoCancel) << int(Icon::Information)
                                           << "WN Loader" << 0 << QStringList{"Yes", "No", "Cancel"}
                                           << "WN Loader" << int(QMessageBox::Information) << kAnswerCancel;
}

void TestMessageBoxAnswers::answers() {
    QFETCH(int, buttons);
    QFETCH(int, icon);
    QFETCH(QString, title);
    QFETCH(int, press);
    QFETCH(QStringList, shown);
    QFETCH(QString, shownTitle);
    QFETCH(int, boxIcon);
    QFETCH(int, answer);
    // The timer lambda fills these values. seenIcon starts at -1, so the icon check fails if the
    // lambda never reached the box.
    QStringList seenButtons;
    QString seenTitle, seenText;
    int seenIcon = -1;
    // The lambda captures by reference. This works because ask() below does not return until the
    // box is closed, so these locals are still alive. A failing QVERIFY inside the lambda returns
    // only from the lambda; the compares after ask() then report the mismatch.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        seenTitle = box->windowTitle();
        seenText = box->text();
        seenIcon = int(box->icon());
        for (QAbstractButton* b : box->buttons())
            seenButtons << box->button(box->standardButton(b))->text().remove('&');
        if (press) {
            // The pressed value must be one of the shown buttons, or button() finds nothing to
            // click.
            box->button(QMessageBox::StandardButton(press))->click();
        } else {
            QTest::keyClick(box, Qt::Key_Escape);
        }
    });
    ui::MessageBoxAnswers answers;
    QCOMPARE(answers.ask(Prompt{"M7", Buttons(buttons), Icon(icon), title}), answer);
    QCOMPARE(seenText, QString("M7"));
    QCOMPARE(seenTitle, shownTitle);
    QCOMPARE(seenIcon, boxIcon);
    // Both lists are sorted, so only the set of buttons is checked, not their order.
    seenButtons.sort();
    shown.sort();
    QCOMPARE(seenButtons, shown);
}

void TestMessageBoxAnswers::detail() {
    QString informative;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        informative = box->informativeText();
        box->button(QMessageBox::Ok)->click();
    });
    ui::MessageBoxAnswers answers;
    // The fifth Prompt field is expected to appear as the box's informative text.
    answers.ask(Prompt{"M2", Buttons::Ok, Icon::None, {}, "part written"});
    QCOMPARE(informative, QString("part written"));
}

// A box belongs to the active window, else to the main window; it is kept on top
// while a window of the program is (during a download), or it opens behind it.
void TestMessageBoxAnswers::inFrontOfItsOwner_data() {
    QTest::addColumn<bool>("otherActive"); // another window of the program is the active one
    QTest::addColumn<bool>("mainShown");
    QTest::addColumn<bool>("onTop"); // the main window is kept on top
    QTest::addColumn<QString>("owner");
    QTest::newRow("the active window") << true << true << false << "other";
    QTest::newRow("none active: the main window") << false << true << false << "main";
    QTest::newRow("none active, main window on top") << false << true << true << "main";
    QTest::newRow("active window, main window on top") << true << true << true << "other";
    QTest::newRow("no window at all") << false << false << false << "none";
}

void TestMessageBoxAnswers::inFrontOfItsOwner() {
    QFETCH(bool, otherActive);
    QFETCH(bool, mainShown);
    QFETCH(bool, onTop);
    QFETCH(QString, owner);
    QWidget main;
    main.setObjectName("main");
    // The second argument sets or clears the flag, so rows with onTop false leave main as a normal
    // window.
    main.setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    QWidget other;
    other.setObjectName("other");
    if (mainShown) {
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
    }
    if (otherActive) {
        other.show();
        // The other window becomes active only when the row asks for it; otherwise the active
        // window is cleared below.
        QApplication::setActiveWindow(&other);
        QVERIFY(QTest::qWaitForWindowActive(&other));
    } else {
        QApplication::setActiveWindow(nullptr);
    }
    // The value "?" stays if the lambda never ran, so it differs from every expected owner.
    QString seenOwner = "?";
    bool seenOnTop = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        // A box with no parent reports "none", which the row without any shown window expects.
        seenOwner = box->parentWidget() ? box->parentWidget()->objectName() : "none";
        seenOnTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        box->button(QMessageBox::Ok)->click();
    });
    ui::MessageBoxAnswers answers;
    // The main window is registered before ask(), because it is the fallback owner when no window
    // is active.
    answers.setMainWindow(&main);
    answers.ask(Prompt{"M42", Buttons::Ok, Icon::None, {}});
    QCOMPARE(seenOwner, owner);
    // The box's stay-on-top flag must match the main window's flag, even when another window owns
    // the box.
    QCOMPARE(seenOnTop, onTop);
}

QTEST_MAIN(TestMessageBoxAnswers)
#include "tst_messageboxanswers.moc"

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
    QTest::newRow("OK") << int(Buttons::Ok) << int(Icon::Exclamation) << "" << int(QMessageBox::Ok)
                        << QStringList{"OK"} << "WNK Setkeeper" << int(QMessageBox::Warning) << kAnswerOk;
    QTest::newRow("OK, Escape") << int(Buttons::Ok) << int(Icon::None) << "WN Loader" << 0
                                << QStringList{"OK"} << "WN Loader" << int(QMessageBox::NoIcon) << kAnswerOk;
    QTest::newRow("OK Cancel, Cancel")
        << int(Buttons::OkCancel) << int(Icon::None) << "WN Loader" << int(QMessageBox::Cancel)
        << QStringList{"OK", "Cancel"} << "WN Loader" << int(QMessageBox::NoIcon) << kAnswerCancel;
    QTest::newRow("Yes No, Yes") << int(Buttons::YesNo) << int(Icon::Question) << "WN Loader"
                                 << int(QMessageBox::Yes) << QStringList{"Yes", "No"} << "WN Loader"
                                 << int(QMessageBox::Question) << kAnswerYes;
    QTest::newRow("Yes No, Escape") << int(Buttons::YesNo) << int(Icon::None) << "" << 0
                                    << QStringList{"Yes", "No"} << "WNK Setkeeper" << int(QMessageBox::NoIcon)
                                    << kAnswerNo;
    QTest::newRow("Yes No Cancel, No")
        << int(Buttons::YesNoCancel) << int(Icon::Critical) << "WN Loader" << int(QMessageBox::No)
        << QStringList{"Yes", "No", "Cancel"} << "WN Loader" << int(QMessageBox::Critical) << kAnswerNo;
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
    QStringList seenButtons;
    QString seenTitle, seenText;
    int seenIcon = -1;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        seenTitle = box->windowTitle();
        seenText = box->text();
        seenIcon = int(box->icon());
        for (QAbstractButton* b : box->buttons())
            seenButtons << box->button(box->standardButton(b))->text().remove('&');
        if (press) {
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
    seenButtons.sort();
    shown.sort();
    QCOMPARE(seenButtons, shown);
}

QTEST_MAIN(TestMessageBoxAnswers)
#include "tst_messageboxanswers.moc"

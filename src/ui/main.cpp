#include "comm/Clock.h"
#include "startup/AppContext.h"
#include "startup/MessageFile.h"
#include "startup/SingleInstance.h"
#include "startup/Version.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QMessageBox>

namespace {

class BoxAnswers : public wnk::UserAnswers {
public:
    int ask(const wnk::Prompt& prompt) override {
        QMessageBox box(QMessageBox::NoIcon,
                        prompt.title.isEmpty() ? QStringLiteral("WNK Setkeeper") : prompt.title, prompt.text);
        if (prompt.icon == wnk::Icon::Exclamation) box.setIcon(QMessageBox::Warning);
        box.exec();
        return wnk::kAnswerOk;
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    BoxAnswers answers;
    wnk::SingleInstance instance;
    if (!instance.acquired()) {
        answers.ask(
            wnk::Prompt{wnk::kAlreadyOpenedText, wnk::Buttons::Ok, wnk::Icon::Exclamation, QString()});
        return 0;
    }
    wnk::RealClock clock;
    wnk::AppContext app(answers, clock);
    app.settings.VersionText = wnk::BuildVersionText();
    app.settings.AppDir = QDir::currentPath();
    if (QFile::exists(QStringLiteral(SETKEEPER_SOURCE_DATA_DIR "/MsgFileWNK.dat")) &&
        !QFile::exists(QDir(app.settings.AppDir).filePath(wnk::kMessageFileName)))
        app.settings.AppDir = QStringLiteral(SETKEEPER_SOURCE_DATA_DIR);
    wnk::ReadMessageFile(app);
    if (app.settings.MessageFileFailed) return 1;
    app.settings.AppTitle = wnk::kAppTitle;
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("WNK Setkeeper ") + app.settings.VersionText);
    window.resize(900, 600);
    window.show();
    return qapp.exec();
}

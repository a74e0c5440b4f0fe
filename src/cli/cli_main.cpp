#include "startup/Version.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.contains(QStringLiteral("--version"))) {
        QTextStream(stdout) << "setkeeper-cli " << wnk::BuildVersionText() << "\n";
        return 0;
    }
    QTextStream(stderr) << "setkeeper-cli: no command is available yet\n";
    return 2;
}

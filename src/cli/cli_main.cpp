// setkeeper-cli: the jobs of the window program from the command line, for
// scripted commissioning and for tests.

#include "app/MessageFile.h"
#include "cli/CliOptions.h"
#include "cli/CliRun.h"
#include "files/DataFolder.h"
#include "model/Version.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>
#include <memory>
#include <unistd.h>

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    const wnk::cli::ParseResult parsed = wnk::cli::ParseCliArguments(args);

    // A chart is painted, and painting text takes the GUI application; it needs
    // no screen, so the chart is drawn where no display is.
    std::unique_ptr<QCoreApplication> app;
    if (parsed.options && parsed.options->command == wnk::cli::Command::Chart && !parsed.options->help &&
        !parsed.options->version) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("setkeeper-cli"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    if (!parsed.options) {
        err << "setkeeper-cli: " << parsed.error << Qt::endl;
        return wnk::cli::kExitUsage;
    }
    if (parsed.options->help) {
        out << wnk::cli::CliHelpText() << Qt::flush;
        return wnk::cli::kExitDone;
    }
    if (parsed.options->version) {
        const wnk::DataFolder data = wnk::FindDataFolder(
            parsed.options->dataDir, QCoreApplication::applicationDirPath(), wnk::kMessageFileName);
        out << "setkeeper-cli " << wnk::BuildVersionText() << '\n'
            << wnk::DataFolderText(data.path, data.origin) << Qt::endl;
        return wnk::cli::kExitDone;
    }
    wnk::cli::CliRun run(*parsed.options, out, err, isatty(STDERR_FILENO) != 0);
    return run.run();
}

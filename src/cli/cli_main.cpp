// setkeeper-cli: the jobs of the window program from the command line, for
// scripted commissioning and for tests.

#include "app/MessageFile.h"
#include "cli/CliOptions.h"
#include "cli/CliRun.h"
#include "files/DataFolder.h"
#include "model/Version.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("setkeeper-cli"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    const wnk::cli::ParseResult parsed = wnk::cli::ParseCliArguments(app.arguments().mid(1));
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

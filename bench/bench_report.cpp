// Fills one long report line full of fields and prints the time it takes, for
// lines of growing length: the time should grow with the length, not with its
// square.
//
//   bench_report [data-dir]

#include "app/AppContext.h"
#include "app/Definitions.h"
#include "comm/Clock.h"
#include "files/DefinitionFile.h"
#include "report/Report.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

using namespace wnk;

int main(int argc, char** argv) {
    QCoreApplication qapp(argc, argv);
    const QStringList args = qapp.arguments();
    const QString dataDir = args.size() > 1 ? args.at(1) : QStringLiteral(SETKEEPER_SOURCE_DATA_DIR);

    ScriptedAnswers answers;
    VirtualClock clock;
    AppContext app(answers, clock);
    app.settings.AppDir = dataDir;
    if (!LoadDefinitions(app, kDefinitionFileName)) {
        std::printf("%s could not be read from %s\n", qPrintable(kDefinitionFileName), qPrintable(dataDir));
        return 1;
    }
    const ReportStamp stamp{QStringLiteral("06/05/2024"), QStringLiteral("14:03:07")};

    // A field and a few columns of text, as a template's value columns are.
    const QString unit = QStringLiteral(" PASS \"PASS\"  SV \"FNSV\" ");
    for (int kb : {30, 120, 480}) {
        QString line;
        while (line.size() < kb * 1024) line += unit;
        QElapsedTimer timer;
        timer.start();
        const QString filled = FillReportLine(app.current(), line, stamp);
        const qint64 ns = timer.nsecsElapsed();
        std::printf("line of %4d kB, %6lld fields: %9.2f ms (%lld characters out)\n", kb,
                    static_cast<long long>(line.count(QLatin1Char('"')) / 2), ns / 1e6,
                    static_cast<long long>(filled.size()));
    }
    return 0;
}

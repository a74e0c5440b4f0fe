/*
 * Loads the definition file from appDir into a throwaway context whose prompts go to a
 * ScriptedAnswers object. It then seeds stations 1..kBuiltInStations of the given line from the
 * loaded current station.
 */
#include "startup/BuiltInLine.h"

#include "files/DefinitionFile.h"
#include "sim/SimulatedLine.h"
#include "startup/AppContext.h"

namespace wnk {

void SeedBuiltInLine(sim::SimulatedLine& line, const QString& appDir, Clock& clock) {
    ScriptedAnswers quiet;
    AppContext seed(quiet, clock);
    seed.settings.AppDir = appDir;
    LoadDefinitions(seed, kDefinitionFileName);
    for (int n = 1; n <= kBuiltInStations; ++n)
        line.addStation(n).seedFromDefinitions(
            seed.current(), "WNK1234ABCDE12345678",
            QStringLiteral("S%1").arg(n, 8, 10, QLatin1Char('0')).toLatin1());
}

} // namespace wnk

/*
 * Seeds a simulated line with kBuiltInStations stations numbered from 1, each from one definition
 * record read from the application directory's definition file. The last seeding argument is "S"
 * plus the station number zero-padded to eight digits: station 3 gets "S00000003".
 */
#include "sim/BuiltInLine.h"

#include "files/DefinitionFile.h"
#include "sim/SimulatedLine.h"

#include <QDir>

#include <memory>

namespace wnk {

void SeedBuiltInLine(sim::SimulatedLine& line, const QString& appDir) {
    auto definitions = std::make_unique<StationRecord>();
    ReadDefinitionFile(QDir(appDir).filePath(kDefinitionFileName), *definitions, DefinitionRead::Load);
    for (int n = 1; n <= kBuiltInStations; ++n)
        line.addStation(n).seedFromDefinitions(
            *definitions, "WNK1234ABCDE12345678",
            QStringLiteral("S%1").arg(n, 8, 10, QLatin1Char('0')).toLatin1());
}

} // namespace wnk
